/*
 * Sends likes and share requests to the repository and turns the outcome into a list update or an
 * error message. Both coroutines clear the old error, take a ticket, await the call with any
 * exception captured, and test the ticket before they touch state again. cancelPending voids the
 * ticket, so a late reply is dropped.
 */
#include "state/chat/chat_answer_feedback.h"

#include "data/repositories/chat_repository.h"
#include "state/chat/chat_error_text.h"
#include "state/chat/chat_message_list_model.h"

namespace tvr {

ChatAnswerFeedback::ChatAnswerFeedback(std::shared_ptr<ChatRepository> repository, ChatMessageListModel *messages,
                                       ErrorSink reportError, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_messages(messages)
    , m_reportError(std::move(reportError))
{
}

QCoro::Task<bool> ChatAnswerFeedback::like(ChatMessage answer)
{
    // A refused like reports no error. The isLiking test keeps a second click from sending a
    // request while the first is under way.
    if (answer.role == ChatMessageRole::user || answer.isLoading || !answer.isComplete || !answer.questionId
        || answer.questionId->trimmed().isEmpty() || m_messages->isLiking(answer.id)
        || m_messages->rowOf(answer.id) < 0)
        co_return false;
    const QString id = answer.id;
    const QString questionId = answer.questionId->trimmed();
    m_messages->setLiking(id, true);
    m_reportError(std::nullopt);

    const auto ticket = m_calls.current();
    // The exception is kept rather than handled in the catch, so the ticket test comes first for
    // failure and success alike.
    std::exception_ptr failure;
    try {
        co_await m_repository->likeAnswer(questionId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return false;
    if (!failure) {
        // The row is looked up again because the list may have changed during the wait. The flag
        // flips, so liking a liked answer clears it.
        m_messages->edit(m_messages->rowOf(id), [](ChatMessage &message) {
            message.isLiked = !message.isLiked;
            return QList<int>{ChatMessageListModel::IsLikedRole};
        });
    } else if (const auto message = chatRequestErrorText(failure, kLikeFailed)) {
        m_reportError(message);
    }
    m_messages->setLiking(id, false);
    co_return !failure;
}

QCoro::Task<std::optional<QString>> ChatAnswerFeedback::createShareLink(QList<ChatShareTarget> targets)
{
    if (targets.isEmpty()) {
        m_reportError(kShareNoTargets);
        co_return std::nullopt;
    }
    m_reportError(std::nullopt);
    const auto ticket = m_calls.current();
    std::optional<QString> link;
    std::exception_ptr failure;
    try {
        link = co_await m_repository->createShareLink(targets);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return std::nullopt;
    if (failure) {
        // Some failures may yield no text; they stay unreported, and the caller just gets an empty
        // link.
        if (const auto message = chatRequestErrorText(failure, kShareFailed))
            m_reportError(message);
    }
    co_return link;
}

QString ChatAnswerFeedback::lastShareMessage() const
{
    return m_repository->lastShareMessage().value_or(QString());
}

} // namespace tvr
