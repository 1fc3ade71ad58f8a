#include "domain/models/chat_configuration.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

ChatConfiguration ChatConfiguration::fromJson(const Json &map)
{
    // Only the integer 1, as a number or text, switches deep research on: a
    // JSON true or "true" does not.
    const Json deepResearch(toStdString(json::asString(map, "deepResearch")));
    return {
        jsonText(json::firstPresent(map, {"defaultModel", "default_model"})),
        jsonText(json::firstPresent(map, {"defaultPlugin", "default_plugin"})),
        chat::asOptionalInt(deepResearch) == 1,
    };
}

Json ChatConfiguration::toJson() const
{
    Json json = Json::object();
    json["defaultModel"] = toStdString(defaultModel);
    json["defaultPlugin"] = toStdString(defaultPlugin);
    json["deepResearch"] = deepResearch;
    return json;
}

} // namespace tvr
