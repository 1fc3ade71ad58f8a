/*
 * Decides after login whether to show the subscription prompt. start, a new session object or a
 * login schedules a check; maybeShowPrompt then looks up when this owner was last prompted, asks
 * the server for the push flag if this would be a repeat, and shows the prompt when it is due.
 * Owners are told apart by digest, both in the stored keys and in m_handledOwnerDigest, which
 * stops repeated checks for the same owner until logout.
 */
#include "views_models/startup/startup_subscription_prompt_controller.h"

#include "app/app_services.h"
#include "common/latest_request.h"
#include "common/preferences.h"
#include "common/task_launcher.h"
#include "data/repositories/subscription_settings_repository.h"
#include "navigation/app_session_controller.h"
#include "state/session_profile.h"

#include <QCryptographicHash>
#include <QDateTime>

#include <optional>

namespace tvr {

namespace {

// The stored prompt time: an integer, or true from an older build (taken as
// "now"); anything else counts as never prompted.
struct StoredPromptTime
{
    std::optional<qint64> time;
    bool legacyTrue = false;
};

// Spaces around the value are ignored. For example, " 1500 " gives the time 1500, "true" sets
// legacyTrue with no time, and "1.5" gives neither.
StoredPromptTime readPromptTime(const QString &key)
{
    StoredPromptTime stored;
    const std::optional<QString> text = Preferences::instance().string(key);
    if (!text)
        return stored;
    const QString value = text->trimmed();
    if (value == QLatin1String("true")) {
        stored.legacyTrue = true;
        return stored;
    }
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (ok)
        stored.time = n;
    return stored;
}

} // namespace

StartupSubscriptionPromptController::StartupSubscriptionPromptController(QObject *parent)
    : StartupSubscriptionPromptController(Dependencies{}, parent)
{
}

StartupSubscriptionPromptController::StartupSubscriptionPromptController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

StartupSubscriptionPromptController::~StartupSubscriptionPromptController() = default;

// Returns 32 hex characters, or an empty string for blank text, which maybeShowPrompt takes as no
// identity.
QString StartupSubscriptionPromptController::digest(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    return QString::fromLatin1(QCryptographicHash::hash(trimmed.toUtf8(), QCryptographicHash::Md5).toHex());
}

// The user id is preferred because it can stay the same when a new login brings another token. The
// prefixes keep a user id and a token with equal text apart.
QString StartupSubscriptionPromptController::ownerDigest(const Json &profile, const QString &token)
{
    const QString userId = SessionProfile::aliasUserId(profile);
    if (!userId.isEmpty())
        return digest(QStringLiteral("user:") + userId);
    return digest(QStringLiteral("token:") + token);
}

AppSessionController *StartupSubscriptionPromptController::session() const
{
    return m_session;
}

void StartupSubscriptionPromptController::setSession(AppSessionController *session)
{
    if (m_session == session)
        return;
    disconnect(m_sessionConnection);
    m_session = session;
    if (m_session)
        m_sessionConnection = connect(m_session, &AppSessionController::loggedInChanged, this,
                                      &StartupSubscriptionPromptController::handleSessionChanged);
    emit sessionChanged();
    scheduleCheck();
}

void StartupSubscriptionPromptController::setWindow(QObject *window)
{
    if (m_window == window)
        return;
    m_window = window;
    emit windowChanged();
}

AppServices *StartupSubscriptionPromptController::services() const
{
    return m_services;
}

void StartupSubscriptionPromptController::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

void StartupSubscriptionPromptController::start()
{
    if (m_started)
        return;
    // Checks asked for earlier, as by setSession, were ignored. The repository is picked only
    // here, so services have to be set before start unless a factory is given; without a
    // repository, a repeat prompt is not shown.
    m_started = true;
    if (m_deps.repositoryFactory)
        m_repository = m_deps.repositoryFactory();
    else if (m_services)
        m_repository = m_services->subscriptionSettingsRepository();
    scheduleCheck();
}

void StartupSubscriptionPromptController::scheduleCheck()
{
    // Several requests made before the callback runs collapse into one check.
    if (!m_started || m_checkScheduled)
        return;
    m_checkScheduled = true;
    const FrameScheduler schedule = m_deps.frameScheduler ? m_deps.frameScheduler : windowFrameScheduler(m_window, this);
    // The callback may run after this object is gone, hence the guarded pointer.
    QPointer<StartupSubscriptionPromptController> self(this);
    schedule([self] {
        if (!self)
            return;
        self->m_checkScheduled = false;
        launchTask(self->maybeShowPrompt(), QStringLiteral("subscription prompt check"));
    });
}

qint64 StartupSubscriptionPromptController::now() const
{
    return m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

const SessionProfile *StartupSubscriptionPromptController::sessionProfile() const
{
    if (m_deps.sessionProfile)
        return m_deps.sessionProfile;
    return m_services ? m_services->sessionProfile() : nullptr;
}

QString StartupSubscriptionPromptController::sessionToken() const
{
    const SessionProfile *profile = sessionProfile();
    return profile ? profile->token() : QString();
}

// Both the token and its secret are held.
bool StartupSubscriptionPromptController::hasSessionCredentials() const
{
    const SessionProfile *profile = sessionProfile();
    return profile && profile->isLoggedIn();
}

// Being logged in is not enough: the user may log out and in again during the server request, so
// the token has to match the one the check began with.
bool StartupSubscriptionPromptController::isCurrentSession(const QString &tokenDigest) const
{
    return m_session && m_session->isLoggedIn() && digest(sessionToken()) == tokenDigest;
}

void StartupSubscriptionPromptController::finishCheckAndRetry()
{
    // Comes first, as maybeShowPrompt returns at once while a check is marked as running.
    setChecking(false);
    if (m_session && m_session->isLoggedIn() && hasSessionCredentials())
        scheduleCheck();
}

void StartupSubscriptionPromptController::markHandled(const QString &ownerDigest)
{
    setChecking(false);
    m_handledOwnerDigest = ownerDigest;
}

QCoro::Task<void> StartupSubscriptionPromptController::maybeShowPrompt()
{
    if (m_checking || m_promptVisible || !m_session || !m_session->isLoggedIn())
        co_return;
    if (!hasSessionCredentials())
        co_return;
    const QString token = sessionToken();
    const QString tokenDigest = digest(token);
    const QString ownerDigest = StartupSubscriptionPromptController::ownerDigest(sessionProfile()->userProfile(), token);
    // The token digest needs its own test: the "token:" prefix makes the owner digest non-empty
    // even for an empty token.
    if (tokenDigest.isEmpty() || ownerDigest.isEmpty() || ownerDigest == m_handledOwnerDigest)
        co_return;

    // From here on, each return with this object still alive goes through markHandled or
    // finishCheckAndRetry; otherwise m_checking would stay true and block later checks.
    setChecking(true);
    const QString key = promptKey(ownerDigest);
    const QString legacyKey = promptKey(tokenDigest);
    const qint64 nowMs = now();

    Preferences &preferences = Preferences::instance();
    // The owner key wins whenever it exists, even if its value is unreadable; the token key is
    // read only in its absence.
    const bool ownKeyStored = preferences.contains(key);
    const StoredPromptTime stored = readPromptTime(ownKeyStored ? key : legacyKey);
    std::optional<qint64> lastShown = stored.time;
    // An old true holds no time, so the wait starts now: nowMs - *lastShown is 0 at the test
    // below.
    if (stored.legacyTrue) {
        preferences.setInteger(key, nowMs);
        lastShown = nowMs;
    } else if (lastShown && !ownKeyStored) {
        // Carried over from the token key, which stays as it is.
        preferences.setInteger(key, *lastShown);
    }

    const bool due = !lastShown || nowMs - *lastShown >= kRepeatIntervalMs;
    if (!due) {
        if (isCurrentSession(tokenDigest))
            markHandled(ownerDigest);
        else
            finishCheckAndRetry();
        co_return;
    }

    // A first prompt asks no server; a repeat only while the flag is still off.
    if (lastShown) {
        const auto self = LatestRequest::ownerGuard(this);
        const std::shared_ptr<SubscriptionSettingsRepository> repository = m_repository;
        std::optional<bool> pushEnabled;
        try {
            if (repository) {
                QCoro::Task<bool> request = repository->fetchPushEnabled();
                pushEnabled = co_await std::move(request);
            }
        } catch (...) {
        }
        if (!self)
            co_return;
        // With no repository or a failed request the answer is unknown, so no prompt appears and
        // the stored time stays for a later check.
        if (!pushEnabled) {
            if (isCurrentSession(tokenDigest))
                markHandled(ownerDigest);
            else
                finishCheckAndRetry();
            co_return;
        }
        // The answer may belong to a session that has ended, so it is not applied to the new one.
        if (!isCurrentSession(tokenDigest)) {
            finishCheckAndRetry();
            co_return;
        }
        if (*pushEnabled) {
            markHandled(ownerDigest);
            co_return;
        }
    }

    if (!isCurrentSession(tokenDigest)) {
        finishCheckAndRetry();
        co_return;
    }
    // Stored when the prompt appears, not when it is closed, so later has nothing to write.
    preferences.setInteger(key, nowMs);
    markHandled(ownerDigest);
    setPromptVisible(true);
}

void StartupSubscriptionPromptController::handleSessionChanged()
{
    if (m_session && m_session->isLoggedIn()) {
        scheduleCheck();
        return;
    }
    // Logout forgets the handled owner, so the same user is checked again at the next login.
    m_handledOwnerDigest.clear();
    setPromptVisible(false);
}

void StartupSubscriptionPromptController::later()
{
    setPromptVisible(false);
}

void StartupSubscriptionPromptController::openSettings()
{
    if (!m_promptVisible)
        return;
    // Hiding the prompt before the signal makes a second tap stop at the check above, so the route
    // is requested once.
    setPromptVisible(false);
    emit routeRequested(kSettingsLocation);
}

void StartupSubscriptionPromptController::setChecking(bool checking)
{
    if (m_checking == checking)
        return;
    m_checking = checking;
    emit checkingChanged();
}

void StartupSubscriptionPromptController::setPromptVisible(bool visible)
{
    if (m_promptVisible == visible)
        return;
    m_promptVisible = visible;
    emit promptVisibleChanged();
}

} // namespace tvr
