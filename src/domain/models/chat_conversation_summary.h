#pragma once

#include "common/json.h"
#include "domain/models/chat_mode.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tvr {

// One entry of the conversation history list.
struct ChatConversationSummary
{
    qint64 tid = -1; // -1 when unreadable
    QString title;
    std::optional<QDateTime> time;
    ChatMode mode = ChatMode::chat;

    static ChatConversationSummary fromJson(const Json &map);

    bool operator==(const ChatConversationSummary &) const = default;
};

} // namespace tvr
