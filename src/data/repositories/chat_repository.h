#pragma once

#include "data/repositories/chat_answer_session.h"
#include "data/services/chat_upload_input.h"
#include "domain/models/chat_agent_option.h"
#include "domain/models/chat_answer_request.h"
#include "domain/models/chat_attachment.h"
#include "domain/models/chat_configuration.h"
#include "domain/models/chat_conversation_summary.h"
#include "domain/models/chat_generated_attachment.h"
#include "domain/models/chat_message.h"
#include "domain/models/chat_share_target.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

// The chat's data interface. Every operation fails with
// ChatRepositoryException (the server's message, or the operation's own text),
// or with ChatAuthenticationException when the login expired.
class ChatRepository
{
public:
    virtual ~ChatRepository() = default;

    // Opens the answer stream in the background and returns at once; every
    // outcome, a failure to connect included, arrives on the session.
    virtual std::unique_ptr<ChatAnswerSession> startAnswer(const ChatAnswerRequest &request) = 0;
    virtual QCoro::Task<ChatConfiguration> fetchConfiguration() = 0;
    // Only enabled options with an agent id above 0 and a label, in order.
    virtual QCoro::Task<QList<ChatAgentOption>> fetchChatAgentOptions() = 0;
    virtual QCoro::Task<QList<ChatMessage>> fetchHistory(qint64 tid) = 0;
    // Entries without a readable conversation id are dropped.
    virtual QCoro::Task<QList<ChatConversationSummary>> fetchConversations(QString keywords, int page) = 0;
    virtual QCoro::Task<void> deleteConversation(qint64 tid) = 0;
    // A blank question id asks nothing and gives an empty list; entries
    // without an address are dropped.
    virtual QCoro::Task<QList<ChatGeneratedAttachment>> fetchGeneratedAttachments(QString questionId) = 0;
    virtual QCoro::Task<void> likeAnswer(QString questionId) = 0;
    // The share address; an empty list fails without a request.
    virtual QCoro::Task<QString> createShareLink(QList<ChatShareTarget> targets) = 0;
    // Uploads one accepted input (see ChatUploadPolicy). Every failure is a
    // ChatRepositoryException with the text for the user.
    virtual QCoro::Task<ChatAttachment> uploadFile(ChatUploadInput input) = 0;
    // The trimmed message of the last share reply, failed ones included.
    virtual std::optional<QString> lastShareMessage() const = 0;
};

} // namespace tvr
