#include "common/jpush_service.h"

#include "common/auth_manager.h"
#include "platform/desktop_push_sdk.h"

#include <QDateTime>
#include <QDebug>

namespace tvr {

namespace {
QString stamp()
{
    return QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
}

void log(const QString &message)
{
    qDebug().noquote() << QStringLiteral("[JPushDebug][%1] %2").arg(stamp(), message);
}
} // namespace

JPushService::JPushService()
    : m_sdk(std::make_unique<DesktopPushSdk>())
{
}

JPushService &JPushService::instance()
{
    static JPushService service;
    return service;
}

void JPushService::setSdk(std::unique_ptr<PushSdk> sdk)
{
    m_sdk = std::move(sdk);
}

void JPushService::setOpenHandler(OpenHandler handler)
{
    m_handler = std::move(handler);
}

void JPushService::notificationOpened(const JPushNotificationPayload &payload)
{
    if (m_flushed && m_handler) {
        m_handler(payload);
        return;
    }
    m_pending.append(payload);
}

QCoro::Task<void> JPushService::flushPendingNotificationOpen()
{
    if (!m_handler)
        co_return;
    m_flushed = true;
    while (!m_pending.isEmpty()) {
        const auto payload = m_pending.takeFirst();
        log(QStringLiteral("flushing pending notification open -> ") + payload.summary());
        co_await m_handler(payload);
    }
}

void JPushService::init()
{
    if (m_initialized)
        return;
    m_initialized = true;
    m_sdk->initialize();
}

QCoro::Task<void> JPushService::syncAliasFromUserProfile(Json profile)
{
    const QString userId = AuthManager::aliasUserIdFromProfile(profile);
    if (userId.isEmpty()) {
        log(QStringLiteral("setAlias skipped: user id is missing from profile"));
        co_return;
    }
    const QString trimmed = userId.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null")) {
        co_await clearUserAlias();
        co_return;
    }
    m_alias = trimmed + QStringLiteral("_v4");
    co_await m_sdk->setAlias(m_alias);
}

QCoro::Task<void> JPushService::clearUserAlias()
{
    m_alias.clear();
    // The SDK layer bounds its own call (three seconds at most).
    // Named first: g++ 12 leaks this frame when the result of a co_await is
    // used inside a larger expression.
    const bool deleted = co_await m_sdk->deleteAlias();
    if (!deleted)
        log(QStringLiteral("deleteAlias failed"));
}

} // namespace tvr

namespace tvr {

QCoro::Task<std::optional<bool>> JPushService::getNotificationEnabled()
{
    QCoro::Task<std::optional<bool>> asking = m_sdk->notificationEnabled();
    const std::optional<bool> enabled = co_await std::move(asking);
    co_return enabled;
}

QCoro::Task<bool> JPushService::openNotificationSettings()
{
    QCoro::Task<bool> opening = m_sdk->openNotificationSettings();
    const bool opened = co_await std::move(opening);
    co_return opened;
}

} // namespace tvr
