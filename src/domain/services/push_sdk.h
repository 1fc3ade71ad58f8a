#pragma once

#include <QCoroTask>
#include <QString>

namespace tvr {

// What the client needs of a push-notification SDK.
class PushSdk
{
public:
    virtual ~PushSdk() = default;

    virtual void initialize() = 0;
    virtual QCoro::Task<bool> setAlias(QString alias) = 0;
    virtual QCoro::Task<bool> deleteAlias() = 0;
    virtual bool notificationsEnabled() const = 0;
    virtual void openNotificationSettings() = 0;
};

} // namespace tvr
