#pragma once

#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace tvr {

// What the navigator shows for a location: a QML component and its properties.
struct AppPage
{
    QUrl component;
    QVariantMap properties;
};

// Turns a route location into a page; never fails: a bad location yields the
// route error page with a message.
class AppPageFactory
{
public:
    static inline const QString kPagesRoot = QStringLiteral("qrc:/qt/qml/TvrTerminal/views/");

    AppPage build(const QString &location) const;
};

} // namespace tvr
