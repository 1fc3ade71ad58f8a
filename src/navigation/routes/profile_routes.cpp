/*
 * Registers the profile, notification, feedback, account and legal text pages. No request is
 * refused here: each handler answers with a fixed QML file and the requested location, and the
 * legal pages add a title and an address built on the API host.
 */
#include "common/http_utils.h"
#include "navigation/app_route_locations.h"
#include "navigation/routes/app_routes.h"

namespace tvr {

namespace {

// A legal text served by the API host, shown in the profile's web page.
void addLegalPage(AppRouteTable &table, const QString &pattern, const QString &title, const char *apiPath)
{
    // The handler outlives this call, so it captures by value. Of apiPath only the pointer is
    // copied: the text behind it must last as long as the table, as the string literals passed
    // below do.
    table.add(pattern, [title, apiPath](const AppRouteRequest &r) {
        // The host is asked for on each request, not at registration.
        return appPage(QStringLiteral("profile/ProfileWebViewPage.qml"), r.location,
                       {{QStringLiteral("title"), title},
                        {QStringLiteral("url"), HttpUtils::apiHost() + QLatin1String(apiPath)}});
    });
}
} // namespace

void registerProfileRoutes(AppRouteTable &table)
{
    table.add(AppRouteLocations::notifications, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("notifications/NotificationRecordsPage.qml"), r.location);
    });
    table.add(AppRouteLocations::feedback, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("profile/FeedbackReportPage.qml"), r.location);
    });
    table.add(AppRouteLocations::subscriptions, [](const AppRouteRequest &r) {
        return appPage(QStringLiteral("profile/NotificationSubscriptionSettingsPage.qml"), r.location);
    });
    // The table is captured by reference because this helper runs only during registration, while
    // the stored handler keeps its own copy of the file name.
    const auto page = [&table](const QString &location, const QString &file) {
        table.add(location, [file](const AppRouteRequest &r) { return appPage(file, r.location); });
    };
    page(QStringLiteral("/profile"), QStringLiteral("profile/ProfilePage.qml"));
    page(QStringLiteral("/profile/message-notifications"), QStringLiteral("profile/NotificationSettingsPage.qml"));
    page(AppRouteLocations::accountSecurity, QStringLiteral("profile/AccountSecurityPage.qml"));
    page(AppRouteLocations::accountCancellation, QStringLiteral("profile/AccountCancellationPage.qml"));
    page(AppRouteLocations::about, QStringLiteral("profile/AboutUsPage.qml"));
    page(AppRouteLocations::personalInfoCollection, QStringLiteral("profile/PersonalInfoCollectionPage.qml"));
    addLegalPage(table, QStringLiteral("/legal/service-agreement"), QStringLiteral("服务协议"), "/set_api/service");
    addLegalPage(table, QStringLiteral("/legal/privacy-policy"), QStringLiteral("隐私政策"), "/set_api/privacy");
}

} // namespace tvr
