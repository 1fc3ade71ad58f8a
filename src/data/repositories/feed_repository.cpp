/*
 * Fetches the parts of the feed through the service and reads replies of varying shape: lists
 * under "data" or at the top, keys in snake or camel case, objects sent as JSON text. The
 * coroutines hold the service pointer across the wait, test the reply and pass it to the parsers
 * in the unnamed namespace. fetchOverviewData runs up to three of the other calls side by side,
 * with captureResult storing each outcome. Card pages and agent cards both end as FeedItem lists,
 * and fetchFeedDetail and executeFeedAction share one service call to an endpoint the caller
 * names.
 */
#include "data/repositories/feed_repository.h"

#include "common/http_result.h"
#include "common/json_readers.h"
#include "domain/models/feed_json_readers.h"
#include "domain/models/market_json_reader.h"

#include <array>

namespace tvr {

namespace {

// Used right after the wait by the calls that send a request, except fetchFeedDetail, whose
// failures parseFeedDetail reports with the reply's own codes.
void throwIfFeedFailed(const HttpResult &reply, const QString &fallback)
{
    if (!reply.isSuccess())
        throw FeedException(reply, fallback);
}

// The reply's "data", or the reply itself when it has none.
Json responseData(const Json &reply)
{
    // A null "data" counts as none, so {"data": null, "key": "a"} is returned whole.
    const Json &data = json::valueAt(reply, "data");
    return data.is_null() ? reply : data;
}

// A list as it is; text with "," split into trimmed pieces.
Json listOrSplitText(const Json &value)
{
    if (value.is_array())
        return value;
    Json list = Json::array();
    if (!value.is_string())
        return list;
    const QString text = jsonText(value);
    // Text without a comma gives an empty list and not a single entry: "a, b" becomes ["a", "b"],
    // while "a" becomes [].
    if (!text.contains(QLatin1Char(',')))
        return list;
    for (const QString &piece : text.split(QLatin1Char(',')))
        list.push_back(toStdString(piece.trimmed()));
    return list;
}

// Lets two spellings of a key meet: "display_value" and "displayValue" both become "displayvalue".
QString normalizeKey(QString key)
{
    return key.remove(QLatin1Char('_')).toLower();
}

// The key itself when present (even when null), else the first key that
// matches once "_" is dropped and case ignored.
const Json &valueOfLooseKey(const Json &map, const char *key)
{
    // The function returns a reference, so a miss needs a null that outlives the call. A hit
    // refers into map, which the caller must keep alive.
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
    // {"display_value": null, "displayValue": "5"} gives "5" through the second alias: the null
    // under the exact first key ends that key's loose search, and the loop moves on.
    for (const char *key : keys) {
        const Json &value = valueOfLooseKey(map, key);
        if (!value.is_null())
            return value;
    }
    return null;
}

QString pickText(const Json &map, std::initializer_list<const char *> keys)
{
    return json::asString(pick(map, keys));
}

// The entries of a list reply, each read as an object.
QList<Json> listEntries(const HttpResult &reply)
{
    QList<Json> entries;
    for (const Json &entry : listOrSplitText(responseData(reply.value())))
        entries.append(feed::asDecodedMap(entry));
    return entries;
}

// The full text is compared, version included, so a card with another version is refused until
// that version is added here.
bool isAcceptedCardSchema(const QString &schema)
{
    static const std::array<QString, 3> accepted{QStringLiteral("feed-card/1.0"), QStringLiteral("feed-card/2.0"),
                                                 QStringLiteral("research-card/1.0")};
    return std::find(accepted.begin(), accepted.end(), schema) != accepted.end();
}

// One bad card fails the whole page: a half-read page would hide cards silently.
PushLogResultPage parseCardPage(const Json &reply, const QString &label, const QString &expectedSchema)
{
    const Json &data = json::valueAt(reply, "data");
    const Json *cards = nullptr;
    // Follows the cards: with a bare list under "data" the page's schema and "has_more" are read
    // from the reply itself, with an object they are read beside "items".
    const Json *pageFields = &reply;
    if (data.is_array()) {
        cards = &data;
    } else if (data.is_object()) {
        const Json &items = json::valueAt(data, "items");
        if (!items.is_array())
            throw FeedException(label + QStringLiteral(" items 必须为数组"));
        cards = &items;
        pageFields = &data;
    } else {
        throw FeedException(label + QStringLiteral(" data 必须为数组"));
    }
    // An empty expectedSchema switches off this page test, as the research feed does. The schema
    // of each card is still tested below.
    if (!expectedSchema.isEmpty() && json::asString(*pageFields, "schema_version") != expectedSchema)
        throw FeedException(label + QStringLiteral("协议版本不受支持"));

    PushLogResultPage page;
    for (const Json &card : *cards) {
        if (!card.is_object())
            throw FeedException(label + QStringLiteral("卡片格式异常"));
        if (!isAcceptedCardSchema(json::asString(card, "schema_version")))
            throw FeedException(FeedRepository::kCardSchemaUnsupported);
        page.items.append(FeedItem::fromJson(card));
    }
    page.hasMore = json::asBool(json::valueAt(*pageFields, "has_more"), false);
    return page;
}


// The detail's failures carry the reply's own codes so support can trace
// them: "result_code" as sent ("E403" too), none when the reply has none.
FeedException detailFailure(const Json &envelope, const QString &message)
{
    const QString requestId = json::asString(envelope, "request_id");
    const QString code = jsonText(json::valueAt(envelope, "result_code")).trimmed();
    if (code.isEmpty())
        return FeedException(message, std::nullopt, requestId);
    return FeedException(message, FeedException::CodeText{code}, requestId);
}

// A detail field that must be a list when present.
Json detailListField(const Json &data, const char *key)
{
    const Json &value = json::valueAt(data, key);
    // Missing and null both mean an empty list. Text is an error here and is not split at commas
    // as listOrSplitText would do.
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        throw FeedException(QStringLiteral("信息流卡片 ") + QString::fromUtf8(key) + QStringLiteral(" 必须为数组"));
    return value;
}

// Tests the verdict first, then the data, then the content, and the first failure decides the
// message. These three failures carry the request id and result code; the errors for a wrong list
// or metric further down carry only their text.
FeedDetail parseFeedDetail(const Json &envelope)
{
    if (!envelopeIsSuccess(envelope))
        throw detailFailure(envelope, envelopeMessage(envelope, FeedRepository::kDetailFailed));
    const Json data = market::asMap(json::valueAt(envelope, "data"));
    if (data.empty())
        throw detailFailure(envelope, FeedRepository::kDetailBadFormat);

    FeedDetail detail;
    detail.html = json::asString(data, "html");
    detail.markdown = FeedDetail::markdownOf(data);
    if (!detail.hasContent())
        throw detailFailure(envelope, FeedRepository::kDetailEmpty);
    detail.title = json::asString(data, "title");
    detail.summary = json::asString(data, "summary");
    detail.category = json::asString(data, "category");
    detail.cardType = json::asString(data, "card_type");
    detail.sortTime = json::asString(data, "sort_time");
    for (const Json &entry : detailListField(data, "metrics")) {
        // Servers sometimes send an object as JSON text.
        const Json metric = market::decodeJsonValue(entry);
        // One metric that is not an object fails the whole detail, in contrast to the filter tabs
        // and stats, where unusable entries are left out.
        if (!metric.is_object())
            throw FeedException(FeedRepository::kDetailMetricBadFormat);
        detail.metrics.append(FeedItemMetric::fromJson(metric));
    }
    const Json keys = detailListField(data, "actions");
    const Json descriptors = detailListField(data, "action_descriptors");
    // Both arguments are plain Json, so the compiler would not notice a swap: descriptors go
    // first, keys second.
    detail.actions = buildFeedItemActions(descriptors, keys);
    detail.ext = market::asMap(json::valueAt(data, "ext"));
    return detail;
}

// The first of `keys` the map holds, even as null.
const Json *firstHeld(const Json &map, std::initializer_list<const char *> keys)
{
    // Unlike pick, this matches the exact spelling and stops at a key that holds null.
    for (const char *key : keys) {
        if (map.is_object() && map.contains(key))
            return &map.at(key);
    }
    return nullptr;
}

std::optional<FeedItemAction> agentButtonToAction(const Json &button)
{
    QString key = json::asString(button, "key").trimmed();
    const QString label = json::asString(button, "label").trimmed();
    // A key or a label is enough. {"label": "Open"} gives "Open" as both key and label, and a key
    // alone gets the default label below.
    if (key.isEmpty() && label.isEmpty())
        return std::nullopt;
    if (key.isEmpty())
        key = label;
    const Json ext = market::asMap(json::valueAt(button, "ext"));

    FeedItemAction action;
    action.key = key;
    action.label = label.isEmpty() ? QStringLiteral("查阅") : label;
    // Only the key "view", in upper or lower case, gets a target. The kind follows the target, so
    // for other buttons both stay empty.
    action.target = key.toLower() == u"view" ? QStringLiteral("report_preview") : QString();
    action.kind = action.target.isEmpty() ? QString() : QStringLiteral("navigate");
    action.style = json::asString(button, "style");
    // The whole button travels as the action's parameters; its "ext" entries win.
    action.ext = button;
    for (auto it = ext.begin(); it != ext.end(); ++it)
        action.ext[it.key()] = it.value();
    // The button is asked before its "ext", and a key held as null settles the matter:
    // {"is_generating": null} gives false even when "ext" says true.
    const Json *generating = firstHeld(button, {"is_generating", "isGenerating"});
    if (!generating)
        generating = firstHeld(ext, {"is_generating", "isGenerating"});
    action.isGenerating = generating && json::asBool(*generating, false);
    return action;
}

// No entry is filtered out, so the result keeps the length and order of the source list.
QList<Json> mapsOf(const Json &value)
{
    QList<Json> maps;
    for (const Json &entry : listOrSplitText(value))
        maps.append(market::asMap(entry));
    return maps;
}

// Turns entries read by mapsOf back into a JSON list; no entries give [] and not null.
Json jsonList(const QList<Json> &maps)
{
    Json list = Json::array();
    for (const Json &map : maps)
        list.push_back(map);
    return list;
}

// An agent card as an aggregate feed item; the card itself rides along in
// "data" for the views that draw it specially.
FeedItem agentCardToFeedItem(const Json &card, const QString &requestedStockCode)
{
    const Json agent = market::asMap(json::valueAt(card, "agent"));
    const QString agentId = json::asString(agent, "id").trimmed();
    const QString agentName = json::asString(agent, "name").trimmed();
    const QString agentDesc = json::asString(agent, "desc").trimmed();

    const QList<Json> sections = mapsOf(json::valueAt(card, "sections"));
    // The first section lends the item its title, summary and time. An empty object stands in when
    // there are no sections, since first() must not be called on an empty list.
    const Json firstSection = sections.isEmpty() ? Json::object() : sections.first();

    QList<FeedItemAction> actions;
    // The buttons of all sections end up in one list, in section order.
    for (const Json &section : sections) {
        for (const Json &button : mapsOf(json::valueAt(section, "buttons"))) {
            if (std::optional<FeedItemAction> action = agentButtonToAction(button))
                actions.append(std::move(*action));
        }
    }

    const QList<Json> stats = mapsOf(json::valueAt(card, "stats"));
    QList<FeedItemMetric> metrics;
    for (const Json &stat : stats) {
        QString display = json::asString(pick(stat, {"display_value", "displayValue", "value"}));
        const QString unit = json::asString(stat, "unit");
        // The unit is added only to a value that is there: "12" with "%" shows as "12%", while a
        // missing value does not turn into a bare "%".
        if (!display.isEmpty() && !unit.isEmpty())
            display += unit;
        metrics.append({json::asString(stat, "key"), json::asString(stat, "label"), json::valueAt(stat, "value"),
                        display});
    }

    // Tried in order until one is not empty, so a card with no id of its own but agent id "7"
    // becomes "agent:7". The prefix is added only to a non-empty part, because "agent:" alone
    // would count as text and win.
    QString id = json::firstNonEmptyText({json::asString(card, "id"), json::asString(card, "feed_item_id"),
                                          agentId.isEmpty() ? QString() : QStringLiteral("agent:") + agentId,
                                          agentName.isEmpty() ? QString() : QStringLiteral("agent:") + agentName});
    if (id.isEmpty())
        id = QStringLiteral("diagnosis-card");

    QString stockCode = requestedStockCode.trimmed();
    // The requested code wins. Without one the actions are searched in order for the first
    // "stock_code" that is not blank, found in the button or in its "ext".
    for (qsizetype i = 0; stockCode.isEmpty() && i < actions.size(); ++i)
        stockCode = json::asString(actions[i].ext, "stock_code").trimmed();

    FeedItem item;
    item.feedItemId = id;
    item.objectId = id;
    item.objectType = FeedRepository::kAgentCardObjectType;
    item.itemType = FeedRepository::kAgentCardObjectType;
    item.title = json::firstNonEmptyText({agentName, json::asString(firstSection, "title")});
    item.summary = json::firstNonEmptyText({agentDesc, json::asString(firstSection, "summary")});
    item.sortTime = json::asString(firstSection, "time");
    // Level, status, schema version, subtype, category and card type are set to fixed values and
    // not read from the card.
    item.level = QStringLiteral("normal");
    item.status = QStringLiteral("done");
    item.source.name = agentName;
    item.source.stockCode = stockCode;
    // One of the versions isAcceptedCardSchema admits, although items built here do not pass
    // through that test.
    item.schemaVersion = QStringLiteral("feed-card/2.0");
    item.contentSubtype = FeedRepository::kAgentCardSubtype;
    item.agentTag = agentId;
    item.company.stockCode = stockCode;
    item.category = QStringLiteral("智能体工作台");
    item.cardType = QStringLiteral("诊断链接合规");
    item.metrics = metrics;
    // The item holds its actions twice, as keys here and in full in actionDescriptors. Both come
    // from the same list, so their order agrees.
    for (const FeedItemAction &action : actions)
        item.actions.append(action.key);
    item.actionDescriptors = actions;
    item.ext = Json{{"agent_logo", toStdString(json::asString(agent, "logo"))}};

    Json data = Json::object();
    data["diagnosis_card"] = card;
    data["card_key"] = toStdString(json::asString(card, "card_key"));
    data["card_title"] = toStdString(json::asString(card, "card_title"));
    // Agent, sections, stats and tags are stored in the form read above, while "diagnosis_card"
    // keeps them as the card sent them.
    data["agent"] = agent;
    // Copied as sent. When the card has no placeholder the key is still written, with null.
    data["placeholder"] = json::valueAt(card, "placeholder");
    data["placeholder_position"] = json::valueAt(card, "placeholder_position");
    data["sections"] = jsonList(sections);
    data["bottom"] = market::asMap(json::valueAt(card, "bottom"));
    data["stats"] = jsonList(stats);
    data["tags"] = jsonList(mapsOf(json::valueAt(card, "tags")));
    item.data = std::move(data);
    return item;
}

// Takes the cards from "cards" under "data", or else gathers those of each tab into one list, in
// tab order. A "cards" list wins even when it is empty, so the tabs are not read then.
FeedPage parseAgentCards(const Json &envelope, const QString &stockCode)
{
    const Json data = market::asMap(json::valueAt(envelope, "data"));
    const Json &cards = json::valueAt(data, "cards");
    const Json &tabs = json::valueAt(data, "tabs");
    QList<Json> cardMaps;
    if (cards.is_array()) {
        for (const Json &entry : cards)
            cardMaps.append(market::asMap(entry));
    } else if (tabs.is_array()) {
        // A tab without cards adds nothing, because listOrSplitText turns null into an empty list.
        for (const Json &tab : tabs)
            cardMaps.append(mapsOf(json::valueAt(tab, "cards")));
    } else {
        throw FeedException(FeedRepository::kAgentCardsNotList);
    }
    FeedPage page;
    for (const Json &card : cardMaps) {
        // An aggregate card already in the feed item format (the workbench,
        // daily brief and value-communication cards) is read as it is; the
        // agent card format would turn it into a diagnosis card.
        const bool feedItemFormat = json::asString(card, "object_type").trimmed() == FeedRepository::kAgentCardObjectType
            && !json::asString(card, "content_subtype").trimmed().isEmpty();
        page.items.append(feedItemFormat ? FeedItem::fromJson(card) : agentCardToFeedItem(card, stockCode));
    }
    // The count is the number of items read, and no further page is announced, as fetchFeedCards
    // has no page number to ask for one.
    page.count = page.items.size();
    page.hasMore = false;
    return page;
}

// The outcome of one call: captureResult sets exactly one of the two fields. T may itself be an
// optional, and then a value that holds an empty optional means the call succeeded and found
// nothing.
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
    // A FeedException is kept whole, with the codes it carries; another std::exception is reduced
    // to its text and wrapped as a FeedException, so the overview deals with one type.
    try {
        result.value = co_await std::move(task);
    } catch (const FeedException &error) {
        result.failure = error;
    } catch (const std::exception &error) {
        QString text = QString::fromUtf8(error.what());
        const qsizetype prefix = text.indexOf(QStringLiteral("Exception: "));
        // 11 is the length of "Exception: ", so "Exception: no network" becomes "no network".
        // Change the marker and the number together.
        if (prefix >= 0)
            text.remove(prefix, 11);
        result.failure = FeedException(text);
    }
    co_return result;
}

} // namespace

