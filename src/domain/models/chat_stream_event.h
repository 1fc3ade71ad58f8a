#pragma once

#include "common/json.h"
#include "domain/models/chat_citation.h"

#include <QList>

#include <QString>

#include <optional>

namespace tvr {

// The consumer switches on this order.
enum class ChatStreamEventType { conversationReady, action, clear, answer, end };

// One typed event of the answer stream.
struct ChatStreamEvent
{
    ChatStreamEventType type = ChatStreamEventType::end;
    qint64 tid = -1;
    std::optional<QString> questionId;
    QString answer;
    QString action;
    bool isEnd = false;
    // The object elements of "rerank", in the server's order.
    QList<ChatCitation> citations;

    static ChatStreamEvent endEvent() { return {ChatStreamEventType::end}; }
    static ChatStreamEvent clearEvent() { return {ChatStreamEventType::clear}; }
};

// What one raw event decodes to: an event, nothing (a name the chat does not
// use, which is skipped) or a format error, after which the answer stream ends.
struct ChatStreamDecoding
{
    std::optional<ChatStreamEvent> event;
    std::optional<QString> error;
};

ChatStreamDecoding decodeChatStreamEvent(const QString &name, const QString &data);

// "tid" and "end_state": integers as they are, other numbers truncated, text
// parsed as a decimal integer; values beyond 64 bits saturate; else -1.
qint64 chatStreamInteger(const Json &value);

} // namespace tvr
