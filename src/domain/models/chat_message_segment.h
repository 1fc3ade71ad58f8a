#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

enum class ChatMessageSegmentType { answer, thinking };

QString chatMessageSegmentTypeName(ChatMessageSegmentType type);

// One typed piece of an answer, in the order the stream sent them.
struct ChatMessageSegment
{
    ChatMessageSegmentType type = ChatMessageSegmentType::answer;
    QString content;

    static ChatMessageSegment fromJson(const Json &map);
    Json toJson() const;

    ChatMessageSegment copyWith(const QString &newContent) const;

    bool operator==(const ChatMessageSegment &) const = default;
};

} // namespace tvr
