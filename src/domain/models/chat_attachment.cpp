#include "domain/models/chat_attachment.h"

#include "domain/models/chat_json_readers.h"
#include "domain/models/feed_json_readers.h"

namespace tvr {

ChatAttachment ChatAttachment::fromJson(const Json &map)
{
    return {
        jsonText(chat::firstPresent(map, {"file_id", "fid"})),
        jsonText(chat::firstPresent(map, {"title", "name"})),
        feed::asString(map, "type").toLower(),
        chat::asInt(feed::valueAt(map, "size"), 0),
        jsonText(chat::firstPresent(map, {"url", "file_url"})),
    };
}

Json ChatAttachment::toJson() const
{
    Json json = Json::object();
    json["file_id"] = toStdString(fileId);
    json["title"] = toStdString(title);
    json["type"] = toStdString(type);
    json["size"] = size;
    json["url"] = toStdString(url);
    return json;
}

} // namespace tvr
