#pragma once

#include "app/app_services.h"

#include <QObject>

#include <memory>

namespace tvr {

class AppPageFactory;
class AppPushNavigationGateway;
class AppSessionController;
class HomeNavigationController;
class NativeAppNavigation;
class PushOpenCoordinator;
class SessionService;

// The root application: creates, once, the application-wide objects that are
// not process-wide singletons, wires them together and owns them.
class MyApp final : public QObject
{
    Q_OBJECT

public:
    // Missing repositories are the platform's (tests hand in doubles).
    MyApp(PushOpenCoordinator &coordinator, HomeNavigationController &homeController,
          AppServices::Repositories repositories = {}, QObject *parent = nullptr);
    ~MyApp() override;

    PushOpenCoordinator &pushCoordinator() const { return m_pushCoordinator; }
    HomeNavigationController &homeController() const { return m_homeController; }
    AppServices *services() const { return m_services; }
    StockContext *stockContext() const { return m_services->stockContext(); }
    AppSessionController *sessionController() const { return m_sessionController; }
    AppPageFactory *pageFactory() const { return m_pageFactory; }
    NativeAppNavigation *navigation() const { return m_navigation; }
    SessionService *sessionService() const { return m_sessionService; }
    AppPushNavigationGateway *pushGateway() const { return m_pushGateway.get(); }

    // The end of the first frame: navigation may now carry out push opens.
    void handleFirstFrame();

public slots:
    // Listener of the API client's auth-expired notification (the stored
    // session is already cleared): ends the session like a logout; idempotent.
    void handleAuthExpired();

private:
    PushOpenCoordinator &m_pushCoordinator;
    HomeNavigationController &m_homeController;
    AppServices *m_services = nullptr;
    AppSessionController *m_sessionController = nullptr;
    AppPageFactory *m_pageFactory = nullptr;
    NativeAppNavigation *m_navigation = nullptr;
    SessionService *m_sessionService = nullptr;
    std::unique_ptr<AppPushNavigationGateway> m_pushGateway;
};

} // namespace tvr
