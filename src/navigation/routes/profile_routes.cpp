#include "common/http_utils.h"
#include "navigation/app_route_locations.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

namespace {
struct Constant
{
    const char *path;
    const char *pageName;
    const char *title;
};

// The profile pages that take no parameters; placeholders until built.
constexpr Constant kConstantPages[] = {
    {"/profile/account-security", "AccountSecurityPage", "账号与安全"},
    {"/profile/account-cancellation", "AccountCancellationPage", "注销账号"},
    {"/profile/about", "AboutUsPage", "关于我们"},
    {"/profile/personal-info-collection", "PersonalInfoCollectionPage", "个人信息收集清单"},
};

// A legal text served by the API host, shown in the profile's web page.
void addLegalPage(AppRouteTable &table, const QString &pattern, const QString &title, const char *apiPath)
{
    table.add(pattern, [title, apiPath](const AppRouteRequest &r) {
        return placeholderPage(r.location, QStringLiteral("ProfileWebViewPage"), title,
                               {{QStringLiteral("url"), HttpUtils::apiHost() + QLatin1String(apiPath)}});
    });
}
} // namespace

void registerProfileRoutes(AppRouteTable &table)
{
    for (const Constant &row : kConstantPages) {
        const QString pageName = QLatin1String(row.pageName);
        const QString title = QString::fromUtf8(row.title);
        table.add(QLatin1String(row.path), [pageName, title](const AppRouteRequest &r) {
            return placeholderPage(r.location, pageName, title);
        });
    }
    table.add(AppRouteLocations::notifications, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("notifications/NotificationRecordsPage.qml"), r.location);
    });
    table.add(AppRouteLocations::feedback, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("profile/FeedbackReportPage.qml"), r.location);
    });
    table.add(AppRouteLocations::subscriptions, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("profile/NotificationSubscriptionSettingsPage.qml"), r.location);
    });
    table.add(QStringLiteral("/profile"), [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("profile/ProfilePage.qml"), r.location);
    });
    table.add(QStringLiteral("/profile/message-notifications"), [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("profile/NotificationSettingsPage.qml"), r.location);
    });
    addLegalPage(table, QStringLiteral("/legal/service-agreement"), QStringLiteral("服务协议"), "/set_api/service");
    addLegalPage(table, QStringLiteral("/legal/privacy-policy"), QStringLiteral("隐私政策"), "/set_api/privacy");
}

} // namespace tvr
