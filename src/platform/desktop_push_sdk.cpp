/*
 * Feeds notification opens into the push wrapper on desktop, where the alias and settings calls
 * answer false. A file is read, parsed into an envelope and turned into a payload, which goes to
 * the process's desktop SDK and from there to the registered listener.
 */
#include "platform/desktop_push_sdk.h"

#include "common/jpush_service.h"

#include <QDebug>
#include <QFile>

namespace tvr {

// Fixed at compile time; a system that is neither Windows nor macOS counts as "linux".
QString DesktopPushSdk::platformName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("windows");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("macos");
#else
    return QStringLiteral("linux");
#endif
}

void DesktopPushSdk::deliverNotificationOpen(const JPushNotificationPayload &payload)
{
    // Without a listener the open is dropped, not kept for later, so the listener has to be set
    // first.
    if (m_listener)
        m_listener(payload);
}

std::optional<JPushNotificationPayload> DesktopPushSdk::readNotificationOpenFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<Json> json = parseJson(QString::fromUtf8(file.readAll()));
    // An array such as [1] parses but is refused; an object goes on with no check of its fields
    // here.
    if (!json || !json->is_object())
        return std::nullopt;
    const RawPushEnvelope envelope = RawPushEnvelope::fromJson(*json);
    return JPushNotificationPayload{envelope.source, envelope.messageId, envelope.title, envelope.body,
                                    envelope.businessData};
}

void DesktopPushSdk::deliverNotificationOpenFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        const std::optional<JPushNotificationPayload> payload = readNotificationOpenFile(path);
        if (!payload) {
            qWarning().noquote() << "[PushNavigation] push open file not readable:" << path;
            continue;
        }
        deliverToProcess(*payload);
    }
}

void DesktopPushSdk::deliverToProcess(const JPushNotificationPayload &payload)
{
    // With another SDK installed there is no desktop listener to go through, so the wrapper is
    // told directly.
    if (auto *sdk = dynamic_cast<DesktopPushSdk *>(&JPushService::instance().sdk()))
        sdk->deliverNotificationOpen(payload);
    else
        JPushService::instance().notificationOpened(payload);
}

// The wrapper never reaches these on an unsupported platform; they answer as
// a platform without push would.
QCoro::Task<bool> DesktopPushSdk::setAlias(QString)
{
    co_return false;
}

QCoro::Task<bool> DesktopPushSdk::deleteAlias()
{
    co_return false;
}

QCoro::Task<std::optional<bool>> DesktopPushSdk::notificationEnabled()
{
    co_return std::nullopt;
}

QCoro::Task<bool> DesktopPushSdk::openNotificationSettings()
{
    co_return false;
}

} // namespace tvr
