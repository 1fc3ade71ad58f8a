#pragma once

#include <QObject>

#include <memory>

namespace tvr {

class AppPageFactory;
class AppSessionController;
class HomeNavigationController;
class NativeAppNavigation;
class PushOpenCoordinator;
class StockContext;

// The root application: creates, once, the application-wide objects that are
// not process-wide singletons, wires them together and owns them.
class MyApp final : public QObject
{
    Q_OBJECT

public:
    MyApp(PushOpenCoordinator &coordinator, HomeNavigationController &homeController, QObject *parent = nullptr);
    ~MyApp() override;

    PushOpenCoordinator &pushCoordinator() const { return m_pushCoordinator; }
    HomeNavigationController &homeController() const { return m_homeController; }
    StockContext *stockContext() const { return m_stockContext; }
    AppSessionController *sessionController() const { return m_sessionController; }
    AppPageFactory *pageFactory() const { return m_pageFactory; }
    NativeAppNavigation *navigation() const { return m_navigation; }

    // The end of the first frame: navigation may now carry out push opens.
    void handleFirstFrame();

public Q_SLOTS:
    // Listener of the API client's auth-expired notification; idempotent.
    void handleAuthExpired();

private:
    PushOpenCoordinator &m_pushCoordinator;
    HomeNavigationController &m_homeController;
    StockContext *m_stockContext = nullptr;
    AppSessionController *m_sessionController = nullptr;
    AppPageFactory *m_pageFactory = nullptr;
    NativeAppNavigation *m_navigation = nullptr;
};

} // namespace tvr
