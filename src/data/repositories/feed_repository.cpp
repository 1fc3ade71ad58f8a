#include "data/repositories/feed_repository.h"

#include "domain/models/feed_json_readers.h"

#include <array>

namespace tvr {

namespace {

void throwIfFailed(const HttpResult &reply, const QString &fallback)
{
    if (!reply.isSuccess())
        throw FeedException(reply, fallback);
}

// The reply's "data", or the reply itself when it has none.
Json responseData(const Json &reply)
{
    const Json &data = feed::valueAt(reply, "data");
    return data.is_null() ? reply : data;
}

// Servers sometimes send an object as JSON text; other text stays as it is.
Json normalizeItem(const Json &value)
{
    if (!value.is_string() || jsonText(value).trimmed().isEmpty())
        return value;
    Json parsed = Json::parse(value.get_ref<const std::string &>(), nullptr, false);
    return parsed.is_object() ? parsed : value;
}

Json asMap(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

// A list as it is; text with "," split into trimmed pieces.
Json asList(const Json &value)
{
    if (value.is_array())
        return value;
    Json list = Json::array();
    if (!value.is_string())
        return list;
    const QString text = jsonText(value);
    if (!text.contains(QLatin1Char(',')))
        return list;
    for (const QString &piece : text.split(QLatin1Char(',')))
        list.push_back(toStdString(piece.trimmed()));
    return list;
}

QString normalizeKey(QString key)
{
    return key.remove(QLatin1Char('_')).toLower();
}

// The key itself when present (even when null), else the first key that
// matches once "_" is dropped and case ignored.
const Json &valueOf(const Json &map, const char *key)
{
    static const Json null;
    if (!map.is_object() || map.empty())
        return null;
    const auto exact = map.find(key);
    if (exact != map.end())
        return *exact;
    const QString wanted = normalizeKey(QString::fromUtf8(key));
    for (auto it = map.begin(); it != map.end(); ++it) {
        if (normalizeKey(QString::fromStdString(it.key())) == wanted)
            return it.value();
    }
    return null;
}

// The first alias whose value is not null.
const Json &pick(const Json &map, std::initializer_list<const char *> keys)
{
    static const Json null;
    for (const char *key : keys) {
        const Json &value = valueOf(map, key);
        if (!value.is_null())
            return value;
    }
    return null;
}

QString pickText(const Json &map, std::initializer_list<const char *> keys)
{
    return feed::asString(pick(map, keys));
}

// The entries of a list reply, each read as an object.
QList<Json> listEntries(const HttpResult &reply)
{
    QList<Json> entries;
    for (const Json &entry : asList(responseData(reply.value())))
        entries.append(asMap(normalizeItem(entry)));
    return entries;
}

bool isAcceptedCardSchema(const QString &schema)
{
    static const std::array<QString, 3> accepted{QStringLiteral("feed-card/1.0"), QStringLiteral("feed-card/2.0"),
                                                 QStringLiteral("research-card/1.0")};
    return std::find(accepted.begin(), accepted.end(), schema) != accepted.end();
}

// One bad card fails the whole page: a half-read page would hide cards silently.
PushLogResultPage parseCardPage(const Json &reply, const QString &label, const QString &expectedSchema)
{
    const Json &data = feed::valueAt(reply, "data");
    const Json *cards = nullptr;
    const Json *pageFields = &reply;
    if (data.is_array()) {
        cards = &data;
    } else if (data.is_object()) {
        const Json &items = feed::valueAt(data, "items");
        if (!items.is_array())
            throw FeedException(label + QStringLiteral(" items 必须为数组"));
        cards = &items;
        pageFields = &data;
    } else {
        throw FeedException(label + QStringLiteral(" data 必须为数组"));
    }
    if (!expectedSchema.isEmpty() && feed::asString(*pageFields, "schema_version") != expectedSchema)
        throw FeedException(label + QStringLiteral("协议版本不受支持"));

    PushLogResultPage page;
    for (const Json &card : *cards) {
        if (!card.is_object())
            throw FeedException(label + QStringLiteral("卡片格式异常"));
        if (!isAcceptedCardSchema(feed::asString(card, "schema_version")))
            throw FeedException(FeedRepository::kCardSchemaUnsupported);
        page.items.append(FeedItem::fromJson(card));
    }
    page.hasMore = feed::asBool(feed::valueAt(*pageFields, "has_more"), false);
    return page;
}

template<typename T>
struct CallResult
{
    std::optional<T> value;
    std::optional<FeedException> failure;
};

// Keeps one overview part's failure from ending the others.
template<typename T>
QCoro::Task<CallResult<T>> captureResult(QCoro::Task<T> task)
{
    CallResult<T> result;
    try {
        result.value = co_await std::move(task);
    } catch (const FeedException &error) {
        result.failure = error;
    } catch (const std::exception &error) {
        QString text = QString::fromUtf8(error.what());
        const qsizetype prefix = text.indexOf(QStringLiteral("Exception: "));
        if (prefix >= 0)
            text.remove(prefix, 11);
        result.failure = FeedException(text);
    }
    co_return result;
}

} // namespace

FeedRepository::FeedRepository(std::shared_ptr<FeedService> service)
    : m_service(service ? std::move(service) : std::make_shared<FeedService>())
{
}

QCoro::Task<QList<FeedFilterTab>> FeedRepository::fetchFilterTabs(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedFilterTabs(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kFilterTabsFailed);
    QList<FeedFilterTab> tabs;
    for (const Json &entry : listEntries(reply)) {
        FeedFilterTab tab;
        tab.key = pickText(entry, {"key", "code", "id"});
        tab.label = pickText(entry, {"label", "name", "title"});
        tab.requestValue = pickText(entry, {"request_value", "requestValue", "value"});
        if (tab.requestValue.isEmpty())
            tab.requestValue = tab.key;
        if (!tab.label.isEmpty() && !tab.requestValue.isEmpty())
            tabs.append(std::move(tab));
    }
    co_return tabs;
}

QCoro::Task<QList<FeedOverviewStat>> FeedRepository::fetchOverviewStats(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedStats(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kStatsFailed);
    QList<FeedOverviewStat> stats;
    for (const Json &entry : listEntries(reply)) {
        FeedOverviewStat stat;
        stat.key = pickText(entry, {"key", "code", "id"});
        stat.label = pickText(entry, {"label", "name", "title"});
        stat.value = pickText(entry, {"value", "display_value", "displayValue"});
        stat.tone = pickText(entry, {"tone", "value_tone"});
        if (!stat.label.isEmpty() && !stat.value.isEmpty())
            stats.append(std::move(stat));
    }
    co_return stats;
}

QCoro::Task<std::optional<FeedUrgentReminder>> FeedRepository::fetchUrgentReminder(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedUrgentReminder(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kUrgentReminderFailed);
    const Json data = responseData(reply.value());
    if (!data.is_object())
        throw FeedException(kUrgentReminderBadFormat);
    const Json &value = pick(data, {"urgent_reminder", "urgentReminder"});
    if (value.is_null())
        co_return std::nullopt;
    const Json map = asMap(normalizeItem(value));
    if (map.empty())
        co_return std::nullopt;
    FeedUrgentReminder reminder;
    reminder.title = pickText(map, {"title", "name"});
    reminder.summary = pickText(map, {"summary", "content"});
    reminder.recipientText = pickText(map, {"recipient_text", "recipientText"});
    if (reminder.title.isEmpty() && reminder.summary.isEmpty() && reminder.recipientText.isEmpty())
        co_return std::nullopt;
    reminder.remainingSeconds = feed::asInt(pick(map, {"remaining_seconds", "remainingSeconds"}));
    reminder.isOverdue = feed::asBool(pick(map, {"is_overdue", "isOverdue"}), false);
    co_return reminder;
}

QCoro::Task<std::optional<FeedAiEntryConfig>> FeedRepository::fetchAiEntryConfig(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedAiEntry(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kAiEntryFailed);
    const Json map = asMap(normalizeItem(responseData(reply.value())));
    if (map.empty())
        co_return std::nullopt;
    const bool configured = !pickText(map, {"title", "name"}).isEmpty()
        || !pickText(map, {"placeholder", "hint", "description"}).isEmpty()
        || !pickText(map, {"deeplink", "deepLink"}).isEmpty();
    if (!configured)
        co_return std::nullopt;
    co_return FeedAiEntryConfig{};
}

QCoro::Task<FeedOverviewData> FeedRepository::fetchOverviewData(QString stockCode, bool includeStats)
{
    // All parts start before the first wait, so they run at the same time.
    std::optional<QCoro::Task<CallResult<QList<FeedOverviewStat>>>> statsCall;
    if (includeStats)
        statsCall.emplace(captureResult(fetchOverviewStats(stockCode)));
    QCoro::Task<CallResult<std::optional<FeedUrgentReminder>>> reminderCall =
        captureResult(fetchUrgentReminder(stockCode));
    QCoro::Task<CallResult<std::optional<FeedAiEntryConfig>>> aiEntryCall = captureResult(fetchAiEntryConfig(stockCode));

    CallResult<QList<FeedOverviewStat>> stats;
    if (statsCall)
        stats = co_await std::move(*statsCall);
    const CallResult<std::optional<FeedUrgentReminder>> reminder = co_await std::move(reminderCall);
    const CallResult<std::optional<FeedAiEntryConfig>> aiEntry = co_await std::move(aiEntryCall);

    QList<FeedException> failures;
    for (const std::optional<FeedException> *failure :
         std::initializer_list<const std::optional<FeedException> *>{&stats.failure, &reminder.failure, &aiEntry.failure}) {
        if (*failure)
            failures.append(**failure);
    }
    const qsizetype started = includeStats ? 3 : 2;
    if (failures.size() == started)
        throw failures.first();

    FeedOverviewData overview;
    overview.stats = stats.value.value_or(QList<FeedOverviewStat>());
    overview.urgentReminder = reminder.value.value_or(std::nullopt);
    overview.aiEntryConfig = aiEntry.value.value_or(std::nullopt);
    co_return overview;
}

QCoro::Task<PushLogResultPage> FeedRepository::fetchResearchFeed(QString stockCode, int page, int tabNumber)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchResearchFeed(std::move(stockCode), page, tabNumber);
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kResearchFailed);
    co_return parseCardPage(reply.value(), kResearchLabel, QString());
}

