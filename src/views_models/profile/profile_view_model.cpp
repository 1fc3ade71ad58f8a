/*
 * Backs the profile page: the user's texts, the agent choice, the cache, the app update and the
 * privacy consent. Profile data is a snapshot taken by readSession(), from the injected session or
 * else from the services. Slow work runs in coroutines started through launchTask(), which check
 * an owner guard after waiting, before touching members again. The update view model is made on
 * first use and supplies the repository that showUpdateDialog() relies on.
 */
#include "views_models/profile/profile_view_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/cache_manager.h"
#include "common/json_readers.h"
#include "common/latest_request.h"
#include "common/save_file_dialog_service.h"
#include "common/task_launcher.h"
#include "common/user_agreement_store.h"
#include "common/user_safe_error_message.h"
#include "data/services/android_app_update_installer_io.h"
#include "data/services/dbus_file_reveal.h"
#include "data/services/windows_app_update_downloader_io.h"
#include "state/session_profile.h"
#include "views_models/update/app_update_view_model.h"
#include "views_models/update/app_update_dialog_view_model.h"

#include <algorithm>
#include <initializer_list>

namespace tvr {

namespace {

// A nested map of the profile; anything but an object counts as empty.
const Json &nestedMap(const Json &profile, const char *key)
{
    // Static because the function returns a reference, which has to outlive the call.
    static const Json empty = Json::object();
    if (!profile.is_object())
        return empty;
    const auto it = profile.find(key);
    return it != profile.end() && it->is_object() ? *it : empty;
}

// Top-level keys win over nested ones: a "phone" beside "user" is used even if "user" holds
// another number.
QString firstNonEmptyOf(const Json &profile, const char *nested, std::initializer_list<const char *> topKeys,
                        std::initializer_list<const char *> nestedKeys)
{
    const QString top = json::firstText(profile, topKeys);
    return top.isEmpty() ? json::firstText(nestedMap(profile, nested), nestedKeys) : top;
}

constexpr std::initializer_list<const char *> kPhoneKeys = {"phone", "mobile", "user_phone", "mobile_phone", "phone_num"};
constexpr std::initializer_list<const char *> kDetailKeys = {"company_name", "companyName", "stock_name", "stockName"};

// Finishes at once without storing anything, which gives runSelectAgent() a task to await when
// there is no session.
QCoro::Task<void> storeNoAgentWithoutSession()
{
    co_return;
}

} // namespace

ProfileViewModel::ProfileViewModel(QObject *parent)
    : ProfileViewModel(Dependencies{}, parent)
{
}

ProfileViewModel::ProfileViewModel(Dependencies dependencies, QObject *parent)
    : QObject(parent)
{
    setDependencies(std::move(dependencies));
    if (m_deps.sessionProfile)
        readSession(m_deps.sessionProfile);
}

// A snapshot: the page does not follow later changes of the session.
void ProfileViewModel::readSession(SessionProfile *profile)
{
    m_sessionProfile = profile;
    m_profile = profile ? profile->userProfile() : Json::object();
    m_agents = profile ? profile->commonAgents() : QList<CommonAgent>{};
    m_selectedAgentId = profile ? profile->agentId() : QString();
    emit sessionRead();
    emit selectedAgentIdChanged();
}

void ProfileViewModel::setDependencies(Dependencies dependencies)
{
    m_deps = std::move(dependencies);
    // Only the gaps are filled, so an injected function is kept.
    if (!m_deps.cacheBytes)
        m_deps.cacheBytes = [] { return CacheManager::computeCacheBytes(); };
    if (!m_deps.clearCache)
        m_deps.clearCache = [] { return CacheManager::clearCache(); };
    // The session is looked up when the function is called, not when it is made, so one adopted
    // later through setServices() is used too. The QPointer covers a call after the page is gone.
    if (!m_deps.updateAgentId)
        m_deps.updateAgentId = [self = QPointer<ProfileViewModel>(this)](QString id) {
            SessionProfile *profile = self ? self->m_sessionProfile.data() : nullptr;
            return profile ? profile->updateAgentId(std::move(id)) : storeNoAgentWithoutSession();
        };
}

ProfileViewModel::~ProfileViewModel()
{
    // Deleted here while this object's members still exist; left to ~QObject, the child would go
    // only after them.
    if (m_updateDialog)
        delete m_updateDialog.data();
}

AppServices *ProfileViewModel::services() const
{
    return m_services;
}

void ProfileViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // An injected session keeps its priority. Setting the services to null leaves the last
    // snapshot in place.
    if (!m_deps.sessionProfile && m_services)
        readSession(m_services->sessionProfile());
    emit servicesChanged();
}

