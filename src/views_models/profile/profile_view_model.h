#pragma once

#include "common/json.h"
#include "data/repositories/app_update_repository.h"
#include "domain/models/common_agent.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

namespace tvr {

class AppServices;
class AppUpdateDialogViewModel;
class AppUpdateExecutor;
class AppUpdateViewModel;
class SaveFileDialogService;
class SessionProfile;

// The profile page's state: who is signed in (read from the session when the
// page is made, without following it), the agent switch, the cache size and
// clearing, the version row and its update check, and the privacy switch.
// Confirmation dialogs are the page's; the flows that end a session belong to
// the session service.
class ProfileViewModel : public QObject
{
    Q_OBJECT
    // Read once, when the session profile is known (sessionRead).
    Q_PROPERTY(QString displayName READ displayName NOTIFY sessionRead)
    Q_PROPERTY(QString detailText READ detailText NOTIFY sessionRead)
    Q_PROPERTY(QString maskedPhone READ maskedPhone NOTIFY sessionRead)
    Q_PROPERTY(int agentCount READ agentCount NOTIFY sessionRead)
    // The marked agent: the selected one, else the first.
    Q_PROPERTY(QString markedAgentId READ markedAgentId NOTIFY selectedAgentIdChanged)
    Q_PROPERTY(QString cacheSizeText READ cacheSizeText NOTIFY cacheChanged)
    Q_PROPERTY(bool clearingCache READ clearingCache NOTIFY cacheChanged)
    Q_PROPERTY(bool privacyAccepted READ privacyAccepted NOTIFY privacyAcceptedChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY updateChanged)
    Q_PROPERTY(bool checkingUpdate READ checkingUpdate NOTIFY updateChanged)
    // The update dialog showing now, null otherwise.
    Q_PROPERTY(tvr::AppUpdateDialogViewModel *updateDialog READ updateDialog NOTIFY updateDialogChanged)
    // Where the installer's save dialog is asked.
    Q_PROPERTY(tvr::SaveFileDialogService *saveDialog READ saveDialog WRITE setSaveDialog NOTIFY saveDialogChanged)
    // Where a page made by QML takes its update repository from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_MOC_INCLUDE("common/save_file_dialog_service.h")
    Q_MOC_INCLUDE("app/app_services.h")
    Q_MOC_INCLUDE("views_models/update/app_update_dialog_view_model.h")

public:
    static inline const QString kCacheClearedToast = QStringLiteral("缓存已清除");
    static inline const QString kCacheClearFailedToast = QStringLiteral("清除缓存失败，请稍后重试");
    static inline const QString kCalculatingText = QStringLiteral("计算中");
    static constexpr qreal kAgentSpacing = 14;
    static constexpr qreal kWideAgentButtonWidth = 156;
    static constexpr qreal kMinAgentButtonWidth = 132;

    using ExecutorFactory = std::function<std::shared_ptr<AppUpdateExecutor>(std::shared_ptr<AppUpdateRepository>)>;

    struct Dependencies
    {
        // Without one the services' repository.
        std::shared_ptr<AppUpdateRepository> updateRepository;
        ExecutorFactory executorFactory;
        std::function<QCoro::Task<qint64>()> cacheBytes;
        std::function<QCoro::Task<void>()> clearCache;
        std::function<QCoro::Task<void>(QString)> updateAgentId;
        // Whose profile the page shows; without one the services'.
        SessionProfile *sessionProfile = nullptr;
    };

    explicit ProfileViewModel(QObject *parent = nullptr);
    ProfileViewModel(Dependencies dependencies, QObject *parent = nullptr);
    ~ProfileViewModel() override;

    // Replaces what the page was made with (tests, before the initial load);
    // empty members take the defaults.
    void setDependencies(Dependencies dependencies);

