/*
 * Passes notification opens from the push SDK to the application's handler, and turns a user id
 * into an alias registered with that SDK. Opens queue in m_pending until a handler is set and
 * flushPendingNotificationOpen() has run. An alias is first recorded in m_desiredAlias and reaches
 * m_appliedAlias once the SDK confirms it; one bound before init() is kept, with
 * m_aliasSyncPending set, and init() applies it.
 */
#include "common/jpush_service.h"

#include "common/task_launcher.h"
#include "platform/desktop_push_sdk.h"

#include <QDateTime>
#include <QDebug>

namespace tvr {

namespace {
// Null, objects and arrays come back from jsonText() as empty text, so they fall through to the
// next key just as blank strings do. A number counts as an id, 0 included: it gives "0".
QString profileUserId(const Json &map)
{
    if (!map.is_object())
        return {};
    for (const char *key : {"uid", "user_id", "userId", "userID", "id"}) {
        const auto it = map.find(key);
        if (it == map.end())
            continue;
        const QString text = jsonText(*it).trimmed();
        if (!text.isEmpty() && text != QLatin1String("null"))
            return text;
    }
    return {};
}
} // namespace

JPushService::JPushService()
{
    // Installed here so that m_sdk is set before instance() hands the service out.
    setSdk(std::make_unique<DesktopPushSdk>());
}

JPushService &JPushService::instance()
{
    static JPushService service;
    return service;
}

// The pointer must not be null, since the listener is registered on it at once. Initialization,
// alias state and queued opens carry over unchanged to the new SDK.
void JPushService::setSdk(std::unique_ptr<PushSdk> sdk)
{
    m_sdk = std::move(sdk);
    m_sdk->setOpenListener([this](const JPushNotificationPayload &payload) { notificationOpened(payload); });
}

void JPushService::log(const QString &message) const
{
    // Both values go in with one arg() call, so a "%1" inside the message stays plain text.
    const QString line = QStringLiteral("[JPushDebug][%1] %2")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODateWithMs), message);
    if (m_logSink)
        m_logSink(line);
    else
        qDebug().noquote() << line;
}

void JPushService::setOpenHandler(OpenHandler handler)
{
    m_handler = std::move(handler);
}

void JPushService::notificationOpened(const JPushNotificationPayload &payload)
{
    // Opens before start-up readiness wait for its flush, so none reaches the
    // coordinator before the application can act on it.
    if (m_flushed && m_handler) {
        // The handler's task is not awaited here, so opens that arrive close together can overlap
        // in the handler.
        m_handler(payload);
        return;
    }
    m_pending.append(payload);
}

QCoro::Task<void> JPushService::flushPendingNotificationOpen()
{
    // Without a handler the queue and m_flushed stay as they are, so a flush after
    // setOpenHandler() still delivers everything.
    if (!m_handler)
        co_return;
    // Set before the first await: an open that arrives while the handler is suspended goes
    // straight to the handler and may overtake those still queued.
    m_flushed = true;
    while (!m_pending.isEmpty()) {
        // Taken off the queue before the await, so a second flush running meanwhile cannot deliver
        // the same open again.
        const auto payload = m_pending.takeFirst();
        log(QStringLiteral("flushing pending notification open -> ") + payload.summary());
        co_await m_handler(payload);
    }
}

void JPushService::init()
{
    if (m_initialized) {
        log(QStringLiteral("init skipped: service already initialized"));
        return;
    }
    // Set even where the platform turns out to be unsupported, so isInitialized() tells that
    // init() ran, not that the SDK did.
    m_initialized = true;
    if (const QString platform = m_sdk->unsupportedPlatform(); !platform.isEmpty()) {
        log(QStringLiteral("init skipped: JPush is not supported on ") + platform);
        return;
    }
    m_sdk->initialize();
    if (m_aliasSyncPending)
        launchTask(applyDesiredAlias(), QStringLiteral("push alias"));
}

// For {"uid": " ", "user": {"id": 42}} the blank "uid" is passed over, no other top-level key
// matches, and the nested "user" gives "42".
QString JPushService::userIdFromProfile(const Json &profile)
{
    if (const QString id = profileUserId(profile); !id.isEmpty())
        return id;
    for (const char *nested : {"user", "profile"}) {
        if (!profile.is_object())
            break;
        const auto it = profile.find(nested);
        if (it == profile.end())
            continue;
        if (const QString id = profileUserId(*it); !id.isEmpty())
            return id;
    }
    return {};
}

