/*
 * Converts one piece of an answer from and to JSON. The type name written by toJson is the one
 * fromJson compares with, so the two must change together.
 */
#include "domain/models/chat_message_segment.h"

#include "common/json_readers.h"


namespace tvr {

QString chatMessageSegmentTypeName(ChatMessageSegmentType type)
{
    return type == ChatMessageSegmentType::thinking ? QStringLiteral("thinking")
                                                    : QStringLiteral("answer");
}

ChatMessageSegment ChatMessageSegment::fromJson(const Json &map)
{
    const Json &type = json::valueAt(map, "type");
    // The string check must come first, because get_ref throws on another type. The match is
    // exact: "Thinking" counts as an answer.
    const bool thinking = type.is_string() && type.get_ref<const std::string &>() == "thinking";
    return {
        thinking ? ChatMessageSegmentType::thinking : ChatMessageSegmentType::answer,
        json::asString(map, "content"),
    };
}

Json ChatMessageSegment::toJson() const
{
    Json json = Json::object();
    json["type"] = toStdString(chatMessageSegmentTypeName(type));
    json["content"] = toStdString(content);
    return json;
}

ChatMessageSegment ChatMessageSegment::copyWith(const QString &newContent) const
{
    return {type, newContent};
}

} // namespace tvr
