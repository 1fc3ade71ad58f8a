#pragma once

#include "common/http_utils.h"
#include "domain/models/subscription_settings.h"

#include <QCoroTask>

namespace tvr {

// The subscription endpoints. Every call returns the whole envelope, an
// object; anything else fails with SubscriptionSettingsServiceException.
class SubscriptionSettingsService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kSettingsPath = QStringLiteral("/api/v2/subscription-settings");
    static inline const QString kPushPath = QStringLiteral("/api/v2/subscription-settings/push");
    static inline const QString kSavePath = QStringLiteral("/api/v2/subscription-settings/save");

    explicit SubscriptionSettingsService(RequestFunction request = apiRequestFunction());

    QCoro::Task<Json> fetchSettings();
    // A GET, unlike the others.
    QCoro::Task<Json> fetchPushEnabled();
    QCoro::Task<Json> savePushEnabled(bool enabled);
    QCoro::Task<Json> saveSetting(QString itemId, bool enabled);
    QCoro::Task<Json> saveSettings(QList<SubscriptionSettingUpdate> updates);

private:
    QCoro::Task<Json> execute(Json params, QString path, QString method = QStringLiteral("post"));

    RequestFunction m_request;
};

} // namespace tvr
