#pragma once

#include "common/json.h"
#include "domain/models/push_envelope.h"
#include "domain/services/push_sdk.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

namespace tvr {

// The process-wide push wrapper over the platform's push SDK. Where the SDK
// cannot run, every operation that would reach it writes one log line instead.
class JPushService final
{
public:
    using OpenHandler = std::function<QCoro::Task<void>(JPushNotificationPayload)>;
    using LogSink = std::function<void(const QString &)>;

    static JPushService &instance();

    // Replaces the SDK (tests); the service takes ownership.
    void setSdk(std::unique_ptr<PushSdk> sdk);
    PushSdk &sdk() { return *m_sdk; }
    // Where the "[JPushDebug][time] " lines go; the debug console when empty.
    void setLogSink(LogSink sink) { m_logSink = std::move(sink); }

    void setOpenHandler(OpenHandler handler);
    bool hasOpenHandler() const { return bool(m_handler); }

    // An open reported by the SDK: held until the first flush, then handed on at once.
    void notificationOpened(const JPushNotificationPayload &payload);
    QCoro::Task<void> flushPendingNotificationOpen();
    int pendingOpenCount() const { return int(m_pending.size()); }

    void init();
    bool isInitialized() const { return m_initialized; }

    // The first of "uid", "user_id", "userId", "userID", "id" that is neither
    // blank nor "null", in the profile, then its "user", then its "profile" object.
    static QString userIdFromProfile(const Json &profile);
    // The trimmed id + "_v4"; nothing for a blank id or "null".
    static std::optional<QString> buildAliasForUserId(const QString &userId);

    QCoro::Task<void> syncAliasFromUserProfile(Json profile);
    QCoro::Task<void> bindUserAlias(QString userId);
    QCoro::Task<void> clearUserAlias();
    QString currentAlias() const { return m_desiredAlias.value_or(QString()); }
    const std::optional<QString> &desiredAlias() const { return m_desiredAlias; }
    const std::optional<QString> &appliedAlias() const { return m_appliedAlias; }
    bool isAliasSyncPending() const { return m_aliasSyncPending; }

    // The system notification state (nothing when unknown) and its settings page.
    QCoro::Task<std::optional<bool>> getNotificationEnabled();
    QCoro::Task<bool> openNotificationSettings();

private:
    JPushService();
    void log(const QString &message) const;
    QCoro::Task<void> applyDesiredAlias();

    std::unique_ptr<PushSdk> m_sdk;
    LogSink m_logSink;
    OpenHandler m_handler;
    QList<JPushNotificationPayload> m_pending;
    bool m_flushed = false;
    bool m_initialized = false;
    std::optional<QString> m_desiredAlias;
    std::optional<QString> m_appliedAlias;
    bool m_aliasSyncPending = false;
};

} // namespace tvr
