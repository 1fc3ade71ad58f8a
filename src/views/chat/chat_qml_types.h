#pragma once

#include "domain/models/chat_citation.h"
#include "domain/models/chat_generated_attachment.h"
#include "state/chat/chat_agent_option_list_model.h"
#include "state/chat/chat_attachment_list_model.h"
#include "state/chat/chat_conversation_list_model.h"
#include "state/chat/chat_kinds.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_message_row_model.h"
#include "views_models/chat/chat_question_text_model.h"
#include "state/chat/chat_reference_item_list_model.h"
#include "views_models/chat/chat_share_selection.h"
#include "views_models/chat/chat_view_model.h"
#include "views_models/chat/generated_attachment_list_model.h"
#include "views_models/chat/remote_generated_markdown_state.h"
#include "views_models/chat/conversation_history_view_model.h"
#include "state/chat/pending_citation_list_model.h"
#include "views_models/chat/streaming_answer_markdown_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The chat's kinds by name: ChatKinds.Agent, ChatKinds.Attachment ...
namespace ChatKindsForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tvr::ChatKinds)
QML_NAMED_ELEMENT(ChatKinds)
} // namespace ChatKindsForeign

// The conversions of the chat's kinds that a screen needs from a route's text.
class ChatKindRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit ChatKindRules(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE tvr::ChatKinds::PreviewBody previewBody(const QString &previewKindName) const
    {
        return ChatKinds::previewBodyOf(previewKindName);
    }
};

// A source an answer cites, as the answer's markdown state takes it.
struct ChatCitationForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatCitation)
    QML_VALUE_TYPE(chatCitation)
};

// A file or link generated for an answer, as its cards take it.
struct ChatGeneratedAttachmentForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatGeneratedAttachment)
    QML_VALUE_TYPE(chatGeneratedAttachment)
};

// A page's view of the application's one chat state: ChatViewModel { services: AppServices }.
struct ChatViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatViewModel)
    QML_NAMED_ELEMENT(ChatViewModel)
};

struct ChatMessageListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatMessageListModel)
    QML_NAMED_ELEMENT(ChatMessageListModel)
    QML_UNCREATABLE("Owned by the chat state")
};

// The rows of the message list, declared by it over the view model's messages.
struct ChatMessageRowModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatMessageRowModel)
    QML_NAMED_ELEMENT(ChatMessageRowModel)
};

struct ChatConversationListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatConversationListModel)
    QML_NAMED_ELEMENT(ChatConversationListModel)
    QML_UNCREATABLE("Owned by the chat state")
};

struct ChatAgentOptionListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatAgentOptionListModel)
    QML_NAMED_ELEMENT(ChatAgentOptionListModel)
    QML_UNCREATABLE("Owned by the chat state")
};

struct ChatAttachmentListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatAttachmentListModel)
    QML_NAMED_ELEMENT(ChatAttachmentListModel)
    QML_UNCREATABLE("Owned by the chat state")
};

struct ChatReferenceItemListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatReferenceItemListModel)
    QML_NAMED_ELEMENT(ChatReferenceItemListModel)
    QML_UNCREATABLE("Owned by the chat state")
};

struct PendingCitationListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PendingCitationListModel)
    QML_NAMED_ELEMENT(PendingCitationListModel)
    QML_UNCREATABLE("Owned by the chat state")
};

// The question text model, owned by the conversation screen.
struct ChatQuestionTextModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatQuestionTextModel)
    QML_NAMED_ELEMENT(ChatQuestionTextModel)
};

// The streamed answer's state: declared by a standalone StreamingAnswerMarkdown for its
// own life; the message list's answers get theirs from ChatMessageRowModel.
struct StreamingAnswerMarkdownStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StreamingAnswerMarkdownState)
    QML_NAMED_ELEMENT(StreamingAnswerMarkdownState)
};

// The cards of an answer's generated attachments, declared by their section.
struct GeneratedAttachmentListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::GeneratedAttachmentListModel)
    QML_NAMED_ELEMENT(GeneratedAttachmentListModel)
};

// The text of a generated Markdown attachment, declared by its preview.
struct RemoteGeneratedMarkdownStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::RemoteGeneratedMarkdownState)
    QML_NAMED_ELEMENT(RemoteGeneratedMarkdownState)
};

// Recommend mode of a conversation screen, created by the screen.
struct ChatShareSelectionForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChatShareSelection)
    QML_NAMED_ELEMENT(ChatShareSelection)
};

// The history page's actions, created by the page.
struct ConversationHistoryViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ConversationHistoryViewModel)
    QML_NAMED_ELEMENT(ConversationHistoryViewModel)
};

} // namespace tvr