FeedRepository::FeedRepository(std::shared_ptr<FeedService> service)
    : m_service(std::move(service))
{
}

QCoro::Task<QList<FeedFilterTab>> FeedRepository::fetchFilterTabs(QString stockCode)
{
    // The copy keeps the service alive while the call waits, even if the repository goes away
    // meanwhile. The calls below do the same.
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedFilterTabs(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kFilterTabsFailed);
    QList<FeedFilterTab> tabs;
    for (const Json &entry : listEntries(reply)) {
        FeedFilterTab tab;
        tab.key = pickText(entry, {"key", "code", "id"});
        tab.label = pickText(entry, {"label", "name", "title"});
        tab.requestValue = pickText(entry, {"request_value", "requestValue", "value"});
        // The key doubles as the request value: {"id": "3", "name": "News"} gives a tab labelled
        // "News" that requests "3". A tab without a label, or with nothing to request, is left
        // out.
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
    throwIfFeedFailed(reply, kStatsFailed);
    QList<FeedOverviewStat> stats;
    for (const Json &entry : listEntries(reply)) {
        FeedOverviewStat stat;
        stat.key = pickText(entry, {"key", "code", "id"});
        stat.label = pickText(entry, {"label", "name", "title"});
        // The raw "value" is preferred to the display forms here, the reverse of the stats on an
        // agent card.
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
    throwIfFeedFailed(reply, kUrgentReminderFailed);
    const Json data = responseData(reply.value());
    // A reply of the wrong shape is a failure, while the absence of a reminder, handled next, is a
    // normal answer.
    if (!data.is_object())
        throw FeedException(kUrgentReminderBadFormat);
    const Json &value = pick(data, {"urgent_reminder", "urgentReminder"});
    // Nothing is returned in three cases: the key is missing or null, its object is empty, or the
    // title, summary and recipient are all empty.
    if (value.is_null())
        co_return std::nullopt;
    const Json map = feed::asDecodedMap(value);
    if (map.empty())
        co_return std::nullopt;
    FeedUrgentReminder reminder;
    reminder.title = pickText(map, {"title", "name"});
    reminder.summary = pickText(map, {"summary", "content"});
    reminder.recipientText = pickText(map, {"recipient_text", "recipientText"});
    // The remaining time and the overdue flag are read after this test, so on their own they do
    // not make a reminder.
    if (reminder.title.isEmpty() && reminder.summary.isEmpty() && reminder.recipientText.isEmpty())
        co_return std::nullopt;
    reminder.remainingSeconds = json::asInt(pick(map, {"remaining_seconds", "remainingSeconds"}));
    reminder.isOverdue = json::asBool(pick(map, {"is_overdue", "isOverdue"}), false);
    co_return reminder;
}

QCoro::Task<std::optional<FeedAiEntryConfig>> FeedRepository::fetchAiEntryConfig(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedAiEntry(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kAiEntryFailed);
    const Json map = feed::asDecodedMap(responseData(reply.value()));
    if (map.empty())
        co_return std::nullopt;
    // One filled text among title, placeholder and link is enough. The texts only decide whether
    // there is an entry: the result is a default FeedAiEntryConfig, and its presence is the
    // answer.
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
    // Without includeStats no request is made for the stats, and the call's slot stays empty.
    if (includeStats)
        statsCall.emplace(captureResult(fetchOverviewStats(stockCode)));
    QCoro::Task<CallResult<std::optional<FeedUrgentReminder>>> reminderCall =
        captureResult(fetchUrgentReminder(stockCode));
    QCoro::Task<CallResult<std::optional<FeedAiEntryConfig>>> aiEntryCall = captureResult(fetchAiEntryConfig(stockCode));

    // When the stats were not asked for this holds neither value nor failure, so they later read
    // as an empty list and do not count as failed.
    CallResult<QList<FeedOverviewStat>> stats;
    if (statsCall)
        stats = co_await std::move(*statsCall);
    // The remaining parts are waited for before any outcome is judged, so none is still running
    // when the throw below ends the call.
    const CallResult<std::optional<FeedUrgentReminder>> reminder = co_await std::move(reminderCall);
    const CallResult<std::optional<FeedAiEntryConfig>> aiEntry = co_await std::move(aiEntryCall);

    QList<FeedException> failures;
    for (const std::optional<FeedException> *failure :
         std::initializer_list<const std::optional<FeedException> *>{&stats.failure, &reminder.failure, &aiEntry.failure}) {
        // The failures are collected in a fixed order, stats, reminder, AI entry, whichever call
        // ended first.
        if (*failure)
            failures.append(**failure);
    }
    // The call fails only when each started part failed. Two failures out of three still give a
    // partial overview, but two out of two throw the reminder's failure, which is then the first
    // in the list.
    const qsizetype started = includeStats ? 3 : 2;
    if (failures.size() == started)
        throw failures.first();

    FeedOverviewData overview;
    overview.stats = stats.value.value_or(QList<FeedOverviewStat>());
    // Unwraps the outer optional: a failed part and one that found nothing both become an empty
    // reminder, and the caller cannot tell them apart. The AI entry below works the same way.
    overview.urgentReminder = reminder.value.value_or(std::nullopt);
    overview.aiEntryConfig = aiEntry.value.value_or(std::nullopt);
    co_return overview;
}

QCoro::Task<PushLogResultPage> FeedRepository::fetchResearchFeed(QString stockCode, int page, int tabNumber)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchResearchFeed(std::move(stockCode), page, tabNumber);
    const HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kResearchFailed);
    co_return parseCardPage(reply.value(), kResearchLabel, QString());
}

