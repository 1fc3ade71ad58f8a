#include "navigation/app_page_factory.h"

namespace tvr {

namespace {
AppPage page(const QString &file, QVariantMap properties = {})
{
    return {QUrl(AppPageFactory::kPagesRoot + file), std::move(properties)};
}
} // namespace

AppPage AppPageFactory::build(const QString &location) const
{
    const QUrl url(location);
    const QString path = url.path();
    if (path == QLatin1String("/login"))
        return page(QStringLiteral("login/LoginPage.qml"), {{QStringLiteral("location"), location}});
    if (path == QLatin1String("/") || path.startsWith(QLatin1String("/app/")))
        return page(QStringLiteral("home/HomePage.qml"), {{QStringLiteral("location"), location}});
    return page(QStringLiteral("app/PlaceholderPage.qml"), {{QStringLiteral("location"), location}});
}

} // namespace tvr