QCoro::Task<PushLogResultPage> FeedRepository::fetchPushLogs(QString stockCode, int page, QString keyword,
                                                             QString startDate, QString endDate)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchPushLogs(std::move(stockCode), page, std::move(keyword),
                                                             std::move(startDate), std::move(endDate));
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kPushLogsFailed);
    co_return parseCardPage(reply.value(), kPushLogsLabel, kPushLogsSchema);
}

QCoro::Task<FeedMarketQuotes> FeedRepository::fetchMarketQuotes(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedMarketQuotes(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kMarketQuotesFailed);
    const Json map = asMap(normalizeItem(responseData(reply.value())));
    if (map.empty())
        throw FeedException(kMarketQuotesBadFormat);
    co_return FeedMarketQuotes::fromJson(map);
}

QCoro::Task<Json> FeedRepository::executeFeedAction(QString endpoint, QString method, Json params)
{
    const auto service = m_service;
    const QString trimmedEndpoint = endpoint.trimmed();
    const QString trimmedMethod = method.trimmed();
    if (trimmedEndpoint.isEmpty() || trimmedMethod.isEmpty())
        throw FeedException(kActionIncomplete);
    QCoro::Task<HttpResult> pending = service->fetchFeedDetail(trimmedEndpoint, trimmedMethod, std::move(params));
    HttpResult reply = co_await std::move(pending);
    throwIfFailed(reply, kActionFailed);
    co_return std::move(reply).takeValue();
}

} // namespace tvr
