#pragma once

#include "common/frame_scheduler.h"
#include "data/repositories/app_update_repository.h"
#include "views_models/update/app_update_dialog_view_model.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>

#include <functional>
#include <memory>

namespace tvr {

class AppServices;
class SaveFileDialog;
class SaveFileDialogService;

// Holds the application back until the version check is over: no update or
// a failed check lets the user in (once, after the next frame); an update
// shows the update dialog, and a forced one brings it back whenever it closes.
class StartupUpdateGateController : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool checking READ checking NOTIFY checkingChanged)
    Q_PROPERTY(bool entered READ entered NOTIFY enteredChanged)
    // The dialog showing now, null otherwise.
    Q_PROPERTY(tvr::AppUpdateDialogViewModel *dialog READ dialog NOTIFY dialogChanged)
    // The window whose frames the gate waits for (set by the view).
    Q_PROPERTY(QObject *window READ window WRITE setWindow NOTIFY windowChanged)
    // The dialog host exists; until then a dialog waits a frame more.
    Q_PROPERTY(bool overlayReady READ overlayReady WRITE setOverlayReady NOTIFY overlayReadyChanged)
    // Where the installer's save dialog is asked (the application's own).
    Q_PROPERTY(tvr::SaveFileDialogService *saveDialog READ saveDialog WRITE setSaveDialog NOTIFY saveDialogChanged)
    // Where a gate made by QML takes its repository from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_MOC_INCLUDE("common/save_file_dialog_service.h")
    Q_MOC_INCLUDE("app/app_services.h")

public:
    using ExecutorFactory = std::function<std::shared_ptr<AppUpdateExecutor>(std::shared_ptr<AppUpdateRepository>)>;

    struct Dependencies
    {
        // Without one the services' repository; without both nothing is
        // checked and the user enters.
        std::shared_ptr<AppUpdateRepository> repository;
        FrameScheduler frameScheduler;
        ExecutorFactory executorFactory;
        std::function<void()> exitApplication;
    };

    explicit StartupUpdateGateController(QObject *parent = nullptr);
    StartupUpdateGateController(Dependencies dependencies, QObject *parent = nullptr);
    ~StartupUpdateGateController() override;

    bool checking() const { return m_checking; }
    bool entered() const { return m_entered; }
    AppUpdateDialogViewModel *dialog() const { return m_dialog; }
    QObject *window() const { return m_window; }
    void setWindow(QObject *window);
    bool overlayReady() const { return m_overlayReady; }
    void setOverlayReady(bool ready);
    SaveFileDialogService *saveDialog() const;
    void setSaveDialog(SaveFileDialogService *dialog);
    AppServices *services() const;
    void setServices(AppServices *services);

    // Starts the check (once).
    void start();

    void classBegin() override {}
    // The check starts after the first frame: the waiting page shows before
    // the network and TLS stacks load.
    void componentComplete() override;

signals:
    void checkingChanged();
    void enteredChanged();
    void dialogChanged();
    void windowChanged();
    void overlayReadyChanged();
    void saveDialogChanged();
    void servicesChanged();
    // The user may enter: the application's start-up-ready handler runs.
    void enterApplication();

private:
    QCoro::Task<void> checkForUpdate();
    void enterApplicationOnce();
    void scheduleUpdateDialog();
    void showUpdateDialog();
    void dialogClosed();
    void afterNextFrame(std::function<void()> callback);

    Dependencies m_deps;
    QPointer<QObject> m_window;
    QPointer<SaveFileDialogService> m_saveDialog;
    QPointer<AppServices> m_services;
    AppUpdateInfo m_info;
    QPointer<AppUpdateDialogViewModel> m_dialog;
    bool m_started = false;
    bool m_checking = true;
    bool m_entered = false;
    bool m_dialogScheduled = false;
    bool m_dialogShowing = false;
    bool m_overlayReady = true;
};

} // namespace tvr
