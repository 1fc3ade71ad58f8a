#pragma once

// The application's shared objects as QML singletons of the TvrTerminal
// module. C++ creates and owns them (the root application, the start-up); the
// start-up, or a test, installs them here before the first QML engine loads,
// and each engine receives the installed instance. The theme controller is
// not one of them: its class is already the design module's
// ThemeModeController type, and a second QML name for one class hides one of
// the two from the QML tools; QML reaches it as Startup.themeController.

#include "app/app_services.h"
#include "navigation/app_session_controller.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "navigation/session_service.h"
#include "views/app/client_bootstrap.h"
#include "views/app/web_view_profile_provider.h"
#include "state/stock_context.h"

#include <QPointer>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tvr {

class MyApp;

// The instances the singletons hand out.
struct AppQmlInstances
{
    QPointer<AppServices> services;
    QPointer<StockContext> stockContext;
    QPointer<PushOpenCoordinator> pushOpenCoordinator;
    QPointer<NativeAppNavigation> navigation;
    QPointer<SessionService> sessionService;
    QPointer<HomeNavigationController> homeNavigationController;
    QPointer<AppSessionController> session;
    QPointer<ClientBootstrap> startup;
    QPointer<WebViewProfileProvider> webViewProfiles;

    // Everything the root application owns or refers to.
    static AppQmlInstances of(MyApp &app);
    // Replaces the installed instances.
    static void install(const AppQmlInstances &instances);
    static const AppQmlInstances &installed();
};

namespace detail {
// The instance for an engine: ownership stays with C++; a missing one is reported.
QObject *appQmlSingleton(QObject *instance, const char *name);
} // namespace detail

struct AppServicesForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AppServices)
    QML_NAMED_ELEMENT(AppServices)
    QML_SINGLETON
public:
    static AppServices *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<AppServices *>(detail::appQmlSingleton(AppQmlInstances::installed().services, "AppServices"));
    }
};

struct StockContextForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockContext)
    QML_NAMED_ELEMENT(StockContext)
    QML_SINGLETON
public:
    static StockContext *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<StockContext *>(detail::appQmlSingleton(AppQmlInstances::installed().stockContext, "StockContext"));
    }
};

struct PushOpenCoordinatorForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PushOpenCoordinator)
    QML_NAMED_ELEMENT(PushOpenCoordinator)
    QML_SINGLETON
public:
    static PushOpenCoordinator *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<PushOpenCoordinator *>(detail::appQmlSingleton(AppQmlInstances::installed().pushOpenCoordinator, "PushOpenCoordinator"));
    }
};

struct AppNavigationForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::NativeAppNavigation)
    QML_NAMED_ELEMENT(AppNavigation)
    QML_SINGLETON
public:
    static NativeAppNavigation *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<NativeAppNavigation *>(detail::appQmlSingleton(AppQmlInstances::installed().navigation, "AppNavigation"));
    }
};

struct SessionServiceForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SessionService)
    QML_NAMED_ELEMENT(SessionService)
    QML_SINGLETON
public:
    static SessionService *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<SessionService *>(detail::appQmlSingleton(AppQmlInstances::installed().sessionService, "SessionService"));
    }
};

struct HomeNavigationControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeNavigationController)
    QML_NAMED_ELEMENT(HomeNavigationController)
    QML_SINGLETON
public:
    static HomeNavigationController *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<HomeNavigationController *>(detail::appQmlSingleton(AppQmlInstances::installed().homeNavigationController, "HomeNavigationController"));
    }
};

struct AppSessionForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AppSessionController)
    QML_NAMED_ELEMENT(AppSession)
    QML_SINGLETON
public:
    static AppSessionController *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<AppSessionController *>(detail::appQmlSingleton(AppQmlInstances::installed().session, "AppSession"));
    }
};

struct StartupForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ClientBootstrap)
    QML_NAMED_ELEMENT(Startup)
    QML_SINGLETON
public:
    static ClientBootstrap *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<ClientBootstrap *>(detail::appQmlSingleton(AppQmlInstances::installed().startup, "Startup"));
    }
};

// Reached as AppServices.saveFileDialog by the window's dialog host.
struct SaveFileDialogServiceForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SaveFileDialogService)
    QML_NAMED_ELEMENT(SaveFileDialogService)
    QML_UNCREATABLE("Owned by AppServices")
};

struct WebViewProfilesForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WebViewProfileProvider)
    QML_NAMED_ELEMENT(WebViewProfiles)
    QML_SINGLETON
public:
    static WebViewProfileProvider *create(QQmlEngine *, QJSEngine *)
    {
        return static_cast<WebViewProfileProvider *>(
            detail::appQmlSingleton(AppQmlInstances::installed().webViewProfiles, "WebViewProfiles"));
    }
};

// Reached as AppServices.loadingDialog by the window's loading dialog host.
struct LoadingDialogServiceForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::LoadingDialogService)
    QML_NAMED_ELEMENT(LoadingDialogService)
    QML_UNCREATABLE("Owned by AppServices")
};

} // namespace tvr
