/*
 * Drives one update dialog: labels and buttons are derived from m_info, m_forced and m_state, and
 * the primary button runs the download coroutine. startUpdate moves the state to Running and then
 * to Launched or Failed, while progress values pass through reportProgress, which merges them to
 * one redraw per frame. Each download gets its own number in m_run, so late callbacks of an
 * earlier one are recognised, and m_cancelledRun keeps one download from being cancelled twice.
 * Once m_closed is set, results are dropped.
 */
#include "views_models/update/app_update_dialog_view_model.h"

#include "common/task_launcher.h"
#include "data/services/app_update_execution_exception.h"

#include <QPointer>
#include <QTimer>

#include <cmath>

namespace tvr {

// m_forced reads the member m_info, as the parameter is already moved from; m_info must therefore
// stay declared before it. A force flag without an update does not make the dialog forced.
AppUpdateDialogViewModel::AppUpdateDialogViewModel(AppUpdateInfo info, bool allowForcedExit,
                                                     Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_info(std::move(info))
    , m_forced(m_info.hasUpdate() && m_info.forceUpdate)
    , m_allowForcedExit(allowForcedExit)
    , m_deps(std::move(dependencies))
{
    // Gives reportProgress a scheduler to call without testing for one.
    if (!m_deps.frameScheduler)
        m_deps.frameScheduler = windowFrameScheduler(nullptr, this);
    // The primary label shows both the state and the percentage, so either change has to refresh
    // it.
    connect(this, &AppUpdateDialogViewModel::stateChanged, this, &AppUpdateDialogViewModel::labelsChanged);
    connect(this, &AppUpdateDialogViewModel::progressChanged, this, &AppUpdateDialogViewModel::labelsChanged);
}

AppUpdateDialogViewModel::~AppUpdateDialogViewModel()
{
    // A download never outlives its dialog.
    cancelRunning();
}

void AppUpdateDialogViewModel::cancelRunning()
{
    if (m_state != State::Running || m_cancelledRun == m_run || !m_deps.executor)
        return;
    // Marked before launching, so a close followed by destruction sends one cancel. Nothing waits
    // for the task here, since a destructor cannot.
    m_cancelledRun = m_run;
    launchTask(m_deps.executor->cancel(), QStringLiteral("update download cancel"));
}

QString AppUpdateDialogViewModel::title() const
{
    return hasUpdate() ? QStringLiteral("发现新版本") : QStringLiteral("已是最新版本");
}

QString AppUpdateDialogViewModel::primaryLabel() const
{
    if (!hasUpdate())
        return QStringLiteral("知道了");
    if (m_state == State::Launched)
        return m_forced ? QStringLiteral("去更新") : QStringLiteral("完成");
    switch (m_state) {
    case State::Running:
        if (!m_progress)
            return QStringLiteral("正在下载…");
        // A progress of 0.426 becomes 42.6 and shows as 43%.
        return QStringLiteral("正在下载 %1%").arg(qRound(*m_progress * 100.0));
    case State::Failed:
        return QStringLiteral("重新下载");
    default:
        return QStringLiteral("去更新");
    }
}

bool AppUpdateDialogViewModel::primaryAccent() const
{
    // "知道了" and "完成" only close.
    return hasUpdate() && !(m_state == State::Launched && !m_forced);
}

bool AppUpdateDialogViewModel::primaryEnabled() const
{
    // "知道了" is always enabled: with no update there is nothing to wait for.
    if (!primaryAccent())
        return true;
    // A forced dialog in Launched still gets here, so its download can be started again.
    return hasDownloadUrl() && m_state != State::Running;
}

QString AppUpdateDialogViewModel::secondaryLabel() const
{
    if (!hasUpdate() || (m_state == State::Launched && !m_forced))
        return {};
    if (!m_forced)
        return m_state == State::Launched ? QString() : QStringLiteral("取消");
    // A forced dialog offers quitting in every state, or no second button when quitting is not
    // allowed.
    return m_allowForcedExit ? QStringLiteral("退出应用") : QString();
}

void AppUpdateDialogViewModel::triggerPrimary()
{
    if (m_closed)
        return;
    if (!primaryAccent()) {
        close();
        return;
    }
    if (!primaryEnabled())
        return;
    launchTask(startUpdate(), QStringLiteral("update download"));
}

void AppUpdateDialogViewModel::triggerSecondary()
{
    // The label doubles as the test for the button: an empty one means there is nothing to
    // trigger.
    const QString label = secondaryLabel();
    if (m_closed || label.isEmpty())
        return;
    if (m_forced) {
        if (m_deps.exitApplication)
            m_deps.exitApplication();
        return;
    }
    launchTask(cancelAndClose(), QStringLiteral("update download cancel"));
}

void AppUpdateDialogViewModel::requestDismiss()
{
    if (!m_forced)
        close();
}

void AppUpdateDialogViewModel::close()
{
    if (m_closed)
        return;
    // Set before cancelling and emitting, so a nested call returns at once and closed is emitted a
    // single time.
    m_closed = true;
    cancelRunning();
    emit closed();
}

QCoro::Task<void> AppUpdateDialogViewModel::cancelAndClose()
{
    QPointer<AppUpdateDialogViewModel> self(this);
    if (m_deps.executor && m_state == State::Running && m_cancelledRun != m_run) {
        // Marks the run as cancelled so that close, called after the wait, does not cancel it
        // again through cancelRunning.
        m_cancelledRun = m_run;
        // The running download holds the executor; this wait holds it too.
        std::shared_ptr<AppUpdateExecutor> executor = m_deps.executor;
        QCoro::Task<void> cancelling = executor->cancel();
        co_await std::move(cancelling);
    }
    if (self)
        self->close();
}

void AppUpdateDialogViewModel::setState(State state)
{
    m_state = state;
    emit stateChanged();
}

QCoro::Task<void> AppUpdateDialogViewModel::startUpdate()
{
    if (m_state == State::Running || !m_deps.executor)
        co_return;
    m_progress.reset();
    m_pendingProgress.reset();
    m_errorMessage.clear();
    // The first download is run 1, so m_cancelledRun, which starts at 0, never matches it by
    // accident.
    const quint64 run = ++m_run;
    setState(State::Running);
    emit progressChanged();

    QPointer<AppUpdateDialogViewModel> self(this);
    // The download keeps its executor alive even when the dialog goes first.
    std::shared_ptr<AppUpdateExecutor> executor = m_deps.executor;
    // The run number is captured by value: a callback from an earlier download, or after closing,
    // no longer changes this dialog.
    auto progress = [self, run](std::optional<double> value) {
        if (self && self->m_run == run && !self->m_closed)
            self->reportProgress(value);
    };
    QString failure;
    try {
        QCoro::Task<void> execution = executor->execute(m_info, progress);
        co_await std::move(execution);
    } catch (const AppException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QStringLiteral("下载更新包失败：") + QString::fromUtf8(error.what());
    }
    // Checked before any member is touched, as the dialog may have been destroyed or closed during
    // the download.
    if (!self || self->m_closed || self->m_run != run)
        co_return;
    if (failure.isEmpty()) {
        // Set to full even if the download reported no progress at all.
        m_progress = 1.0;
        m_pendingProgress.reset();
        setState(State::Launched);
    } else {
        m_errorMessage = failure;
        setState(State::Failed);
    }
    emit progressChanged();
}

void AppUpdateDialogViewModel::reportProgress(std::optional<double> progress)
{
    // Only the newest value is kept: with 0.10, 0.12 and 0.15 arriving within one frame, the
    // single flush shows 0.15.
    m_pendingProgress = progress;
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    QPointer<AppUpdateDialogViewModel> self(this);
    const quint64 run = m_run;
    m_deps.frameScheduler([self, run] {
        if (!self)
            return;
        // Cleared before the checks below, so that a dropped flush does not block later ones.
        self->m_flushScheduled = false;
        if (self->m_run != run || self->m_state != State::Running)
            return;
        if (self->m_progress == self->m_pendingProgress)
            return;
        self->m_progress = self->m_pendingProgress;
        emit self->progressChanged();
    });
}

} // namespace tvr
