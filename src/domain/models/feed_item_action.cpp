/*
 * Reads card buttons from their descriptors, writes them back, and tells from key, target and
 * label what a button does. Descriptors and the key list are read separately and then joined: a
 * non-empty key list sets the order and limits which buttons appear, and each key finds its
 * descriptor by name or, failing that, by position.
 */
#include "domain/models/feed_item_action.h"

#include "common/json_readers.h"
#include "domain/models/market_json_reader.h"

#include <QHash>

namespace tvr {

std::optional<FeedItemAction> FeedItemAction::fromJson(const Json &descriptor)
{
    const Json map = market::decodeJsonValue(descriptor);
    if (!map.is_object())
        return std::nullopt;
    // "enabled" wins whenever it is present, even as null; "enable" is the older spelling.
    const Json &enabled = map.contains("enabled") ? map.at("enabled") : json::valueAt(map, "enable");
    // Read first so it can serve as the default for "is_generating" below, which therefore takes
    // precedence over this spelling.
    const bool camelGenerating = json::asBool(json::valueAt(map, "isGenerating"), false);
    // Filled by position, so the order must follow the member declarations.
    return FeedItemAction{
        json::asString(map, "key"),
        json::asString(map, "label"),
        json::asString(map, "kind"),
        json::asString(map, "target"),
        json::asString(map, "style"),
        json::asString(map, "permission"),
        json::asBool(enabled, true),
        json::asBool(json::valueAt(map, "confirm"), false),
        market::asMap(json::valueAt(map, "ext")),
        json::asString(map, "endpoint"),
        json::asString(map, "method"),
        json::asBool(json::valueAt(map, "is_generating"), camelGenerating),
    };
}

Json FeedItemAction::toJson() const
{
    Json json = Json::object();
    json["key"] = toStdString(key);
    json["label"] = toStdString(label);
    json["kind"] = toStdString(kind);
    json["target"] = toStdString(target);
    json["style"] = toStdString(style);
    json["permission"] = toStdString(permission);
    json["enabled"] = enabled;
    json["confirm"] = confirm;
    json["ext"] = ext;
    json["endpoint"] = toStdString(endpoint);
    json["method"] = toStdString(method);
    json["is_generating"] = isGenerating;
    return json;
}

// Key, target and label are tried in turn and one match is enough, so a button with an unrelated
// key still counts when its target or label points to the AI chat.
bool FeedItemAction::opensAiConversation() const
{
    const QString k = key.trimmed().toLower();
    if (k == u"ask_ai" || k == u"askai")
        return true;
    static const QStringList aiTargets = {
        QStringLiteral("ask_ai"), QStringLiteral("askai"), QStringLiteral("ai"),
        QStringLiteral("ai_chat"), QStringLiteral("ai_conversation"), QStringLiteral("chat"),
        QStringLiteral("conversation"), QStringLiteral("create_conversation"),
    };
    if (aiTargets.contains(target.trimmed().toLower()))
        return true;
    // Lower-casing first lets a label written "问AI" match.
    return label.trimmed().toLower().contains(QStringLiteral("问ai"));
}

bool FeedItemAction::opensReport() const
{
    // Case-sensitive on purpose: only the targets the platform actually sends.
    const QString t = target.trimmed();
    return t == u"feed_detail" || t == u"report_preview" || t == u"view_report" || t == u"report";
}

bool FeedItemAction::opensKnowledgeDetail() const
{
    return target.trimmed() == u"knowledge_detail";
}

// Either field is enough, and case is ignored, unlike in the report check.
bool FeedItemAction::downloadsReport() const
{
    return key.trimmed().toLower() == u"download" || target.trimmed().toLower() == u"download";
}

QStringList buildFeedItemActionKeys(const Json &keys)
{
    QStringList result;
    if (!keys.is_array())
        return result;
    for (const Json &entry : keys) {
        const QString key = json::asString(entry).trimmed();
        if (!key.isEmpty())
            result.append(key);
    }
    return result;
}

QList<FeedItemAction> buildFeedItemActions(const Json &descriptors, const Json &keys)
{
    QList<FeedItemAction> read;
    if (descriptors.is_array()) {
        for (const Json &descriptor : descriptors) {
            if (auto action = FeedItemAction::fromJson(descriptor))
                read.append(std::move(*action));
        }
    }
    QHash<QString, qsizetype> byKey;
    for (qsizetype i = 0; i < read.size(); ++i) {
        // Inserting an existing key overwrites its index, which is how the last descriptor sent
        // wins. Descriptors with a blank key are left out but can still be reached by position.
        if (!read[i].key.trimmed().isEmpty())
            byKey.insert(read[i].key, i);
    }
    const QStringList order = buildFeedItemActionKeys(keys);
    if (order.isEmpty())
        return read;

    // With keys [a, b, c] and descriptors keyed [a, x], "a" matches by name, "b" takes the
    // descriptor at index 1 and renames it from "x", and "c" is dropped because index 2 has no
    // descriptor.
    QList<FeedItemAction> result;
    for (qsizetype i = 0; i < order.size(); ++i) {
        const QString &k = order[i];
        if (const auto found = byKey.constFind(k); found != byKey.constEnd()) {
            result.append(read[*found]);
        } else if (i < read.size()) {
            // A copy is re-keyed, so the descriptor in the list keeps its own key and can still
            // serve another entry that names it.
            FeedItemAction positional = read[i];
            positional.key = k;
            result.append(std::move(positional));
        }
    }
    return result;
}

} // namespace tvr
