#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>

namespace tvr {

// What the client needs of a push-notification SDK.
class PushSdk
{
public:
    virtual ~PushSdk() = default;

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