std::optional<QString> JPushService::buildAliasForUserId(const QString &userId)
{
    const QString trimmed = userId.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null"))
        return std::nullopt;
    return trimmed + QStringLiteral("_v4");
}

QCoro::Task<void> JPushService::syncAliasFromUserProfile(Json profile)
{
    const QString userId = userIdFromProfile(profile);
    if (userId.isEmpty()) {
        // A profile without an id leaves the current alias alone, whereas a blank id passed to
        // bindUserAlias() clears it.
        log(QStringLiteral("setAlias skipped: user id is missing from profile"));
        co_return;
    }
    co_await bindUserAlias(userId);
}

QCoro::Task<void> JPushService::bindUserAlias(QString userId)
{
    const std::optional<QString> alias = buildAliasForUserId(userId);
    if (!alias) {
        co_await clearUserAlias();
        co_return;
    }
    // Recorded before the platform and init checks, so currentAlias() reports the wanted alias
    // even when nothing has been sent to the SDK.
    m_desiredAlias = alias;
    m_aliasSyncPending = true;
    if (const QString platform = m_sdk->unsupportedPlatform(); !platform.isEmpty()) {
        log(QStringLiteral("setAlias skipped: JPush is not supported on ") + platform);
        co_return;
    }
    if (m_initialized)
        co_await applyDesiredAlias();
}

QCoro::Task<void> JPushService::applyDesiredAlias()
{
    // A copy, because m_desiredAlias can change while the SDK call is suspended.
    const std::optional<QString> alias = m_desiredAlias;
    if (!alias)
        co_return;
    QCoro::Task<bool> setting = m_sdk->setAlias(*alias);
    const bool applied = co_await std::move(setting);
    // The result counts only if the same alias is still wanted. If "7_v4" is being set and user 8
    // is bound meanwhile, the late success for "7_v4" is not recorded and the sync stays pending
    // for "8_v4".
    if (applied && m_desiredAlias == alias) {
        m_appliedAlias = alias;
        m_aliasSyncPending = false;
    }
}

QCoro::Task<void> JPushService::clearUserAlias()
{
    m_desiredAlias.reset();
    m_aliasSyncPending = true;
    if (const QString platform = m_sdk->unsupportedPlatform(); !platform.isEmpty()) {
        log(QStringLiteral("deleteAlias skipped: JPush is not supported on ") + platform);
        co_return;
    }
    if (!m_initialized) {
        log(QStringLiteral("deleteAlias pending until init"));
        co_return;
    }
    // The SDK layer bounds its own call (three seconds at most).
    QCoro::Task<bool> deleting = m_sdk->deleteAlias();
    const bool deleted = co_await std::move(deleting);
    if (deleted) {
        // A failed delete keeps m_appliedAlias, the last alias the SDK confirmed.
        m_appliedAlias.reset();
        log(QStringLiteral("deleteAlias success -> true"));
    } else {
        log(QStringLiteral("deleteAlias failed -> false"));
    }
}

// An empty result covers both an unsupported platform and an SDK that cannot tell, so callers must
// not read it as disabled.
QCoro::Task<std::optional<bool>> JPushService::getNotificationEnabled()
{
    if (const QString platform = m_sdk->unsupportedPlatform(); !platform.isEmpty()) {
        log(QStringLiteral("getNotificationEnabled skipped: unsupported platform ") + platform);
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<bool>> asking = m_sdk->notificationEnabled();
    const std::optional<bool> enabled = co_await std::move(asking);
    co_return enabled;
}

QCoro::Task<bool> JPushService::openNotificationSettings()
{
    if (const QString platform = m_sdk->unsupportedPlatform(); !platform.isEmpty()) {
        log(QStringLiteral("openNotificationSettings skipped: unsupported platform ") + platform);
        co_return false;
    }
    QCoro::Task<bool> opening = m_sdk->openNotificationSettings();
    const bool opened = co_await std::move(opening);
    co_return opened;
}

} // namespace tvr
