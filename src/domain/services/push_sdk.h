#pragma once

#include "domain/models/push_envelope.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace tvr {

// What the client needs of a push-notification SDK.
class PushSdk
{
public:
    using OpenListener = std::function<void(const JPushNotificationPayload &)>;

    virtual ~PushSdk() = default;

    // The platform's name where the SDK cannot run there (the wrapper then
    // only logs); empty where it works.
    virtual QString unsupportedPlatform() const { return {}; }
    // Where the SDK reports notification opens.
    virtual void setOpenListener(OpenListener listener) { Q_UNUSED(listener); }

    virtual void initialize() = 0;
    virtual QCoro::Task<bool> setAlias(QString alias) = 0;
    virtual QCoro::Task<bool> deleteAlias() = 0;
    // Whether the system lets the app post notifications; nothing when the
    // platform cannot tell.
    virtual QCoro::Task<std::optional<bool>> notificationEnabled() = 0;
    // Opens the system's notification settings; false when they could not be opened.
    virtual QCoro::Task<bool> openNotificationSettings() = 0;
};

} // namespace tvr
