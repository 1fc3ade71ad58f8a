#pragma once

#include "navigation/app_page_factory.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QVariantMap>

namespace tvr {

class AppSessionController;

// The navigation service over the root navigator (a QML StackView that
// attaches itself). Every way of opening a page goes through the login guard.
class NativeAppNavigation final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QObject *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)

public:
    NativeAppNavigation(AppPageFactory *factory, AppSessionController *session, QObject *parent = nullptr);

    QObject *navigator() const { return m_navigator; }
    void setNavigator(QObject *navigator);

    // The location actually shown for a requested one: protected locations
    // become "/login?redirect=<location>" while logged out.
    QString guardedLocation(const QString &location) const;
    static bool isPublicLocation(const QString &path);

    Q_INVOKABLE void go(const QString &location);
    Q_INVOKABLE void push(const QString &location);
    // The first page, for the initial route "/".
    Q_INVOKABLE void showInitialRoute();

Q_SIGNALS:
    void navigatorChanged();
    // For the QML navigator: replace the whole stack, or push one page.
    void replaceAllRequested(const QUrl &component, const QVariantMap &properties, const QString &location);
    void pushRequested(const QUrl &component, const QVariantMap &properties, const QString &location);

private:
    AppPageFactory *m_factory;
    AppSessionController *m_session;
    QPointer<QObject> m_navigator;
};

} // namespace tvr