QCoro::Task<PushLogResultPage> FeedRepository::fetchPushLogs(QString stockCode, int page, QString keyword,
                                                             QString startDate, QString endDate)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchPushLogs(std::move(stockCode), page, std::move(keyword),
                                                             std::move(startDate), std::move(endDate));
    const HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kPushLogsFailed);
    co_return parseCardPage(reply.value(), kPushLogsLabel, kPushLogsSchema);
}

QCoro::Task<FeedMarketQuotes> FeedRepository::fetchMarketQuotes(QString stockCode)
{
    const auto service = m_service;
    QCoro::Task<HttpResult> pending = service->fetchFeedMarketQuotes(std::move(stockCode));
    const HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kMarketQuotesFailed);
    const Json map = feed::asDecodedMap(responseData(reply.value()));
    // An empty object is an error here, while for the reminder and the AI entry it means there is
    // nothing to show.
    if (map.empty())
        throw FeedException(kMarketQuotesBadFormat);
    co_return FeedMarketQuotes::fromJson(map);
}

QCoro::Task<FeedPage> FeedRepository::fetchFeedCards(QString stockCode, QString tab)
{
    const auto service = m_service;
    // Copied before stockCode is moved into the request, because parseAgentCards needs it after
    // the wait.
    const QString code = stockCode;
    QCoro::Task<HttpResult> pending = service->fetchFeedCards(std::move(stockCode), std::move(tab));
    const HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kAgentCardsFailed);
    co_return parseAgentCards(reply.value(), code);
}

