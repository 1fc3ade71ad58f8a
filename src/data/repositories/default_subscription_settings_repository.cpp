/*
 * Loads and saves subscription settings through the service, and treats a save as done only when
 * the contents of the reply confirm it. Each reply first passes validateSuccess, which applies the
 * numeric rule of isSuccess and throws with the server's text or a fallback. The loads then read
 * the "data" object, while the saves compare the returned flag or items with the request. Item ids
 * are checked before a request is sent.
 */
#include "data/repositories/default_subscription_settings_repository.h"

#include "common/http_result.h"
#include "common/json_readers.h"
#include "data/repositories/subscription_settings_exception.h"

#include <QHash>

namespace tvr {

namespace {

// Compares as double, so 1 and 1.0 both match, while true and null do not.
bool numberEquals(const Json &value, double wanted)
{
    return value.is_number() && value.get<double>() == wanted;
}

void validateSuccess(const Json &envelope, const QString &fallback)
{
    if (DefaultSubscriptionSettingsRepository::isSuccess(envelope))
        return;
    const Json &msg = json::valueAt(envelope, "msg");
    // A missing, null or blank "msg" leaves this empty, and the fallback is thrown in its place.
    const QString message = msg.is_null() ? QString() : jsonText(msg, true).trimmed();
    throw SubscriptionSettingsException(message.isEmpty() ? fallback : message);
}

// Null, a list or text becomes an empty object, so the lookups that follow find missing keys and
// not a wrong type.
Json objectOf(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

// Reads a count leniently: 3 and the text "3" give 3, 3.9 is cut to 3, and null or text such as
// "x" gives nothing.
std::optional<long long> readInt(const Json &value)
{
    if (value.is_number_integer())
        return value.get<long long>();
    if (value.is_number_float())
        return static_cast<long long>(value.get<double>());
    if (value.is_null())
        return std::nullopt;
    bool ok = false;
    const long long parsed = jsonText(value, true).trimmed().toLongLong(&ok);
    return ok ? std::optional<long long>(parsed) : std::nullopt;
}

bool readPushEnabled(const Json &envelope, const QString &fallback, std::optional<bool> defaultWhenMissing)
{
    validateSuccess(envelope, fallback);
    const Json data = objectOf(json::valueAt(envelope, "data"));
    const bool hasSnake = data.contains("push_enabled");
    // The default stands in only when neither key exists. A key that is there but holds no
    // readable flag throws, default or not.
    if (!hasSnake && !data.contains("pushEnabled") && defaultWhenMissing)
        return *defaultWhenMissing;
    // The snake-case key wins here, the camel-case one in the settings reader.
    const std::optional<bool> flag =
        subscriptionFlag(hasSnake ? data.at("push_enabled") : json::valueAt(data, "pushEnabled"));
    if (!flag)
        throw SubscriptionSettingsException(fallback + QStringLiteral("：响应状态缺失或格式异常"));
    return *flag;
}

// Confirms a save in two passes: the reply's entries are gathered by id, then each update is
// looked up among them. Equal counts, no repeated id and no update missing together prove that the
// reply names the requested ids and no others. This needs distinct ids in updates, which
// saveSettings checks before sending.
void validateSavedItems(const Json &envelope, const QList<SubscriptionSettingUpdate> &updates)
{
    validateSuccess(envelope, DefaultSubscriptionSettingsRepository::kSaveFailed);
    const Json &data = json::valueAt(envelope, "data");
    std::optional<Json> savedItems;
    std::optional<long long> savedCount;
    // The items come either as a bare list, with "saved_count" beside it in the envelope, or as an
    // object that holds both "items" and "saved_count".
    if (data.is_array()) {
        savedItems = data;
        savedCount = readInt(json::valueAt(envelope, "saved_count"));
    } else {
        const Json map = objectOf(data);
        // The items are copied, because map ends with this block and savedItems is read after it.
        if (json::valueAt(map, "items").is_array())
            savedItems = map.at("items");
        savedCount = readInt(json::valueAt(map, "saved_count"));
    }
    const long long wanted = updates.size();
    // An absent count is an empty optional, which equals no number, so it fails like a wrong one.
    // Two updates need a saved_count of 2 and two entries.
    if (savedCount != wanted || !savedItems || qsizetype(savedItems->size()) != updates.size())
        throw SubscriptionSettingsException(QStringLiteral("订阅设置保存结果不完整"));

    QHash<QString, bool> states;
    for (const Json &element : *savedItems) {
        const Json entry = objectOf(element);
        const Json &rawId = json::valueAt(entry, "item_id");
        const QString id = rawId.is_null() ? QString() : jsonText(rawId, true).trimmed();
        const std::optional<bool> state = subscriptionFlag(json::valueAt(entry, "is_enabled"));
        // A repeated id is refused even with the same state, since it would fill the count while
        // another item is missing.
        if (id.isEmpty() || !state || states.contains(id))
            throw SubscriptionSettingsException(QStringLiteral("订阅设置保存结果格式异常"));
        states.insert(id, *state);
    }
    for (const SubscriptionSettingUpdate &update : updates) {
        const auto it = states.constFind(update.itemId);
        if (it == states.constEnd() || *it != update.isEnabled)
            throw SubscriptionSettingsException(QStringLiteral("订阅项 ") + update.itemId
                                                + QStringLiteral(" 的保存结果与请求不一致"));
    }
}

} // namespace

DefaultSubscriptionSettingsRepository::DefaultSubscriptionSettingsRepository(
    std::shared_ptr<SubscriptionSettingsService> service)
    : m_service(std::move(service))
{
}

bool DefaultSubscriptionSettingsRepository::isSuccess(const Json &envelope)
{
    // One match is enough: {"state": 0, "code": 200} counts as success, but {"state": 200} does
    // not.
    return numberEquals(json::valueAt(envelope, "state"), 1) || numberEquals(json::valueAt(envelope, "status"), 1)
        || numberEquals(json::valueAt(envelope, "code"), 1) || numberEquals(json::valueAt(envelope, "code"), 200);
}

QCoro::Task<SubscriptionSettings> DefaultSubscriptionSettingsRepository::fetchSettings()
{
    // Held locally so that the service outlives the wait even if the repository does not.
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchSettings();
    const HttpResult reply = co_await std::move(pending);
    const Json &envelope = reply.value();
    validateSuccess(envelope, kLoadFailed);
    const Json data = objectOf(json::valueAt(envelope, "data"));
    // A successful reply whose data is {}, null or a list ends here, as objectOf makes all of them
    // empty.
    if (data.empty())
        throw SubscriptionSettingsException(kLoadFailed + QStringLiteral("：响应数据为空"));
    try {
        co_return SubscriptionSettings::fromJson(data);
    } catch (const SubscriptionSettingsFormatError &e) {
        // The model's format error is turned into the repository's exception, so callers handle
        // one type.
        throw SubscriptionSettingsException(QStringLiteral("订阅设置数据异常：") + e.message());
    }
}

QCoro::Task<bool> DefaultSubscriptionSettingsRepository::fetchPushEnabled()
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchPushEnabled();
    const HttpResult reply = co_await std::move(pending);
    const Json &envelope = reply.value();
    // A successful reply without the flag reads as switched off, not as a failure.
    co_return readPushEnabled(envelope, kPushLoadFailed, false);
}

QCoro::Task<void> DefaultSubscriptionSettingsRepository::savePushEnabled(bool enabled)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->savePushEnabled(enabled);
    const HttpResult reply = co_await std::move(pending);
    const Json &envelope = reply.value();
    // No default is given here: with false as the default, a reply that says nothing about the
    // flag would confirm a request to switch it off.
    if (readPushEnabled(envelope, kPushSaveFailed, std::nullopt) != enabled)
        throw SubscriptionSettingsException(QStringLiteral("订阅推送设置保存结果与请求不一致"));
}

