/*
 * Turns subscription reads and writes into a JSON object and an endpoint path, and hands both to
 * one shared coroutine that sends them. That coroutine asks for the whole envelope and replaces a
 * non-object reply with a failure result, so callers get either an object or that failure.
 */
#include "data/services/subscription_settings_service.h"

#include "common/http_result.h"

namespace tvr {

SubscriptionSettingsService::SubscriptionSettingsService(RequestFunction request)
    : m_request(request ? std::move(request) : apiRequestFunction())
{
}

QCoro::Task<HttpResult> SubscriptionSettingsService::execute(Json params, QString path, QString method)
{
    HttpRequest outgoing;
    outgoing.url = std::move(path);
    outgoing.method = std::move(method);
    outgoing.params = std::move(params);
    outgoing.returnWhole = true;
    // Copied so the call survives its owner.
    const RequestFunction send = m_request;
    // From here on only locals are used, so nothing after the suspension reads a member.
    QCoro::Task<HttpResult> pending = send(std::move(outgoing));
    HttpResult result = co_await std::move(pending);
    if (!result.value().is_object())
        co_return HttpResult::failure(kBadEnvelopeMessage);
    co_return result;
}

QCoro::Task<HttpResult> SubscriptionSettingsService::fetchSettings()
{
    return execute(Json::object(), kSettingsPath);
}

QCoro::Task<HttpResult> SubscriptionSettingsService::fetchPushEnabled()
{
    return execute(Json::object(), kPushPath, QStringLiteral("get"));
}

QCoro::Task<HttpResult> SubscriptionSettingsService::savePushEnabled(bool enabled)
{
    Json params = Json::object();
    params["push_enabled"] = enabled;
    return execute(std::move(params), kPushPath);
}

QCoro::Task<HttpResult> SubscriptionSettingsService::saveSetting(QString itemId, bool enabled)
{
    // One update goes out as the bare object, without the "items" array that saveSettings() wraps
    // around its updates on the same path.
    return execute(SubscriptionSettingUpdate{itemId, enabled}.toJson(), kSavePath);
}

QCoro::Task<HttpResult> SubscriptionSettingsService::saveSettings(QList<SubscriptionSettingUpdate> updates)
{
    // Starting from an array makes an empty list go out as "items": [] and not as null.
    Json items = Json::array();
    for (const SubscriptionSettingUpdate &update : updates)
        items.push_back(update.toJson());
    Json params = Json::object();
    params["items"] = std::move(items);
    return execute(std::move(params), kSavePath);
}

} // namespace tvr
