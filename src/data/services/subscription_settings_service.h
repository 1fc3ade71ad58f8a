#pragma once

#include "common/http_utils.h"
#include "data/services/envelope_request.h"
#include "domain/models/subscription_settings.h"

#include <QCoroTask>

namespace tvr {

// The subscription endpoints. Every call yields the whole envelope, an object;
// a reply of any other shape becomes a failure with kBadEnvelopeMessage.
class SubscriptionSettingsService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kSettingsPath = QStringLiteral("/api/v2/subscription-settings");
    static inline const QString kPushPath = QStringLiteral("/api/v2/subscription-settings/push");
    static inline const QString kSavePath = QStringLiteral("/api/v2/subscription-settings/save");

    explicit SubscriptionSettingsService(RequestFunction request = apiRequestFunction());

    QCoro::Task<HttpResult> fetchSettings();
    // A GET, unlike the others.
    QCoro::Task<HttpResult> fetchPushEnabled();
    QCoro::Task<HttpResult> savePushEnabled(bool enabled);
    QCoro::Task<HttpResult> saveSetting(QString itemId, bool enabled);
    QCoro::Task<HttpResult> saveSettings(QList<SubscriptionSettingUpdate> updates);

private:
    QCoro::Task<HttpResult> execute(Json params, QString path, QString method = QStringLiteral("post"));

    RequestFunction m_request;
};

} // namespace tvr
