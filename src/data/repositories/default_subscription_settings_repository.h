#pragma once

#include "data/repositories/subscription_settings_repository.h"
#include "data/services/subscription_settings_service.h"

#include <memory>

namespace tvr {

// The repository over the subscription endpoints: a numeric success rule (the
// text "1" is no success), the push flag read from its own reply, and a save
// confirmed only when the reply names exactly the items sent, in their states.
class DefaultSubscriptionSettingsRepository final : public SubscriptionSettingsRepository
{
public:
    static inline const QString kLoadFailed = QStringLiteral("订阅设置加载失败");
    static inline const QString kPushLoadFailed = QStringLiteral("订阅推送设置加载失败");
    static inline const QString kPushSaveFailed = QStringLiteral("订阅推送设置保存失败");
    static inline const QString kSaveFailed = QStringLiteral("订阅设置保存失败");

    explicit DefaultSubscriptionSettingsRepository(std::shared_ptr<SubscriptionSettingsService> service);

    QCoro::Task<SubscriptionSettings> fetchSettings() override;
    QCoro::Task<bool> fetchPushEnabled() override;
    QCoro::Task<void> savePushEnabled(bool enabled) override;
    QCoro::Task<void> saveSetting(QString itemId, bool enabled) override;
    QCoro::Task<void> saveSettings(QList<SubscriptionSettingUpdate> updates) override;

    // 1 under "state", "status" or "code", or 200 under "code", as numbers.
    static bool isSuccess(const Json &envelope);

private:
    std::shared_ptr<SubscriptionSettingsService> m_service;
};

} // namespace tvr