QCoro::Task<void> DefaultSubscriptionSettingsRepository::saveSetting(QString itemId, bool enabled)
{
    if (itemId.trimmed().isEmpty())
        throw SubscriptionSettingsException(QStringLiteral("订阅项 ID 不能为空"));
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->saveSetting(itemId, enabled);
    const HttpResult reply = co_await std::move(pending);
    const Json &envelope = reply.value();
    // The reply is held to the batch rules with a batch of one, so it must give a count of 1 and a
    // single matching entry.
    validateSavedItems(envelope, {SubscriptionSettingUpdate{itemId, enabled}});
}

QCoro::Task<void> DefaultSubscriptionSettingsRepository::saveSettings(QList<SubscriptionSettingUpdate> updates)
{
    if (updates.isEmpty())
        throw SubscriptionSettingsException(QStringLiteral("批量保存内容不能为空"));
    QSet<QString> seen;
    // The whole list is checked before anything is sent, so one blank or repeated id stops the
    // batch with nothing saved.
    for (const SubscriptionSettingUpdate &update : updates) {
        if (update.itemId.trimmed().isEmpty())
            throw SubscriptionSettingsException(QStringLiteral("订阅项 ID 不能为空"));
        if (seen.contains(update.itemId))
            throw SubscriptionSettingsException(QStringLiteral("订阅项重复：") + update.itemId);
        seen.insert(update.itemId);
    }
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->saveSettings(updates);
    const HttpResult reply = co_await std::move(pending);
    const Json &envelope = reply.value();
    validateSavedItems(envelope, updates);
}

} // namespace tvr
