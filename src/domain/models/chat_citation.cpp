#include "domain/models/chat_citation.h"

#include "domain/models/feed_json_readers.h"

namespace tvr {

ChatCitation ChatCitation::fromJson(const Json &map)
{
    return {feed::asString(map, "title"), feed::asString(map, "url")};
}

Json ChatCitation::toJson() const
{
    Json json = Json::object();
    json["title"] = toStdString(title);
    json["url"] = toStdString(url);
    return json;
}

} // namespace tvr
