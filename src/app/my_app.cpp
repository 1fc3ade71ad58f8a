#include "app/my_app.h"

#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "views_models/market/stock_context.h"

namespace tvr {

MyApp::MyApp(PushOpenCoordinator &coordinator, HomeNavigationController &homeController,
             AppServices::Repositories repositories, QObject *parent)
    : QObject(parent)
    , m_pushCoordinator(coordinator)
    , m_homeController(homeController)
{
    m_services = new AppServices(std::move(repositories), this);
    const bool loggedIn = AuthManager::isLoggedIn();
    m_sessionController = new AppSessionController(loggedIn, this);
    connect(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired, this, &MyApp::handleAuthExpired);
    m_pageFactory = new AppPageFactory(
        [coordinator = &m_pushCoordinator](bool authenticated) { coordinator->setAuthenticated(authenticated); },
        m_sessionController, stockContext(), this);
    m_navigation = new NativeAppNavigation(m_pageFactory, m_sessionController, this);
    m_services->setNavigation(m_navigation);
    // The factory's login and logout flows navigate through the service.
    m_pageFactory->setNavigation(m_navigation);
    m_pushCoordinator.setAuthenticated(loggedIn);
}

MyApp::~MyApp()
{
    m_pushCoordinator.setNavigationReady(false);
}

void MyApp::handleFirstFrame()
{
    m_pushCoordinator.setNavigationReady(true);
}

void MyApp::handleAuthExpired()
{
    if (!m_sessionController->isLoggedIn())
        return;
    m_pushCoordinator.setAuthenticated(false);
    m_sessionController->setLoggedIn(false);
    m_navigation->go(QStringLiteral("/login"));
}

} // namespace tvr
