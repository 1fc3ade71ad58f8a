#include "data/services/subscription_settings_service.h"

#include "common/http_result.h"
#include "data/services/subscription_settings_service_exception.h"

namespace tvr {

SubscriptionSettingsService::SubscriptionSettingsService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<Json> SubscriptionSettingsService::execute(Json params, QString path, QString method)
{
    HttpRequest outgoing;
    outgoing.url = std::move(path);
    outgoing.method = std::move(method);
    outgoing.params = std::move(params);
    outgoing.returnWhole = true;
    // Copied so the call survives its owner.
    const RequestFunction send = m_request;
    QCoro::Task<HttpResult> pending = send(std::move(outgoing));
    HttpResult result = co_await std::move(pending);
    if (!result.value().is_object())
        throw SubscriptionSettingsServiceException();
    co_return std::move(result).takeValue();
}

QCoro::Task<Json> SubscriptionSettingsService::fetchSettings()
{
    return execute(Json::object(), kSettingsPath);
}

QCoro::Task<Json> SubscriptionSettingsService::fetchPushEnabled()
{
    return execute(Json::object(), kPushPath, QStringLiteral("get"));
}

QCoro::Task<Json> SubscriptionSettingsService::savePushEnabled(bool enabled)
{
    Json params = Json::object();
    params["push_enabled"] = enabled;
    return execute(std::move(params), kPushPath);
}

QCoro::Task<Json> SubscriptionSettingsService::saveSetting(QString itemId, bool enabled)
{
    return execute(SubscriptionSettingUpdate{itemId, enabled}.toJson(), kSavePath);
}

QCoro::Task<Json> SubscriptionSettingsService::saveSettings(QList<SubscriptionSettingUpdate> updates)
{
    Json items = Json::array();
    for (const SubscriptionSettingUpdate &update : updates)
        items.push_back(update.toJson());
    Json params = Json::object();
    params["items"] = std::move(items);
    return execute(std::move(params), kSavePath);
}

} // namespace tvr