// Shows the first three and last four characters: "12345678901" becomes "123****8901". Texts under
// seven characters are returned whole.
QString ProfileViewModel::maskedPhoneFromProfile(const Json &profile)
{
    const QString phone = firstNonEmptyOf(profile, "user", kPhoneKeys, kPhoneKeys);
    if (phone.isEmpty())
        return QStringLiteral("未绑定");
    if (phone.size() < 7)
        return phone;
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

QString ProfileViewModel::displayNameFromProfile(const Json &profile)
{
    const QString name = firstNonEmptyOf(
        profile, "user", {"username", "userName", "real_name", "realName", "name", "user_name", "nickname", "uname"},
        {"username", "userName", "real_name", "realName", "name", "user_name", "nickname"});
    return name.isEmpty() ? QStringLiteral("用户") : name;
}

// Prefers the company name, then the masked phone, and is empty when neither exists. The
// comparison relies on the exact placeholder of maskedPhoneFromProfile(), so the two texts must
// change together.
QString ProfileViewModel::profileDetailText(const Json &profile)
{
    const QString detail = firstNonEmptyOf(profile, "current_company", kDetailKeys, kDetailKeys);
    if (!detail.isEmpty())
        return detail;
    const QString phone = maskedPhoneFromProfile(profile);
    return phone == QStringLiteral("未绑定") ? QString() : QStringLiteral("当前手机号：") + phone;
}

QString ProfileViewModel::formatCacheSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0 B");
    if (bytes < 1024)
        return QStringLiteral("%1 B").arg(bytes);
    static const char *const units[] = {"KB", "MB", "GB", "TB"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // The limit of 3 is the last index of units, so larger sizes stay in TB. For example, 1536
    // bytes give "1.5 KB", and 153600 give "150 KB" because values from 100 up drop the decimal.
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', value < 100 ? 1 : 0).arg(QLatin1String(units[unit]));
}

qreal ProfileViewModel::agentButtonWidth(int count, qreal available, qreal spacing)
{
    if (count <= 0)
        return 0;
    // Up to two buttons share the row: with 300 available and a spacing of 12, two get 144 each
    // before the limits. More than two take the fixed wide width. The cap to the available width
    // comes last, so it beats the minimum in a narrow window.
    const qreal width = count > 2 ? kWideAgentButtonWidth : (available - spacing) / count;
    return std::min(std::max(width, kMinAgentButtonWidth), available);
}

QString ProfileViewModel::themeModeName(int mode) const
{
    switch (mode) {
    case 1:
        return QStringLiteral("浅色模式");
    case 2:
        return QStringLiteral("深色模式");
    // Every mode other than 1 and 2 means following the system.
    default:
        return QStringLiteral("跟随系统");
    }
}

QString ProfileViewModel::agentId(int index) const
{
    return index >= 0 && index < m_agents.size() ? m_agents.at(index).id : QString();
}

QString ProfileViewModel::agentName(int index) const
{
    return index >= 0 && index < m_agents.size() ? m_agents.at(index).name : QString();
}

QString ProfileViewModel::agentIcon(int index) const
{
    return index >= 0 && index < m_agents.size() ? m_agents.at(index).icon.trimmed() : QString();
}

// Falls back to the first agent when the stored id is not in the list, so a non-empty list has one
// marked. The stored id itself is left unchanged.
QString ProfileViewModel::markedAgentId() const
{
    for (const CommonAgent &agent : m_agents) {
        if (agent.id == m_selectedAgentId)
            return agent.id;
    }
    return m_agents.isEmpty() ? QString() : m_agents.first().id;
}

AppUpdateViewModel *ProfileViewModel::updateViewModel()
{
    if (!m_updateViewModel) {
        // The repository is resolved once and kept in m_deps. Services set after this point do not
        // change the one in use.
        if (!m_deps.updateRepository && m_services)
            m_deps.updateRepository = m_services->appUpdateRepository();
        m_updateViewModel = new AppUpdateViewModel(m_deps.updateRepository, this);
        connect(m_updateViewModel, &AppUpdateViewModel::changed, this, &ProfileViewModel::updateChanged);
    }
    return m_updateViewModel;
}

QString ProfileViewModel::versionLabel() const
{
    return m_updateViewModel ? m_updateViewModel->versionLabel() : AppUpdateViewModel::kReadingLabel;
}

bool ProfileViewModel::checkingUpdate() const
{
    return m_updateViewModel && m_updateViewModel->isChecking();
}

AppUpdateDialogViewModel *ProfileViewModel::updateDialog() const
{
    return m_updateDialog;
}

SaveFileDialogService *ProfileViewModel::saveDialog() const
{
    return m_saveDialog;
}

void ProfileViewModel::setSaveDialog(SaveFileDialogService *dialog)
{
    if (m_saveDialog == dialog)
        return;
    m_saveDialog = dialog;
    emit saveDialogChanged();
}

void ProfileViewModel::startInitialLoad()
{
    if (m_initialLoadStarted)
        return;
    m_initialLoadStarted = true;
    launchTask(runInitialLoad(), QStringLiteral("profile initial load"));
}

QCoro::Task<void> ProfileViewModel::runInitialLoad()
{
    const auto self = LatestRequest::ownerGuard(this);
    // The consent is read before the first wait, so the page does not wait for the version label
    // to show it.
    m_privacyAccepted = UserAgreementStore::isAgreementAccepted(true);
    emit privacyAcceptedChanged();
    AppUpdateViewModel *update = updateViewModel();
    QCoro::Task<void> reading = update->loadCurrentVersionLabel();
    co_await std::move(reading);
    // The page may have been destroyed during the wait, and refreshCacheSize() is a member call.
    if (!self)
        co_return;
    QCoro::Task<void> sizing = refreshCacheSize();
    co_await std::move(sizing);
}

QCoro::Task<void> ProfileViewModel::refreshCacheSize()
{
    const auto self = LatestRequest::ownerGuard(this);
    QString text;
    try {
        // The function is copied into the coroutine frame so that its captures outlive the
        // suspension, even if m_deps changes meanwhile.
        const auto measure = m_deps.cacheBytes;
        QCoro::Task<qint64> measuring = measure();
        const qint64 bytes = co_await std::move(measuring);
        text = formatCacheSize(bytes);
    } catch (...) {
        // A failed measurement is shown as "0 B" and not passed on, so callers need not handle it.
        text = formatCacheSize(0);
    }
    if (!self)
        co_return;
    m_cacheSizeText = text;
    emit cacheChanged();
}

void ProfileViewModel::selectAgent(const QString &id)
{
    launchTask(runSelectAgent(id), QStringLiteral("agent switch"));
}

QCoro::Task<void> ProfileViewModel::runSelectAgent(QString id)
{
    if (id == m_selectedAgentId)
        co_return;
    const auto self = LatestRequest::ownerGuard(this);
    // The mark moves before the id is stored, so the page reacts at once. agentChosen follows only
    // after the storing has ended without an exception.
    m_selectedAgentId = id;
    emit selectedAgentIdChanged();
    const auto store = m_deps.updateAgentId;
    QCoro::Task<void> storing = store(id);
    co_await std::move(storing);
    if (self)
        emit agentChosen();
}

void ProfileViewModel::clearCache()
{
    launchTask(runClearCache(), QStringLiteral("cache clearing"));
}

QCoro::Task<void> ProfileViewModel::runClearCache()
{
    // The flag is set before the first wait, so a second request during a running one ends here.
    if (m_clearingCache)
        co_return;
    const auto self = LatestRequest::ownerGuard(this);
    m_clearingCache = true;
    emit cacheChanged();
    bool cleared = false;
    try {
        const auto clear = m_deps.clearCache;
        QCoro::Task<void> clearing = clear();
        co_await std::move(clearing);
        if (self) {
            QCoro::Task<void> sizing = refreshCacheSize();
            co_await std::move(sizing);
            // Reached only if clearing did not throw. A failed measurement does not prevent it,
            // since refreshCacheSize() handles that itself.
            cleared = true;
        }
    } catch (...) {
    }
    if (!self)
        co_return;
    if (cleared)
        AppToast::success(kCacheClearedToast);
    else
        AppToast::error(kCacheClearFailedToast);
    // Reached after success and failure alike because exceptions are caught above; otherwise a
    // failed run would block later ones.
    m_clearingCache = false;
    emit cacheChanged();
}

void ProfileViewModel::checkForUpdates()
{
    launchTask(runCheckForUpdates(), QStringLiteral("update check"));
}

QCoro::Task<void> ProfileViewModel::runCheckForUpdates()
{
    const auto self = LatestRequest::ownerGuard(this);
    AppUpdateViewModel *update = updateViewModel();
    QCoro::Task<std::optional<AppUpdateInfo>> checking = update->checkForUpdates();
    const std::optional<AppUpdateInfo> info = co_await std::move(checking);
    if (!self)
        co_return;
    // No result means the check failed. The view model's own message is preferred, with a general
    // one when it is empty.
    if (!info) {
        const QString error = update->errorText();
        AppToast::error(error.isEmpty() ? AppUpdateViewModel::kCheckFailedMessage : error);
        co_return;
    }
    showUpdateDialog(*info);
}

void ProfileViewModel::showUpdateDialog(const AppUpdateInfo &info)
{
    // One dialog at a time: a second check finishing while it is open changes nothing.
    if (m_updateDialog)
        return;
    // Already resolved when coming from runCheckForUpdates(), which calls updateViewModel() first.
    std::shared_ptr<AppUpdateRepository> repository = m_deps.updateRepository;
    std::shared_ptr<AppUpdateExecutor> executor;
    if (m_deps.executorFactory) {
        executor = m_deps.executorFactory(repository);
    } else {
        WindowsAppUpdateDownloaderIo::Dependencies io;
        // Takes the save dialog set at this moment; a later setSaveDialog() does not reach an open
        // update dialog.
        io.saveDialog = m_saveDialog.data();
        io.reveal = std::make_shared<DBusFileReveal>();
        executor = std::make_shared<AppUpdateExecutor>(repository, createAndroidAppUpdateInstaller(),
                                                       createWindowsAppUpdateDownloader(io));
    }
    AppUpdateDialogViewModel::Dependencies dialogDeps;
    dialogDeps.executor = std::move(executor);
    // Forced exit is not offered from here: the user came to look.
    m_updateDialog = new AppUpdateDialogViewModel(info, false, std::move(dialogDeps), this);
    // The dialog is the sender of this signal, so it must not be deleted directly in the handler.
    // The pointer is cleared right away, which lets a new dialog open before the old one is really
    // gone.
    connect(m_updateDialog, &AppUpdateDialogViewModel::closed, this, [this] {
        if (m_updateDialog)
            m_updateDialog->deleteLater();
        m_updateDialog = nullptr;
        emit updateDialogChanged();
    });
    emit updateDialogChanged();
}

void ProfileViewModel::acceptPrivacy()
{
    // The store is written on each call; the cached flag only decides whether the change is
    // signalled.
    UserAgreementStore::setAgreementAccepted(true);
    if (!m_privacyAccepted) {
        m_privacyAccepted = true;
        emit privacyAcceptedChanged();
    }
}

void ProfileViewModel::revokePrivacy()
{
    UserAgreementStore::setAgreementAccepted(false);
    if (m_privacyAccepted) {
        m_privacyAccepted = false;
        emit privacyAcceptedChanged();
    }
    // Sent even when the flag was already false, so listeners can act on each revocation.
    emit privacyRevoked();
}

} // namespace tvr
