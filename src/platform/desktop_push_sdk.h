#pragma once

#include "domain/services/push_sdk.h"

namespace tvr {

// Desktop has no push channel: every operation only records and logs.
class DesktopPushSdk final : public PushSdk
{
public:
    void initialize() override;
    QCoro::Task<bool> setAlias(QString alias) override;
    QCoro::Task<bool> deleteAlias() override;
    QCoro::Task<std::optional<bool>> notificationEnabled() override;
    QCoro::Task<bool> openNotificationSettings() override;

    QString alias() const { return m_alias; }

private:
    QString m_alias;
};

} // namespace tvr
