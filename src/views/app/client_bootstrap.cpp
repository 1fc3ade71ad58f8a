/*
 * Carries out the client's start-up steps, from the locale and web view folder to the main window.
 * start() hands this object to runStartup(), which drives the steps; their results stay in members
 * that runApplication() and QML use later. runApplication() comes after the web view and theme
 * steps, because it installs the profile provider and loads the QML that can read the theme
 * controller. Work that has to wait for a drawn frame goes through afterNextFrame().
 */
#include "views/app/client_bootstrap.h"

#include "app/my_app.h"
#include "app/process_objects.h"
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/jpush_service.h"
#include "design/theme_mode_controller.h"
#include "views/app/app_qml_types.h"
#include "views/app/toolkit_texts.h"
#include "widgets/frame_incubation_controller.h"

#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTimer>

namespace tvr {

namespace {
// Runs `callback` once, after the next frame of the window.
void afterNextFrame(QQuickWindow *window, std::function<void()> callback)
{
    // Without a window there is no frame to wait for, so the callback runs on a later turn of the
    // event loop instead of being lost.
    if (!window) {
        QTimer::singleShot(0, std::move(callback));
        return;
    }
    // The lambda needs its own connection to end it, but the handle exists only once connect()
    // returns; the shared pointer lets it be filled in afterwards.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(window, &QQuickWindow::frameSwapped, window, [connection, callback]() {
        // Later frames would run the callback again if the connection stayed.
        QObject::disconnect(*connection);
        QTimer::singleShot(0, callback);
    });
    // An idle window may draw nothing by itself, so a frame is requested; otherwise the callback
    // could wait indefinitely.
    window->update();
}
} // namespace

ClientBootstrap::ClientBootstrap(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // The lambda looks the window up when it is called, since no engine exists yet at this point.
    m_callbacks = std::make_unique<StartupCallbacks>(pushOpenCoordinator(), JPushService::instance(),
                                                     [this](std::function<void()> callback) {
                                                         afterNextFrame(window(), std::move(callback));
                                                     });
}

ClientBootstrap::~ClientBootstrap()
{
    // Members are destroyed in reverse order of declaration, which would take the theme controller
    // and the web view profiles away before the engine. Resetting it first lets the QML go while
    // the objects it uses still exist.
    m_engine.reset();
}

QQuickWindow *ClientBootstrap::window() const
{
    // Null before runApplication() has loaded the QML, and also when loading produced no root
    // object.
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
}

QCoro::Task<void> ClientBootstrap::start()
{
    co_await runStartup(*this);
}

void ClientBootstrap::initializeToolkit()
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("塔维琳终端"));
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    // Qt's own texts (the file dialog's buttons and labels) in the same language.
    ToolkitTexts::install(this);
}

QCoro::Task<void> ClientBootstrap::initializePlatformWebView()
{
    // Only the folder: the profile, and with it the web engine, starts with the first web view.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString folder = QDir(base).filePath(QStringLiteral("WebView2"));
    // An empty base would make the folder a relative path, and mkpath() would create it under the
    // working directory, so base is tested first. On failure start-up goes on with a provider that
    // has an empty folder.
    if (base.isEmpty() || !QDir().mkpath(folder)) {
        qDebug().noquote() << "Failed to initialize WebView2 environment: cannot create" << folder;
        m_webViewProfiles = std::make_unique<WebViewProfileProvider>(QString());
        co_return;
    }
    m_webViewProfiles = std::make_unique<WebViewProfileProvider>(folder);
    co_return;
}

QCoro::Task<void> ClientBootstrap::initializeAppVersion()
{
    co_await HttpUtils::initializeAppVersion();
}

QCoro::Task<void> ClientBootstrap::initializeUserAgent()
{
    co_await AppUserAgent::initialize();
}

QCoro::Task<void> ClientBootstrap::restoreAuth()
{
    co_await AuthManager::restoreAuth();
}

QCoro::Task<void> ClientBootstrap::loadThemeMode()
{
    m_themeController = ThemeModeController::load();
    co_return;
}

void ClientBootstrap::tellCoordinatorAuthenticated()
{
    // Passes on the login state as it is now, so restoreAuth() has to have finished for a restored
    // login to count.
    pushOpenCoordinator().setAuthenticated(AuthManager::isLoggedIn());
}

void ClientBootstrap::installPushOpenHandler()
{
    JPushService::instance().setOpenHandler(
        [this](JPushNotificationPayload payload) { return m_callbacks->handlePushOpen(std::move(payload)); });
}

void ClientBootstrap::enterApplication()
{
    // Deferred so that the QML handler calling this returns before the callbacks run. With this
    // object as context, the call is dropped if the object is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_callbacks->handleStartupReady();
        emit applicationEntered();
    });
}

void ClientBootstrap::runApplication()
{
    // Owned through its QObject parent, so it is deleted after the destructor body has reset the
    // engine.
    m_app = new MyApp(pushOpenCoordinator(), homeNavigationController(), {}, this);

    // The shared objects become the module's singletons (app_qml_types.h).
    AppQmlInstances instances = AppQmlInstances::of(*m_app);
    instances.startup = this;
    instances.webViewProfiles = m_webViewProfiles.get();
    // Has to come before load(): the singletons read the installed set when QML first uses them.
    AppQmlInstances::install(instances);

    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_engine->addImportPath(WebViewProfileProvider::moduleImportPath());
    QVariantMap initial{{QStringLiteral("initialRoute"), m_options.initialRoute}};
    // A default QSize is -1 by -1 and so invalid, which leaves the window its own size; 400 by 800
    // would set both properties.
    if (m_options.windowSize.isValid()) {
        // Sized before the first page exists, so it starts in the layout of that size.
        initial.insert(QStringLiteral("width"), m_options.windowSize.width());
        initial.insert(QStringLiteral("height"), m_options.windowSize.height());
    }
    m_engine->setInitialProperties(initial);
    m_engine->load(QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/app/Main.qml")));
    QQuickWindow *w = window();
    if (!w) {
        qCritical() << "The main window could not be created";
        QCoreApplication::exit(1);
        return;
    }
    // The window gave the engine Qt's controller, made for a render thread.
    m_incubation = std::make_unique<FrameIncubationController>(w);
    m_incubation->takeOverWhereUiThreadDraws(m_engine.get());
    // The frame arrives later, when the application object may be gone, hence the guarded pointer.
    afterNextFrame(w, [app = QPointer<MyApp>(m_app)] {
        if (app)
            app->handleFirstFrame();
    });
    // Emitted without waiting for the frame callback above.
    emit started();
}

} // namespace tvr
