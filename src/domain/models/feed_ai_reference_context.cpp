/*
 * Turns a feed button and its card or detail into the id, label, title and payload of an AI
 * reference. Both builders share the helpers for the id and the payload but differ in where the
 * other values come from: the card's builder reads mostly the card's own fields, while the
 * detail's builder walks longer fallback lists. The title is cleaned at the very end, so labels
 * and ids are built from the raw text.
 */
#include "domain/models/feed_ai_reference_context.h"

#include "common/json_readers.h"


namespace tvr {

namespace {

const QString kIdPrefix = QStringLiteral("feed-action-");

// Actions that open the AI chat all get the key "ask_ai", so a button keyed "askai", or one
// recognised by its target or label, yields the same id as one keyed "ask_ai". A blank key is
// treated the same way, which keeps the id's last part from being empty.
QString normalizedFeedActionKey(const FeedItemAction &action)
{
    const QString askAi = QStringLiteral("ask_ai");
    if (action.opensAiConversation())
        return askAi;
    const QString key = action.key.trimmed();
    return key.isEmpty() ? askAi : key;
}

// Item "42" with a plain action keyed " share " gives "feed-action-42-share": the key is trimmed,
// the item id is used as passed.
QString referenceId(const QString &itemId, const FeedItemAction &action)
{
    return kIdPrefix + itemId + QLatin1Char('-') + normalizedFeedActionKey(action);
}

Json feedAiRequestPayload(const FeedItemAction &action, const std::optional<Json> &sourceType)
{
    // A copy is edited, so the action keeps its full ext. Erasing by key needs an object, which is
    // why any other kind of value is replaced by an empty one first.
    Json payload = action.ext.is_object() ? action.ext : Json::object();
    payload.erase("ext");
    // Assigning an existing "type" keeps its place; a new one goes last.
    if (sourceType && !sourceType->is_null())
        payload["type"] = *sourceType;
    return payload;
}

QString feedDetailReferenceTitle(const FeedItemAction &action, const FeedDetail &detail)
{
    // The detail's own names come before the action's, and the summary is the last resort because
    // it is body text rather than a name.
    return json::firstNonEmptyText({
        detail.title,
        json::asString(detail.ext, "title"),
        json::asString(detail.ext, "name"),
        json::asString(action.ext, "title"),
        json::asString(action.ext, "name"),
        detail.summary,
    });
}

QString feedDetailReferenceLabel(const FeedItemAction &action, const FeedDetail &detail)
{
    const QString label = json::firstNonEmptyText({
        detail.cardType,
        json::asString(detail.ext, "card_type"),
        json::asString(detail.ext, "cardType"),
        json::asString(action.ext, "card_type"),
        json::asString(action.ext, "cardType"),
        detail.title,
        json::asString(action.ext, "title"),
        json::asString(action.ext, "name"),
    });
    // The fixed text also matters for the id, since the label is the last identity candidate in
    // the detail builder.
    return label.isEmpty() ? QStringLiteral("信息流详情") : label;
}

} // namespace

QString cleanFeedAiTitle(const QString &text)
{
    QString cleaned = text;
    cleaned.remove(QStringLiteral("诊断链接合规"));
    return cleaned.trimmed();
}

FeedAiReferenceContext buildFeedItemAiReferenceContext(const FeedItemAction &action, const FeedItem &item,
                                                       const std::optional<Json> &sourceType)
{
    const QString itemId = json::firstNonEmptyText({
        item.feedItemId,
        json::asString(action.ext, "feed_item_id"),
        json::asString(action.ext, "feedItemId"),
    });
    const QString cardType = item.cardType.trimmed();

    FeedAiReferenceContext context;
    context.id = referenceId(itemId, action);
    // A card type of only spaces counts as missing; the title that replaces it is not cleaned
    // here.
    context.label = cardType.isEmpty() ? item.title : cardType;
    context.title = cleanFeedAiTitle(item.title);
    context.requestPayload = feedAiRequestPayload(action, sourceType);
    return context;
}

FeedAiReferenceContext buildFeedDetailAiReferenceContext(const FeedItemAction &action, const FeedDetail &detail,
                                                         const std::optional<FeedItem> &item)
{
    const QString title = feedDetailReferenceTitle(action, detail);
    const QString label = feedDetailReferenceLabel(action, detail);
    // A pushed detail has no card, so its identity falls back through the ids
    // the action and the detail carry, then to its title and label.
    const QString itemId = json::firstNonEmptyText({
        item ? item->feedItemId : QString(),
        json::asString(action.ext, "feed_item_id"),
        json::asString(action.ext, "feedItemId"),
        json::asString(detail.ext, "feed_item_id"),
        json::asString(detail.ext, "feedItemId"),
        json::asString(action.ext, "object_id"),
        json::asString(action.ext, "objectId"),
        json::asString(detail.ext, "object_id"),
        json::asString(detail.ext, "objectId"),
        json::asString(action.ext, "id"),
        json::asString(detail.ext, "id"),
        title,
        label,
    });

    FeedAiReferenceContext context;
    context.id = referenceId(itemId, action);
    context.label = label;
    context.title = cleanFeedAiTitle(title);
    // With no source type passed, a "type" in the action's ext stays as it is.
    context.requestPayload = feedAiRequestPayload(action, std::nullopt);
    return context;
}

} // namespace tvr
