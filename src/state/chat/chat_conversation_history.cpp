/*
 * Loads past conversations page by page and deletes them, with the loading flags keeping page
 * loads from overlapping. A search asked for during a load is queued, and both runLoads and
 * loadMore pick it up when they finish. The list, page and keywords advance after a successful
 * reply, so a failed load leaves them as they were. Each repository call is followed by a ticket
 * test that drops replies after cancelPending.
 */
#include "state/chat/chat_conversation_history.h"

#include "data/repositories/chat_repository.h"
#include "state/chat/chat_error_text.h"

#include <QSet>

#include <utility>

namespace tvr {

ChatConversationHistory::ChatConversationHistory(std::shared_ptr<ChatRepository> repository, ErrorSink reportError,
                                                 QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_reportError(std::move(reportError))
    , m_conversations(new ChatConversationListModel(this))
{
}

void ChatConversationHistory::setLoading(bool loading, bool more)
{
    if (m_isLoading == loading && m_isLoadingMore == more)
        return;
    m_isLoading = loading;
    m_isLoadingMore = more;
    emit stateChanged();
}

QCoro::Task<void> ChatConversationHistory::load(QString keywords)
{
    if (m_isLoading || m_isLoadingMore) {
        // Not lost: the latest search asked for during a load runs after it.
        m_queuedKeywords = keywords.trimmed();
        // The caller's await ends here at once, before the queued search has run.
        co_return;
    }
    QCoro::Task<void> loading = runLoads(keywords.trimmed());
    co_await std::move(loading);
}

QCoro::Task<void> ChatConversationHistory::runLoads(QString keywords)
{
    const auto ticket = m_calls.current();
    // With "a" in flight and then "b" and "c" asked for, the loop shows "a" and goes on to "c";
    // "b" was overwritten in the queue and is never sent.
    std::optional<QString> next = keywords;
    while (next) {
        const QString search = *next;
        m_queuedKeywords.reset();
        m_reportError(std::nullopt);
        setLoading(true, false);

        const int page = 1;
        std::optional<QList<ChatConversationSummary>> result;
        std::exception_ptr failure;
        try {
            result = co_await m_repository->fetchConversations(search, page);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!ticket)
            co_return;
        if (result) {
            // A full page suggests another: 20 entries set the flag, 19 clear it. The size must be
            // read before the result is moved into the model.
            m_hasMore = result->size() >= kPageSize;
            m_conversations->resetItems(std::move(*result));
            m_keywords = search;
            m_page = 1;
        } else if (const auto message = chatRequestErrorText(failure, kHistoryLoadFailed)) {
            m_reportError(message);
        }
        m_isLoading = false;
        emit stateChanged();
        // Takes the queued search and empties the slot in one step, so it runs once.
        next = std::exchange(m_queuedKeywords, std::nullopt);
    }
}

QCoro::Task<void> ChatConversationHistory::loadMore()
{
    if (m_isLoading || m_isLoadingMore || !m_hasMore)
        co_return;
    m_reportError(std::nullopt);
    setLoading(false, true);

    const auto ticket = m_calls.current();
    // m_page moves on after success, so a failed page is asked for again by the next call.
    const int page = m_page + 1;
    const QString keywords = m_keywords;
    std::optional<QList<ChatConversationSummary>> result;
    std::exception_ptr failure;
    try {
        result = co_await m_repository->fetchConversations(keywords, page);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!ticket)
        co_return;
    if (result) {
        // Pages can shift on the server between requests and repeat entries. With 5, 4, 3 listed
        // and 3, 2 arriving, just 2 is appended.
        QSet<qint64> seen;
        for (const ChatConversationSummary &entry : m_conversations->items())
            seen.insert(entry.tid);
        QList<ChatConversationSummary> added;
        for (const ChatConversationSummary &entry : std::as_const(*result)) {
            if (seen.contains(entry.tid))
                continue;
            seen.insert(entry.tid);
            added.append(entry);
        }
        m_conversations->appendItems(std::move(added));
        m_page = page;
        // Counts what the server sent, not what was added, so a full page of duplicates still
        // allows the next one.
        m_hasMore = result->size() >= kPageSize;
    } else if (const auto message = chatRequestErrorText(failure, kHistoryLoadFailed)) {
        m_reportError(message);
    }
    m_isLoadingMore = false;
    emit stateChanged();
    // A search queued while this page loaded replaces the list now, and the caller's await lasts
    // until it is done.
    if (auto queued = std::exchange(m_queuedKeywords, std::nullopt)) {
        QCoro::Task<void> loading = runLoads(*queued);
        co_await std::move(loading);
    }
}

QCoro::Task<bool> ChatConversationHistory::remove(qint64 conversationId)
{
    const auto ticket = m_calls.current();
    std::exception_ptr failure;
    try {
        co_await m_repository->deleteConversation(conversationId);
    } catch (...) {
        failure = std::current_exception();
    }
    // After cancelPending this returns false even if the server did delete the conversation.
    if (!ticket)
        co_return false;
    if (failure) {
        if (const auto message = chatRequestErrorText(failure, kDeleteFailed))
            m_reportError(message);
        co_return false;
    }
    // Goes from the bottom up, so a removal does not shift rows still to be visited.
    for (int row = m_conversations->count() - 1; row >= 0; --row) {
        if (m_conversations->at(row).tid == conversationId)
            m_conversations->removeItem(row);
    }
    co_return true;
}

} // namespace tvr
