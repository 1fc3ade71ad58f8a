#pragma once

#include "common/json.h"
#include "domain/models/push_envelope.h"
#include "domain/services/push_sdk.h"

#include <QCoroTask>
#include <QList>

#include <functional>
#include <memory>

namespace tvr {

// The process-wide push wrapper over the platform's push SDK.
class JPushService final
{
public:
    using OpenHandler = std::function<QCoro::Task<void>(JPushNotificationPayload)>;

    static JPushService &instance();

    // Replaces the SDK (tests); the service takes ownership.
    void setSdk(std::unique_ptr<PushSdk> sdk);
    PushSdk &sdk() { return *m_sdk; }

    void setOpenHandler(OpenHandler handler);
    bool hasOpenHandler() const { return bool(m_handler); }

    // An open reported by the SDK: held until the first flush, then handed on at once.
    void notificationOpened(const JPushNotificationPayload &payload);
    QCoro::Task<void> flushPendingNotificationOpen();
    int pendingOpenCount() const { return int(m_pending.size()); }

    void init();
    bool isInitialized() const { return m_initialized; }

    QCoro::Task<void> syncAliasFromUserProfile(Json profile);
    QCoro::Task<void> clearUserAlias();
    QString currentAlias() const { return m_alias; }

    // The system notification state (nothing when unknown) and its settings page.
    QCoro::Task<std::optional<bool>> getNotificationEnabled();
    QCoro::Task<bool> openNotificationSettings();

private:
    JPushService();

    std::unique_ptr<PushSdk> m_sdk;
    OpenHandler m_handler;
    QList<JPushNotificationPayload> m_pending;
    bool m_flushed = false;
    bool m_initialized = false;
    QString m_alias;
};

} // namespace tvr
