/*
 * Converts a feed card between JSON and its typed form, and derives from it the module it belongs
 * to and the stock code its requests carry. While reading, the action keys and the payload are
 * prepared first: the keys select and order the buttons, then the payload fills in parameters the
 * buttons lack. Writing emits the buttons after that merge, so their descriptors can hold more
 * parameters than the server sent in them.
 */
#include "domain/models/feed_item.h"

#include "common/json_readers.h"
#include "domain/models/feed_json_readers.h"
#include "domain/models/market_json_reader.h"

namespace tvr {

namespace {

QStringList readTabCodes(const Json &value)
{
    QStringList codes;
    // A missing or malformed list reads as no codes, so one bad field does not spoil the card.
    if (!value.is_array())
        return codes;
    for (const Json &entry : value) {
        // Not trimmed: a blank code is still a code.
        const QString code = json::asString(entry);
        if (!code.isEmpty())
            codes.append(code);
    }
    return codes;
}

QList<FeedItemMetric> readMetrics(const Json &value)
{
    QList<FeedItemMetric> metrics;
    if (!value.is_array())
        return metrics;
    // Each entry yields a metric, whatever its type, so positions match the array.
    for (const Json &entry : value)
        metrics.append(FeedItemMetric::fromJson(entry));
    return metrics;
}

QList<Json> readContentBlocks(const Json &value)
{
    QList<Json> blocks;
    if (!value.is_array())
        return blocks;
    // An unreadable block stays as {} so block positions keep matching the server's.
    for (const Json &entry : value)
        blocks.append(feed::asDecodedMap(entry));
    return blocks;
}

// The card's "payload" may carry parameters per action key; the action's own
// parameters win over them.
QList<FeedItemAction> overlayPayload(QList<FeedItemAction> actions, const Json &payload)
{
    for (FeedItemAction &action : actions) {
        const Json extra = feed::asDecodedMap(json::valueAt(payload, toStdString(action.key).c_str()));
        // Nothing to add for this key, so the action keeps its ext untouched.
        if (extra.empty())
            continue;
        // Starting from the payload's values and writing the action's over them sets the
        // precedence: payload {"a":1,"b":2} with ext {"b":3} gives {"a":1,"b":3}. An action's null
        // also replaces the payload's value.
        Json merged = extra;
        for (const auto &[name, value] : action.ext.items())
            merged[name] = value;
        action.ext = std::move(merged);
    }
    return actions;
}

} // namespace

// The values below are matched to the members by position, so their order must follow the
// declaration in the header exactly. Two swapped strings would still compile and land in the wrong
// fields. A new member needs its value at the same place here.
FeedItem FeedItem::fromJson(const Json &map)
{
    using json::asString;
    using json::valueAt;
    // Anything but an array becomes an empty key list, and the buttons then keep the order of
    // their descriptors.
    const Json actionKeys = valueAt(map, "actions").is_array() ? valueAt(map, "actions") : Json::array();
    const Json payload = feed::asDecodedMap(valueAt(map, "payload"));
    return {
        asString(map, "feed_item_id"),
        asString(map, "object_type"),
        asString(map, "object_id"),
        asString(map, "item_type"),
        asString(map, "title"),
        asString(map, "summary"),
        asString(map, "level"),
        asString(map, "status"),
        json::asInt(valueAt(map, "score")),
        FeedItemSource::fromJson(market::asMap(valueAt(map, "source"))),
        FeedItemUserState::fromJson(market::asMap(valueAt(map, "user_state"))),
        asString(map, "deeplink"),
        asString(map, "sort_time"),
        asString(map, "schema_version"),
        asString(map, "delivery_id"),
        asString(map, "content_subtype"),
        asString(map, "agent_tag"),
        readTabCodes(valueAt(map, "tab_codes")),
        FeedItemCompany::fromJson(market::asMap(valueAt(map, "company"))),
        asString(map, "category"),
        asString(map, "card_type"),
        asString(map, "priority"),
        readMetrics(valueAt(map, "metrics")),
        buildFeedItemActionKeys(actionKeys),
        overlayPayload(buildFeedItemActions(valueAt(map, "action_descriptors"), actionKeys), payload),
        FeedItemDetail::fromJson(market::asMap(valueAt(map, "detail"))),
        readContentBlocks(valueAt(map, "content_blocks")),
        feed::asDecodedMap(valueAt(map, "data")),
        asString(map, "report_time"),
        asString(map, "report_title"),
        payload,
        feed::asDecodedMap(valueAt(map, "ext")),
    };
}

// Empty fields are written too, so the top-level keys are the same for every card, and they are
// the names that fromJson reads. Reading the result back gives a card with an empty metrics list.
Json FeedItem::toJson() const
{
    Json json = Json::object();
    json["schema_version"] = toStdString(schemaVersion);
    json["feed_item_id"] = toStdString(feedItemId);
    json["delivery_id"] = toStdString(deliveryId);
    json["object_type"] = toStdString(objectType);
    json["object_id"] = toStdString(objectId);
    json["item_type"] = toStdString(itemType);
    json["content_subtype"] = toStdString(contentSubtype);
    json["agent_tag"] = toStdString(agentTag);
    Json codes = Json::array();
    for (const QString &code : tabCodes)
        codes.push_back(toStdString(code));
    json["tab_codes"] = std::move(codes);
    json["company"] = company.toJson();
    json["category"] = toStdString(category);
    json["card_type"] = toStdString(cardType);
    json["priority"] = toStdString(priority);
    json["title"] = toStdString(title);
    json["summary"] = toStdString(summary);
    json["level"] = toStdString(level);
    json["status"] = toStdString(status);
    json["score"] = score;
    json["source"] = source.toJson();
    Json keys = Json::array();
    for (const QString &key : actions)
        keys.push_back(toStdString(key));
    // The keys go out beside the descriptors because reading uses them again to choose and order
    // the buttons.
    json["actions"] = std::move(keys);
    Json descriptors = Json::array();
    // These actions already contain the payload's parameters. Since an action's own values win,
    // laying the same payload over them on a later read adds nothing new.
    for (const FeedItemAction &action : actionDescriptors)
        descriptors.push_back(action.toJson());
    json["action_descriptors"] = std::move(descriptors);
    json["user_state"] = userState.toJson();
    json["detail"] = detail.toJson();
    Json blocks = Json::array();
    for (const Json &block : contentBlocks)
        blocks.push_back(block);
    json["content_blocks"] = std::move(blocks);
    json["data"] = data;
    json["report_time"] = toStdString(reportTime);
    json["report_title"] = toStdString(reportTitle);
    json["payload"] = payload;
    json["ext"] = ext;
    json["deeplink"] = toStdString(deeplink);
    json["sort_time"] = toStdString(sortTime);
    return json;
}

// The object type decides first, and the item type is looked at only when the object type matches
// no known name: object type "policy" with item type "opinion" gives policy. The comparison is
// exact, so case or surrounding spaces make a name unknown.
TvrModuleType FeedItem::module() const
{
    if (objectType == u"market_alert")
        return TvrModuleType::market;
    if (objectType == u"opinion" || objectType == u"opinion_alert")
        return TvrModuleType::opinion;
    if (objectType == u"announcement" || objectType == u"material")
        return TvrModuleType::announcement;
    if (objectType == u"irm")
        return TvrModuleType::irm;
    if (objectType == u"policy")
        return TvrModuleType::policy;
    if (objectType == u"research")
        return TvrModuleType::research;
    if (objectType == u"intelligence")
        return TvrModuleType::intelligence;
    if (objectType == u"ai_report")
        return TvrModuleType::ai;
    if (itemType == u"market_alert")
        return TvrModuleType::market;
    if (itemType == u"opinion_alert" || itemType == u"opinion")
        return TvrModuleType::opinion;
    if (itemType == u"ai_report")
        return TvrModuleType::ai;
    // Unknown and empty types end here, so a card always has a module; a new type shows up as an
    // announcement until it gets a branch above.
    return TvrModuleType::announcement;
}

// Tries the detail parameters, then the company, then the source, skipping blank values. With no
// parameter, a company code of " " and a source code of "1234 ", the result is "1234". It is empty
// when all three are blank.
QString FeedItem::detailStockCode() const
{
    const QString fromParams = json::asString(detail.params, "stock_code").trimmed();
    if (!fromParams.isEmpty())
        return fromParams;
    const QString chosen = company.stockCode.trimmed().isEmpty() ? source.stockCode : company.stockCode;
    return chosen.trimmed();
}

QString FeedItem::actionText(const FeedItemAction &action) const
{
    return action.label + QStringLiteral(" · ") + title;
}

} // namespace tvr
