/*
 * Turns a tap on a material into the context handed to the action dispatcher. Both entry points
 * first reject taps that lead nowhere with nullopt, then wrap the material through
 * feedItemForMaterial(), so the receiver sees the material and not the card as its item.
 * materialAction() decides once whether the entry is an AI one and lets that choice steer the
 * parameters, the target and the endpoint. No state is kept between calls.
 */
#include "views_models/feed/value_communication_taps.h"

#include "domain/models/special_card_json_readers.h"

namespace tvr {

FeedItem ValueCommunicationTaps::feedItemForMaterial(const FeedItem &card, const ValueCommunicationMaterial &material)
{
    FeedItem item;
    item.feedItemId = material.id;
    item.objectId = material.id;
    item.objectType = kMaterialObjectType;
    item.itemType = material.resourceType;
    item.title = material.title;
    item.summary = material.summary;
    // Only the stock code and the company come from the card; the other values describe the
    // material or are fixed.
    item.source = FeedItemSource{material.sourceTitle, QString(), QString(), card.detailStockCode(), QString()};
    item.deeplink = material.url;
    item.sortTime = material.updatedAt;
    item.cardType = QStringLiteral("价值传播物料");
    item.company = card.company;
    // The same values are repeated as JSON under snake_case keys, for readers that look in data
    // instead of the members. A field added above may be needed here as well.
    Json data = Json::object();
    data["id"] = toStdString(material.id);
    data["title"] = toStdString(material.title);
    data["source_title"] = toStdString(material.sourceTitle);
    data["summary"] = toStdString(material.summary);
    data["updated_at"] = toStdString(material.updatedAt);
    data["report_type"] = material.reportType;
    data["resource_type"] = toStdString(material.resourceType);
    data["url"] = toStdString(material.url);
    item.data = std::move(data);
    return item;
}

bool ValueCommunicationTaps::asksAi(const ValueCommunicationMaterialAction &action)
{
    // " Ask_AI " becomes "ask_ai" and matches.
    const QString key = action.key.trimmed().toLower();
    return key == u"ask_ai" || key == u"askai";
}

Json ValueCommunicationTaps::materialActionParams(const ValueCommunicationMaterialAction &action,
                                                  const ValueCommunicationMaterial &material, bool asksAi)
{
    // Params that are null, an array or a scalar are replaced by an empty object, since the writes
    // by key below need one.
    Json params = action.params.is_object() ? action.params : Json::object();
    if (!asksAi)
        return params;
    // The fallbacks read this untouched copy while params is being overwritten.
    const Json given = params;
    // The material's id wins and a blank one falls back to the action's: material id " " with
    // params id "42" gives "42". The title below follows the same rule.
    params["id"] = toStdString(material.id.trimmed().isEmpty() ? special_card::stringValue(given, "id") : material.id);
    if (special_card::stringValue(given, "type").isEmpty())
        params["type"] = 8;
    params["title"] =
        toStdString(material.title.trimmed().isEmpty() ? special_card::stringValue(given, "title") : material.title);
    return params;
}

std::optional<FeedItemActionContext> ValueCommunicationTaps::materialTap(const FeedItem &card,
                                                                         const ValueCommunicationMaterial &material)
{
    // Trimming serves the blank test only; the item and ext carry the id as it stands.
    const QString id = material.id.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    Json ext = Json::object();
    ext["id"] = toStdString(material.id);
    ext["agent_id"] = "0";
    ext["stock_code"] = toStdString(card.detailStockCode());
    return FeedItemActionContext{feedItemForMaterial(card, material),
                                 FeedItemAction{QStringLiteral("view_report"), QStringLiteral("查阅"),
                                                QStringLiteral("navigate"), QStringLiteral("report_preview"), QString(),
                                                QString(), true, false, std::move(ext), QString(), QString(), false}};
}

std::optional<FeedItemActionContext> ValueCommunicationTaps::materialAction(const FeedItem &card,
                                                                            const ValueCommunicationMaterial &material,
                                                                            const ValueCommunicationMaterialAction &action)
{
    if (!action.enabled)
        return std::nullopt;
    // An AI entry needs no endpoint, so this must be known before the endpoint is tested.
    const bool ai = asksAi(action);
    if (!ai && action.endpoint.trimmed().isEmpty())
        return std::nullopt;
    // An AI entry goes to "ai_chat" and drops any endpoint it had; another entry keeps its
    // endpoint and leaves type and target empty. The key is trimmed but keeps its case.
    return FeedItemActionContext{
        feedItemForMaterial(card, material),
        FeedItemAction{action.key.trimmed(), action.label, ai ? QStringLiteral("ai") : QString(),
                       ai ? QStringLiteral("ai_chat") : QString(), QString(), QString(), true, false,
                       materialActionParams(action, material, ai), ai ? QString() : action.endpoint, action.method,
                       false}};
}

} // namespace tvr
