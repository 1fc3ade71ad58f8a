/*
 * Builds the application's object graph and ties it to a push coordinator and a home controller
 * that it only borrows. Construction follows the dependencies: services, session controller, page
 * factory, navigation, session service, push gateway. Push opens reach navigation through the
 * gateway, which is registered as the coordinator's executor and withdrawn again on destruction.
 */
#include "app/my_app.h"

#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_push_navigation_gateway.h"
#include "navigation/app_session_controller.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "navigation/routes/app_routes.h"
#include "navigation/session_service.h"
#include "state/stock_context.h"

namespace tvr {

MyApp::MyApp(PushOpenCoordinator &coordinator, HomeNavigationController &homeController,
             AppServices::Repositories repositories, QObject *parent)
    : QObject(parent)
    , m_pushCoordinator(coordinator)
    , m_homeController(homeController)
{
    m_services = new AppServices(std::move(repositories), this);
    // Read once, so that the session controller and the push coordinator start from the same
    // answer.
    const bool loggedIn = AuthManager::isLoggedIn();
    m_sessionController = new AppSessionController(loggedIn, this);
    connect(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired, this, &MyApp::handleAuthExpired);
    m_pageFactory = new AppPageFactory(AppRouteTable(appRouteRegistrations()), m_sessionController, this);
    m_navigation = new NativeAppNavigation(m_pageFactory, m_sessionController, this);
    m_services->setNavigation(m_navigation);
    m_sessionService = new SessionService(m_services, &m_pushCoordinator, m_sessionController, m_navigation, this);
    m_pushCoordinator.setAuthenticated(loggedIn);
    m_pushGateway = std::make_unique<AppPushNavigationGateway>(*m_navigation, m_homeController, stockContext());
    // The coordinator gets a raw pointer while m_pushGateway keeps ownership, which is why the
    // destructor has to take it back.
    m_pushCoordinator.setExecutor(m_pushGateway.get());
}

MyApp::~MyApp()
{
    m_pushCoordinator.setNavigationReady(false);
    // Cleared only if it is still this object's gateway: an executor that someone else has set
    // since then stays in place. Without this the coordinator would keep a pointer to a deleted
    // gateway.
    if (m_pushCoordinator.executor() == m_pushGateway.get())
        m_pushCoordinator.setExecutor(nullptr);
}

void MyApp::handleFirstFrame()
{
    m_pushCoordinator.setNavigationReady(true);
    // The system's view matters only once requests fail for want of the
    // network: its backend plugin loads then, not at start.
    m_services->networkReachability()->followSystemOnOutage();
}

void MyApp::handleAuthExpired()
{
    // Several requests can report an expired session; once the controller says logged out, later
    // reports end here.
    if (!m_sessionController->isLoggedIn())
        return;
    m_sessionService->endSession();
}

} // namespace tvr