QCoro::Task<FeedDetail> FeedRepository::fetchFeedDetail(FeedDetailRequest request)
{
    const auto service = m_service;
    // The feed item's id serves as the object id when the request has no objectId.
    const QString objectId = json::firstNonEmptyText({request.objectId, request.feedItemId});
    const QString endpoint = request.endpoint.trimmed();
    const QString method = request.method.trimmed();
    Json params = feed::asDecodedMap(request.params);
    // A card may name an agent; the detail endpoint takes none.
    params.erase("agent_id");
    params.erase("agentId");
    // The object id replaces whatever the card's params held, while the type and stock code below
    // only fill in keys that are missing.
    params["object_id"] = toStdString(objectId);
    if (!params.contains("object_type"))
        params["object_type"] = toStdString(request.objectType.trimmed());
    if (!params.contains("stock_code"))
        params["stock_code"] = toStdString(request.stockCode.trimmed());
    // The type and stock code are tested in params and not in the request, since the card's params
    // may have supplied them. A key that is present but blank was not filled in above and fails
    // here, before anything is sent.
    const bool complete = !objectId.isEmpty() && !endpoint.isEmpty() && !method.isEmpty()
        && !json::asString(params, "stock_code").trimmed().isEmpty()
        && !json::asString(params, "object_type").trimmed().isEmpty()
        && !json::asString(params, "object_id").trimmed().isEmpty();
    if (!complete)
        throw FeedException(kDetailIncomplete);

    QCoro::Task<HttpResult> pending = service->fetchFeedDetail(endpoint, method, std::move(params));
    const HttpResult reply = co_await std::move(pending);
    co_return parseFeedDetail(reply.value());
}

QCoro::Task<Json> FeedRepository::executeFeedAction(QString endpoint, QString method, Json params)
{
    const auto service = m_service;
    const QString trimmedEndpoint = endpoint.trimmed();
    const QString trimmedMethod = method.trimmed();
    if (trimmedEndpoint.isEmpty() || trimmedMethod.isEmpty())
        throw FeedException(kActionIncomplete);
    // Shares the detail's service call, but sends the params as given: an "agent_id" stays in, and
    // no stock code, object type or id is added or required.
    QCoro::Task<HttpResult> pending = service->fetchFeedDetail(trimmedEndpoint, trimmedMethod, std::move(params));
    // Not const, unlike the other replies, so that takeValue can move the value out of it below.
    HttpResult reply = co_await std::move(pending);
    throwIfFeedFailed(reply, kActionFailed);
    // The caller gets the reply's value unparsed, as this method knows nothing of the shape an
    // action answers with.
    co_return std::move(reply).takeValue();
}

} // namespace tvr
