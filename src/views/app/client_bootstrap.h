#pragma once

#include "app/startup_sequence.h"
#include "views/app/web_view_profile_provider.h"

#include <QObject>
#include <QSize>
#include <QString>

#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace tvr {

class FrameIncubationController;
class MyApp;
class ThemeModeController;

// Runs the client's start-up steps for real: the program and the screenshot
// tool start the client through it.
class ClientBootstrap final : public QObject, public StartupSteps
{
    Q_OBJECT
    // The theme mode of the whole window (QML reaches it as Startup.themeController).
    Q_PROPERTY(tvr::ThemeModeController *themeController READ themeController CONSTANT)
    Q_MOC_INCLUDE("design/theme_mode_controller.h")
    // The folder of envelope files the push debug sheet offers (`--push-debug DIR`); empty: no sheet.
    Q_PROPERTY(QString pushDebugFolder READ pushDebugFolder CONSTANT)

public:
    struct Options
    {
        QString initialRoute = QStringLiteral("/");
        QSize windowSize;            // empty: the window's own default
        QString pushDebugFolder;     // empty: no push debug sheet
    };

    explicit ClientBootstrap(Options options, QObject *parent = nullptr);
    ~ClientBootstrap() override;

    // Steps 1 to 9 of start-up, in order.
    QCoro::Task<void> start();

    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    QQuickWindow *window() const;
    MyApp *app() const { return m_app; }
    ThemeModeController *themeController() const { return m_themeController.get(); }
    QString pushDebugFolder() const { return m_options.pushDebugFolder; }
    StartupCallbacks &callbacks() { return *m_callbacks; }
    // Set by the web-view step of start-up; null before it.
    WebViewProfileProvider *webViewProfiles() const { return m_webViewProfiles.get(); }

    // The start-up gates let the user in (after the frame that first shows the
    // application); carried out on the next turn of the event loop.
    Q_INVOKABLE void enterApplication();

    void initializeToolkit() override;
    QCoro::Task<void> initializePlatformWebView() override;
    QCoro::Task<void> initializeAppVersion() override;
    QCoro::Task<void> initializeUserAgent() override;
    QCoro::Task<void> restoreAuth() override;
    QCoro::Task<void> loadThemeMode() override;
    void tellCoordinatorAuthenticated() override;
    void installPushOpenHandler() override;
    void runApplication() override;

signals:
    // The window is shown (behind the start-up gates).
    void started();
    // The start-up gates let the user in: the navigator and its first page exist.
    void applicationEntered();

private:
    Options m_options;
    std::unique_ptr<StartupCallbacks> m_callbacks;
    // Outlives the engine it serves.
    std::unique_ptr<FrameIncubationController> m_incubation;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    MyApp *m_app = nullptr;
    std::unique_ptr<ThemeModeController> m_themeController;
    std::unique_ptr<WebViewProfileProvider> m_webViewProfiles;
};

} // namespace tvr
