#pragma once

#include "app/app_services.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "navigation/routes/app_routes.h"
#include "navigation/session_service.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"

namespace tvr::test {

// The services, session flag, route table, navigation and session service that
// a QML page reaches through the TvrTerminal singletons, without the rest of
// the application. Missing repositories are the platform's.
class NavigationHarness
{
public:
    explicit NavigationHarness(bool loggedIn, AppServices::Repositories repositories = {})
        : services(std::move(repositories))
        , session(loggedIn)
        , factory(AppRouteTable(appRouteRegistrations()), &session)
        , navigation(&factory, &session)
        , sessionService(&services, &pushCoordinator, &session, &navigation)
    {
    }

    ~NavigationHarness() { AppQmlInstances::install({}); }

    // Installs the objects as the QML singletons; `stockContext` stands in for
    // the services' own company when given.
    void registerForQml(StockContext *stockContext = nullptr)
    {
        AppQmlInstances instances;
        instances.services = &services;
        instances.stockContext = stockContext ? stockContext : services.stockContext();
        instances.pushOpenCoordinator = &pushCoordinator;
        instances.navigation = &navigation;
        instances.sessionService = &sessionService;
        instances.session = &session;
        instances.webViewProfiles = &webViewProfiles;
        AppQmlInstances::install(instances);
    }

    AppServices services;
    AppSessionController session;
    AppPageFactory factory;
    NativeAppNavigation navigation;
    PushOpenCoordinator pushCoordinator;
    SessionService sessionService;
    // Web views keep their data in memory here.
    WebViewProfileProvider webViewProfiles{QString()};
};

} // namespace tvr::test
