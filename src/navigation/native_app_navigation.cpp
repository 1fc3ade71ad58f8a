#include "navigation/native_app_navigation.h"

#include "navigation/app_session_controller.h"

#include <QUrlQuery>

namespace tvr {

NativeAppNavigation::NativeAppNavigation(AppPageFactory *factory, AppSessionController *session, QObject *parent)
    : QObject(parent)
    , m_factory(factory)
    , m_session(session)
{
}

void NativeAppNavigation::setNavigator(QObject *navigator)
{
    if (m_navigator == navigator)
        return;
    m_navigator = navigator;
    emit navigatorChanged();
}

bool NativeAppNavigation::isPublicLocation(const QString &path)
{
    return path == QLatin1String("/login") || path == QLatin1String("/legal/service-agreement")
           || path == QLatin1String("/legal/privacy-policy");
}

QString NativeAppNavigation::guardedLocation(const QString &location) const
{
    const QString normalized = location.trimmed().isEmpty() ? QStringLiteral("/") : location.trimmed();
    const QUrl url(normalized);
    if (m_session->isLoggedIn() || isPublicLocation(url.path()))
        return normalized;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("redirect"), QString::fromUtf8(QUrl::toPercentEncoding(normalized)));
    return QStringLiteral("/login?") + query.toString(QUrl::FullyEncoded);
}

void NativeAppNavigation::go(const QString &location)
{
    if (!m_navigator)
        return;
    const QString shown = guardedLocation(location);
    const AppPage page = m_factory->build(shown);
    emit replaceAllRequested(page.component, page.properties, shown);
}

void NativeAppNavigation::push(const QString &location)
{
    if (!m_navigator)
        return;
    const QString shown = guardedLocation(location);
    const AppPage page = m_factory->build(shown);
    emit pushRequested(page.component, page.properties, shown);
}

void NativeAppNavigation::showInitialRoute()
{
    go(QStringLiteral("/"));
}

} // namespace tvr
