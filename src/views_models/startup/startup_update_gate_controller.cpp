/*
 * Runs one update check after the first frame and decides from its result whether the user enters
 * or first sees an update dialog. Control goes from componentComplete through start to
 * checkForUpdate, which ends in enterApplicationOnce or scheduleUpdateDialog; a closing dialog
 * returns through dialogClosed, which picks between the same two. The flags m_started, m_entered,
 * m_dialogScheduled and m_dialogShowing keep these steps from overlapping. Services have to be set
 * before start runs, since the repository is taken from them only there.
 */
#include "views_models/startup/startup_update_gate_controller.h"

#include "app/app_services.h"
#include "common/latest_request.h"
#include "common/save_file_dialog_service.h"
#include "common/system_actions.h"
#include "common/task_launcher.h"
#include "data/services/android_app_update_installer_io.h"
#include "data/services/dbus_file_reveal.h"
#include "data/services/windows_app_update_downloader_io.h"

namespace tvr {

StartupUpdateGateController::StartupUpdateGateController(QObject *parent)
    : StartupUpdateGateController(Dependencies{}, parent)
{
}

StartupUpdateGateController::StartupUpdateGateController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
    if (!m_deps.exitApplication)
        m_deps.exitApplication = [] { exitApplication(); };
}

StartupUpdateGateController::~StartupUpdateGateController()
{
    // Deletes the dialog while this class's members still exist; left to the QObject parent, it
    // would go only after they are destroyed.
    if (m_dialog)
        delete m_dialog.data();
}

AppServices *StartupUpdateGateController::services() const
{
    return m_services;
}

void StartupUpdateGateController::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

void StartupUpdateGateController::setWindow(QObject *window)
{
    if (m_window == window)
        return;
    m_window = window;
    emit windowChanged();
}

void StartupUpdateGateController::setOverlayReady(bool ready)
{
    if (m_overlayReady == ready)
        return;
    m_overlayReady = ready;
    emit overlayReadyChanged();
}

SaveFileDialogService *StartupUpdateGateController::saveDialog() const
{
    return m_saveDialog;
}

void StartupUpdateGateController::setSaveDialog(SaveFileDialogService *dialog)
{
    if (m_saveDialog == dialog)
        return;
    m_saveDialog = dialog;
    emit saveDialogChanged();
}

void StartupUpdateGateController::afterNextFrame(std::function<void()> callback)
{
    // An injected scheduler wins and ignores the window. Otherwise the scheduler is built anew on
    // each call, so a window set later counts from the next wait on.
    if (m_deps.frameScheduler)
        m_deps.frameScheduler(std::move(callback));
    else
        windowFrameScheduler(m_window, this)(std::move(callback));
}

void StartupUpdateGateController::componentComplete()
{
    QPointer<StartupUpdateGateController> self(this);
    afterNextFrame([self] {
        if (self)
            self->start();
    });
}

void StartupUpdateGateController::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_deps.repository && m_services)
        m_deps.repository = m_services->appUpdateRepository();
    launchTask(checkForUpdate(), QStringLiteral("startup update check"));
}

QCoro::Task<void> StartupUpdateGateController::checkForUpdate()
{
    // The gate can be destroyed while the check is suspended, so members are touched again only
    // after the test of self. The local repository pointer keeps the repository alive meanwhile.
    const auto self = LatestRequest::ownerGuard(this);
    std::shared_ptr<AppUpdateRepository> repository = m_deps.repository;
    std::optional<AppUpdateInfo> info;
    try {
        if (repository) {
            QCoro::Task<AppUpdateInfo> checking = repository->checkForUpdates();
            info = co_await std::move(checking);
        }
    } catch (...) {
        // No failure of the check keeps the user out.
    }
    if (!self)
        co_return;
    // Without a repository, and after an exception, info is still empty, so both cases let the
    // user in just like "no update".
    if (!info || !info->hasUpdate()) {
        enterApplicationOnce();
        co_return;
    }
    m_info = *info;
    m_checking = false;
    emit checkingChanged();
    scheduleUpdateDialog();
}

void StartupUpdateGateController::enterApplicationOnce()
{
    if (m_entered)
        return;
    // Set before the frame wait, so a second call in between does not emit enterApplication again.
    m_entered = true;
    emit enteredChanged();
    QPointer<StartupUpdateGateController> self(this);
    afterNextFrame([self] {
        if (self)
            emit self->enterApplication();
    });
}

void StartupUpdateGateController::scheduleUpdateDialog()
{
    if (m_dialogScheduled || m_dialogShowing)
        return;
    m_dialogScheduled = true;
    QPointer<StartupUpdateGateController> self(this);
    afterNextFrame([self] {
        if (!self)
            return;
        // Must be cleared before the call: showUpdateDialog may schedule itself again, and with
        // the flag still set that request would be dropped and the dialog would not appear.
        self->m_dialogScheduled = false;
        self->showUpdateDialog();
    });
}

void StartupUpdateGateController::showUpdateDialog()
{
    if (m_dialogShowing || m_entered)
        return;
    // Tries again each frame until the overlay is ready, because setOverlayReady itself only emits
    // its signal.
    if (!m_overlayReady) {
        scheduleUpdateDialog();
        return;
    }
    m_dialogShowing = true;
    std::shared_ptr<AppUpdateExecutor> executor;
    if (m_deps.executorFactory) {
        executor = m_deps.executorFactory(m_deps.repository);
    } else {
        WindowsAppUpdateDownloaderIo::Dependencies io;
        // The save dialog is read at this moment; one set later reaches only the next dialog.
        io.saveDialog = m_saveDialog.data();
        io.reveal = std::make_shared<DBusFileReveal>();
        executor = std::make_shared<AppUpdateExecutor>(m_deps.repository, createAndroidAppUpdateInstaller(),
                                                       createWindowsAppUpdateDownloader(io));
    }
    AppUpdateDialogViewModel::Dependencies dialogDeps;
    dialogDeps.executor = std::move(executor);
    dialogDeps.frameScheduler = m_deps.frameScheduler ? m_deps.frameScheduler : windowFrameScheduler(m_window, this);
    dialogDeps.exitApplication = m_deps.exitApplication;
    // At start-up a forced update may be left by quitting.
    m_dialog = new AppUpdateDialogViewModel(m_info, true, std::move(dialogDeps), this);
    connect(m_dialog, &AppUpdateDialogViewModel::closed, this, &StartupUpdateGateController::dialogClosed);
    emit dialogChanged();
}

void StartupUpdateGateController::dialogClosed()
{
    if (m_dialog) {
        // This slot runs inside the dialog's own closed signal, so the dialog must outlive the
        // call and is deleted later from the event loop.
        m_dialog->deleteLater();
        m_dialog = nullptr;
        emit dialogChanged();
    }
    // Has to be false before scheduleUpdateDialog, which returns at once while a dialog counts as
    // showing. A forced update then gets a new dialog from the kept m_info, with no second check.
    m_dialogShowing = false;
    if (m_entered)
        return;
    if (m_info.forceUpdate)
        scheduleUpdateDialog();
    else
        enterApplicationOnce();
}

} // namespace tvr
