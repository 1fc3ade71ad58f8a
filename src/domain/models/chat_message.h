#pragma once

#include "common/json.h"
#include "domain/models/chat_attachment.h"
#include "domain/models/chat_citation.h"
#include "domain/models/chat_generated_attachment.h"
#include "domain/models/chat_message_segment.h"
#include "domain/models/chat_reference_item.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {

enum class ChatMessageRole { user, assistant };

// One message of a conversation: a question, or an answer with its pieces,
// citations and generated files.
struct ChatMessage
{
    QString id; // local id for messages made here, else the server's
    std::optional<QString> questionId; // needed for likes, sharing and generated files
    qint64 conversationId = -1;
    ChatMessageRole role = ChatMessageRole::assistant;
    QString content;
    std::optional<QDateTime> time;
    bool isLoading = false;
    bool isComplete = false;
    QString question; // for an answer: the question it answers
    bool isLiked = false;
    QString actionHint; // thinking or progress text
    bool isThinking = false;
    QList<ChatMessageSegment> responseSegments;
    QStringList skillList;
    QList<ChatAttachment> attachments;
    QList<ChatReferenceItem> referenceItems;
    QList<ChatCitation> citations;
    QList<ChatGeneratedAttachment> generatedAttachments;

    // The fields a copy may change; id, role, time, attachments and
    // references stay with the message.
    struct Changes
    {
        std::optional<QString> actionHint;
        std::optional<QList<ChatCitation>> citations;
        std::optional<QString> content;
        std::optional<qint64> conversationId;
        std::optional<QList<ChatGeneratedAttachment>> generatedAttachments;
        std::optional<bool> isComplete;
        std::optional<bool> isLiked;
        std::optional<bool> isLoading;
        std::optional<bool> isThinking;
        std::optional<QString> question;
        std::optional<QString> questionId;
        std::optional<QList<ChatMessageSegment>> responseSegments;
        std::optional<QStringList> skillList;
    };

    // One item of the history reply. A message without "done" is complete.
    static ChatMessage fromJson(const Json &map);
    Json toJson() const;

    ChatMessage copyWith(const Changes &changes) const;

    bool operator==(const ChatMessage &) const = default;
};

} // namespace tvr
