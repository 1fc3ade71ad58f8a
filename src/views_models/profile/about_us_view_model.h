#pragma once

#include <QObject>
#include <QString>

namespace tvr {

// The about page's contact lines (build settings).
class AboutUsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString contactPhone READ contactPhone CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)

public:
    using QObject::QObject;

    static QString contactPhone();
    static QString supportEmail();
};

} // namespace tvr
