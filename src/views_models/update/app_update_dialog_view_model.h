#pragma once

#include "common/frame_scheduler.h"
#include "data/services/app_update_executor.h"
#include "domain/models/app_update_info.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

// The state of one update dialog showing: which lines and buttons it has,
// the download it runs and what closing it means. Closing while a download
// runs cancels it.
class AppUpdateDialogViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasUpdate READ hasUpdate CONSTANT)
    Q_PROPERTY(bool forced READ forced CONSTANT)
    Q_PROPERTY(QString currentVersionLabel READ currentVersionLabel CONSTANT)
    Q_PROPERTY(QString latestVersionLabel READ latestVersionLabel CONSTANT)
    Q_PROPERTY(QStringList releaseNotes READ releaseNotes CONSTANT)
    Q_PROPERTY(bool hasDownloadUrl READ hasDownloadUrl CONSTANT)
    // Outside clicks and Escape close it.
    Q_PROPERTY(bool dismissible READ dismissible CONSTANT)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(bool progressKnown READ progressKnown NOTIFY progressChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY stateChanged)
    Q_PROPERTY(QString successMessage READ successMessage NOTIFY stateChanged)
    Q_PROPERTY(QString primaryLabel READ primaryLabel NOTIFY labelsChanged)
    Q_PROPERTY(bool primaryEnabled READ primaryEnabled NOTIFY stateChanged)
    // The accent style of the update action; "完成" and "知道了" have the ordinary one.
    Q_PROPERTY(bool primaryAccent READ primaryAccent NOTIFY stateChanged)
    // Whether the primary button carries the view key "app-update-primary-action".
    Q_PROPERTY(bool primaryKeyed READ primaryKeyed NOTIFY stateChanged)
    // Empty: no text button.
    Q_PROPERTY(QString secondaryLabel READ secondaryLabel NOTIFY stateChanged)

public:
    enum class State { Idle, Running, Launched, Failed };
    Q_ENUM(State)

    static inline const QString kSuccessMessage =
        QStringLiteral("更新包已下载并已打开所在文件夹，请手动运行安装包完成更新。");

    struct Dependencies
    {
        std::shared_ptr<AppUpdateExecutor> executor;
        // Progress redraws at most once per frame.
        FrameScheduler frameScheduler;
        std::function<void()> exitApplication;
    };

    AppUpdateDialogViewModel(AppUpdateInfo info, bool allowForcedExit, Dependencies dependencies,
                              QObject *parent = nullptr);
    ~AppUpdateDialogViewModel() override;

    QString title() const;
    bool hasUpdate() const { return m_info.hasUpdate(); }
    bool forced() const { return m_forced; }
    QString currentVersionLabel() const { return m_info.currentVersionLabel(); }
    QString latestVersionLabel() const { return m_info.latestVersionLabel(); }
    QStringList releaseNotes() const { return m_info.releaseNotes; }
    bool hasDownloadUrl() const { return m_info.downloadUrl.has_value(); }
    bool dismissible() const { return !m_forced; }
    State state() const { return m_state; }
    bool running() const { return m_state == State::Running; }
    bool progressKnown() const { return m_progress.has_value(); }
    double progress() const { return m_progress.value_or(0.0); }
    QString errorMessage() const { return m_errorMessage; }
    QString successMessage() const { return m_state == State::Launched ? kSuccessMessage : QString(); }
    QString primaryLabel() const;
    bool primaryEnabled() const;
    bool primaryAccent() const;
    bool primaryKeyed() const { return primaryAccent(); }
    QString secondaryLabel() const;
    bool isClosed() const { return m_closed; }
    const AppUpdateInfo &info() const { return m_info; }

    Q_INVOKABLE void triggerPrimary();
    Q_INVOKABLE void triggerSecondary();
    // An outside click or Escape: closes only a dialog that is not forced.
    Q_INVOKABLE void requestDismiss();
    // Closes it whatever it shows (its owner going away); a running download is cancelled.
    void close();

signals:
    void stateChanged();
    void progressChanged();
    void labelsChanged();
    // The dialog is closed; the one who showed it goes on.
    void closed();

private:
    QCoro::Task<void> startUpdate();
    QCoro::Task<void> cancelAndClose();
    void reportProgress(std::optional<double> progress);
    // Cancels the running download, once per run.
    void cancelRunning();
    void setState(State state);

    AppUpdateInfo m_info;
    bool m_forced = false;
    bool m_allowForcedExit = true;
    Dependencies m_deps;
    State m_state = State::Idle;
    std::optional<double> m_progress;
    std::optional<double> m_pendingProgress;
    bool m_flushScheduled = false;
    quint64 m_run = 0;
    quint64 m_cancelledRun = 0;
    QString m_errorMessage;
    bool m_closed = false;
};

} // namespace tvr