    // The texts of the user card and the account row, from the session's profile.
    static QString maskedPhoneFromProfile(const Json &profile);
    static QString displayNameFromProfile(const Json &profile);
    static QString profileDetailText(const Json &profile);
    static QString formatCacheSize(qint64 bytes);
    // The width of one agent button for `count` agents in `available` width
    // (the spacing between buttons is `spacing`).
    static qreal agentButtonWidth(int count, qreal available, qreal spacing = kAgentSpacing);
    // "清除缓存" and "检查更新" sit in the page only on narrow windows.
    static bool showsCacheAndUpdateRows(qreal windowWidth) { return windowWidth < 1024; }

    QString displayName() const { return displayNameFromProfile(m_profile); }
    QString detailText() const { return profileDetailText(m_profile); }
    QString maskedPhone() const { return maskedPhoneFromProfile(m_profile); }
    int agentCount() const { return int(m_agents.size()); }
    Q_INVOKABLE qreal agentButtonWidthFor(qreal available, qreal spacing) const
    {
        return agentButtonWidth(agentCount(), available, spacing);
    }
    Q_INVOKABLE bool showsCacheAndUpdateRowsAt(qreal windowWidth) const { return showsCacheAndUpdateRows(windowWidth); }
    // "跟随系统", "浅色模式" or "深色模式" for a ThemeModeController::Mode.
    Q_INVOKABLE QString themeModeName(int mode) const;
    Q_INVOKABLE QString agentId(int index) const;
    Q_INVOKABLE QString agentName(int index) const;
    Q_INVOKABLE QString agentIcon(int index) const;
    QString selectedAgentId() const { return m_selectedAgentId; }
    QString markedAgentId() const;
    QString cacheSizeText() const { return m_cacheSizeText; }
    bool clearingCache() const { return m_clearingCache; }
    bool privacyAccepted() const { return m_privacyAccepted; }
    QString versionLabel() const;
    bool checkingUpdate() const;
    AppUpdateDialogViewModel *updateDialog() const;
    SaveFileDialogService *saveDialog() const;
    void setSaveDialog(SaveFileDialogService *dialog);
    AppServices *services() const;
    void setServices(AppServices *services);

    // Reads the privacy flag, the version label and the cache size, in turn
    // (once; the page calls it when its entry transition is over).
    Q_INVOKABLE void startInitialLoad();
    // Stores the agent; completes the page's exit (agentChosen) afterwards.
    Q_INVOKABLE void selectAgent(const QString &id);
    // After the page's confirmation.
    Q_INVOKABLE void clearCache();
    Q_INVOKABLE void checkForUpdates();
    // On: stored at once. Off: only after the page's confirmation, then revocationConfirmed.
    Q_INVOKABLE void acceptPrivacy();
    Q_INVOKABLE void revokePrivacy();

    QCoro::Task<void> runInitialLoad();
    QCoro::Task<void> runSelectAgent(QString id);
    QCoro::Task<void> runClearCache();
    QCoro::Task<void> runCheckForUpdates();

signals:
    void sessionRead();
    void selectedAgentIdChanged();
    void cacheChanged();
    void privacyAcceptedChanged();
    void updateChanged();
    void updateDialogChanged();
    void saveDialogChanged();
    void servicesChanged();
    // The agent was stored: the page closes.
    void agentChosen();
    // The flag is stored as revoked: the revocation flow runs.
    void privacyRevoked();

private:
    QCoro::Task<void> refreshCacheSize();
    AppUpdateViewModel *updateViewModel();
    void showUpdateDialog(const AppUpdateInfo &info);
    void readSession(SessionProfile *profile);

    Dependencies m_deps;
    QPointer<SessionProfile> m_sessionProfile;
    Json m_profile;
    QList<CommonAgent> m_agents;
    QString m_selectedAgentId;
    QString m_cacheSizeText = kCalculatingText;
    bool m_clearingCache = false;
    bool m_privacyAccepted = true;
    bool m_initialLoadStarted = false;
    AppUpdateViewModel *m_updateViewModel = nullptr;
    QPointer<AppUpdateDialogViewModel> m_updateDialog;
    QPointer<SaveFileDialogService> m_saveDialog;
    QPointer<AppServices> m_services;
};

} // namespace tvr
