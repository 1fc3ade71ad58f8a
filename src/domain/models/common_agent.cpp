/*
 * Reads common-use agents and their children from JSON and writes them back. Reading never rejects
 * the agent itself: missing keys become empty strings and unusable children are dropped, so a read
 * followed by a write can lose entries.
 */
#include "domain/models/common_agent.h"

namespace tvr {

namespace {
// Any JSON value may be passed; a non-object gives an empty string just as a missing key does.
QString field(const Json &map, const char *key)
{
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it);
}
} // namespace

CommonAgentChild CommonAgentChild::fromJson(const Json &map)
{
    return {field(map, "id"), field(map, "label")};
}

Json CommonAgentChild::toJson() const
{
    Json j = Json::object();
    j["id"] = toStdString(id);
    j["label"] = toStdString(label);
    return j;
}

CommonAgent CommonAgent::fromJson(const Json &map)
{
    CommonAgent agent{field(map, "id"), field(map, "name"), field(map, "desc"), field(map, "icon"), {}};
    if (map.is_object()) {
        const auto it = map.find("children");
        if (it != map.end() && it->is_array()) {
            for (const auto &element : *it) {
                if (!element.is_object())
                    continue;
                auto child = CommonAgentChild::fromJson(element);
                // A child needs both texts; one with an id but no label is dropped.
                if (!child.id.isEmpty() && !child.label.isEmpty())
                    agent.children.append(std::move(child));
            }
        }
    }
    return agent;
}

Json CommonAgent::toJson() const
{
    Json j = Json::object();
    j["id"] = toStdString(id);
    j["name"] = toStdString(name);
    j["desc"] = toStdString(desc);
    j["icon"] = toStdString(icon);
    // An empty list writes no key, which fromJson reads back as an empty list.
    if (!children.isEmpty()) {
        Json list = Json::array();
        for (const auto &child : children)
            list.push_back(child.toJson());
        j["children"] = std::move(list);
    }
    return j;
}

} // namespace tvr
