#pragma once

#include "domain/models/subscription_settings.h"

#include <QCoroTask>

namespace tvr {

// The user's subscription catalogue and master push flag. Every operation
// fails with SubscriptionSettingsException (a service format failure passes
// through unchanged).
class SubscriptionSettingsRepository
{
public:
    virtual ~SubscriptionSettingsRepository() = default;

    virtual QCoro::Task<SubscriptionSettings> fetchSettings() = 0;
    virtual QCoro::Task<bool> fetchPushEnabled() = 0;
    virtual QCoro::Task<void> savePushEnabled(bool enabled) = 0;
    virtual QCoro::Task<void> saveSetting(QString itemId, bool enabled) = 0;
    virtual QCoro::Task<void> saveSettings(QList<SubscriptionSettingUpdate> updates) = 0;
};

} // namespace tvr
