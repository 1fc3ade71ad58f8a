/*
 * Builds the reference items of a message from either of two JSON shapes. The item's own shape,
 * read by fromJson and written by toJson, has fixed keys and exact kind names. Agent sources vary
 * in keys and kind spellings, so they go through helpers that try alternatives and reject entries
 * without an id or label. parseReferenceItems picks between the two and never mixes them.
 */
#include "domain/models/chat_reference_item.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

namespace {

// Blank values are passed over as well as missing ones: with "id" as " " and "source_id" as "7"
// the result is "7". The order of the keys is their priority.
QString firstNonEmptyString(const Json &map, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QString text = json::asString(map, key).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

// Agent sources spell their kind loosely: a feed context is "feed_action", a
// workbench output has the type 8.
ChatReferenceSourceKind referenceSourceKindFromValue(const Json &value)
{
    const QString text = jsonText(value).trimmed().toLower();
    if (text == u"homefeed" || text == u"home_feed" || text == u"feed_action")
        return ChatReferenceSourceKind::homeFeed;
    if (text == u"workbench" || text == u"workbench_output" || text == u"8")
        return ChatReferenceSourceKind::workbench;
    // An unknown or missing kind does not reject the source; it counts as database.
    return ChatReferenceSourceKind::database;
}

std::optional<ChatReferenceItem> referenceFromAgentSource(const Json &source)
{
    ChatReferenceItem item;
    item.id = firstNonEmptyString(source, {"id", "source_id", "sourceId"});
    item.title = firstNonEmptyString(source, {"title", "name"});
    item.label = firstNonEmptyString(source, {"label", "source_label", "sourceLabel", "type_label", "typeLabel"});
    // The title stands in for a missing label, so a source with id "7" and name "Plan" gets "Plan"
    // as both title and label. This must run before the check below, which would otherwise drop
    // it.
    if (item.label.isEmpty())
        item.label = item.title;
    if (item.id.isEmpty() || item.label.isEmpty())
        return std::nullopt;
    item.sourceKind = referenceSourceKindFromValue(json::firstPresent(source, {"source_kind", "sourceKind", "type"}));
    item.sourceLabel = firstNonEmptyString(source, {"source_label", "sourceLabel", "type_label", "typeLabel"});
    return item;
}

} // namespace

QString chatReferenceSourceKindName(ChatReferenceSourceKind kind)
{
    switch (kind) {
    case ChatReferenceSourceKind::homeFeed:
        return QStringLiteral("homeFeed");
    case ChatReferenceSourceKind::workbench:
        return QStringLiteral("workbench");
    case ChatReferenceSourceKind::database:
        // Leaves the switch for the shared return, which also covers a value outside the enum.
        break;
    }
    return QStringLiteral("database");
}

ChatReferenceItem ChatReferenceItem::fromJson(const Json &map)
{
    ChatReferenceItem item;
    item.id = json::asString(map, "id");
    item.label = json::asString(map, "label");
    const QString kind = json::asString(map, "source_kind");
    // Database is not tried because it is the default the item already has.
    for (const auto candidate : {ChatReferenceSourceKind::homeFeed, ChatReferenceSourceKind::workbench}) {
        if (kind == chatReferenceSourceKindName(candidate))
            item.sourceKind = candidate;
    }
    item.sourceLabel = json::asString(map, "source_label");
    item.title = json::asString(map, "title");
    return item;
}

Json ChatReferenceItem::toJson() const
{
    Json json = Json::object();
    json["id"] = toStdString(id);
    json["label"] = toStdString(label);
    json["source_kind"] = toStdString(chatReferenceSourceKindName(sourceKind));
    json["source_label"] = toStdString(sourceLabel);
    if (!title.isEmpty())
        json["title"] = toStdString(title);
    return json;
}

QList<ChatReferenceItem> parseReferenceItems(const Json &referenceValue, const Json &agentSourceValue)
{
    QList<ChatReferenceItem> items;
    if (referenceValue.is_array()) {
        for (const Json &element : referenceValue) {
            // Items from this list are kept even with an empty id or label, unlike agent sources.
            if (element.is_object())
                items.append(ChatReferenceItem::fromJson(element));
        }
        // A list that held no objects falls through to the agent sources.
        if (!items.isEmpty())
            return items;
    }
    for (const Json &source : chat::objectElements(agentSourceValue)) {
        if (auto item = referenceFromAgentSource(source))
            items.append(*item);
    }
    return items;
}

} // namespace tvr
