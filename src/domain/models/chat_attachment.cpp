/*
 * Reads an uploaded file's details from JSON, with a second key name for most of them, and writes
 * them back under the first.
 */
#include "domain/models/chat_attachment.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

namespace tvr {

ChatAttachment ChatAttachment::fromJson(const Json &map)
{
    // The values are positional and must follow the order of the struct's fields.
    return {
        jsonText(json::firstPresent(map, {"file_id", "fid"})),
        jsonText(json::firstPresent(map, {"title", "name"})),
        json::asString(map, "type").toLower(),
        chat::asInt(json::valueAt(map, "size"), 0),
        jsonText(json::firstPresent(map, {"url", "file_url"})),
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
