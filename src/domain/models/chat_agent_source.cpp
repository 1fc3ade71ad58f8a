/*
 * Writes a question's source as JSON and compares sources. ChatAgentSource::toJson() starts from
 * the raw payload when there is one, and agentSourceRequestJson() then narrows that result to
 * three keys. Equality goes field by field and leaves the payload, the costly part, to the end.
 */
#include "domain/models/chat_agent_source.h"

#include <nlohmann/json.hpp>

namespace tvr {

namespace {

bool sameUnorderedPayload(const std::optional<Json> &a, const std::optional<Json> &b)
{
    // Past this check both are set or both are empty, so testing one is enough below.
    if (a.has_value() != b.has_value())
        return false;
    if (!a)
        return true;
    // The unordered flavour compares objects key by key, whatever the order.
    return nlohmann::json::parse(a->dump()) == nlohmann::json::parse(b->dump());
}

} // namespace

Json ChatAgentSource::toJson() const
{
    if (payload) {
        // A payload that is not an object gives way to an empty one; id and type are then missing
        // here and null in the request form.
        Json json = payload->is_object() ? *payload : Json::object();
        if (!title.isEmpty())
            json["title"] = toStdString(title);
        return json;
    }
    Json json = Json::object();
    json["id"] = id;
    json["type"] = type;
    if (!title.isEmpty())
        json["title"] = toStdString(title);
    return json;
}

Json agentSourceRequestJson(const ChatAgentSource &source)
{
    const Json full = source.toJson();
    const auto valueOf = [&full](const char *key) {
        const auto it = full.find(key);
        return it == full.end() ? Json() : *it;
    };
    const QString title = jsonText(valueOf("title"));
    Json json = Json::object();
    json["id"] = valueOf("id");
    json["type"] = valueOf("type");
    // Only the blank test trims: a title with outer spaces is sent with them.
    json["title"] = title.trimmed().isEmpty() ? std::string() : toStdString(title);
    return json;
}

bool ChatAgentSource::operator==(const ChatAgentSource &other) const
{
    return id == other.id && type == other.type && title == other.title && sourceLabel == other.sourceLabel
        && isMaterial == other.isMaterial && sameUnorderedPayload(payload, other.payload);
}

} // namespace tvr
