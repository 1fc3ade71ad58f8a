/*
 * Reads a citation's title and address from JSON and writes them back under the same two keys.
 */
#include "domain/models/chat_citation.h"

#include "common/json_readers.h"


namespace tvr {

ChatCitation ChatCitation::fromJson(const Json &map)
{
    return {json::asString(map, "title"), json::asString(map, "url")};
}

Json ChatCitation::toJson() const
{
    Json json = Json::object();
    json["title"] = toStdString(title);
    json["url"] = toStdString(url);
    return json;
}

} // namespace tvr
