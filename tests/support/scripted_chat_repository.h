/*
 * Stands in for the chat backend in tests. Plain calls note their arguments, then take a value or
 * an exception from their own script, possibly after a wait the test controls. Starting an answer
 * instead gives the caller a session that stays silent until the test sends events through it. The
 * caller owns that session; the repository keeps a weak pointer to it and a shared stop counter.
 * Set up replies and holds before the call that should meet them.
 */
#pragma once

#include "data/repositories/chat_authentication_exception.h"
#include "data/repositories/chat_repository.h"
#include "data/repositories/chat_repository_exception.h"

#include <QCoroFuture>
#include <QFuture>
#include <QList>
#include <QPointer>
#include <QPromise>

#include <functional>
#include <memory>

namespace tvr::testing {

// An answer stream the test drives: it emits the events, the failure or the end.
class ScriptedAnswerSession final : public ChatAnswerSession
{
public:
    explicit ScriptedAnswerSession(std::shared_ptr<int> stops)
        : m_stops(std::move(stops))
    {
    }

    // Counts calls and emits nothing, so a test that wants an end after a stop has to send it.
    void stop() override { ++*m_stops; }

    void send(const ChatStreamEvent &event) { emit eventReceived(event); }
    void fail(const QString &message, bool authExpired = false) { emit failed(ChatStreamError{message, authExpired}); }
    void end() { emit finished(); }

private:
    // Shared with the repository, so the count can be read after the session is destroyed.
    std::shared_ptr<int> m_stops;
};

// One operation of the scripted repository: its replies in order (each one
// returns a value or throws), the value once they are used up, and an
// optional hold that parks the next call until the test releases it.
template <typename T>
struct ScriptedCall
{
    QList<std::function<T()>> replies;
    // Value-initialised: false for bool, empty for lists. It is not used up, so later calls get it
    // again.
    T fallback{};
    int calls = 0;
    // Holds one waiting promise: a second holdNext() before a call replaces the first, whose
    // release then affects no call.
    std::shared_ptr<QPromise<void>> hold;

    void reply(T value)
    {
        replies.append([value] { return value; });
    }
    template <typename Exception>
    void fail(const QString &message)
    {
        // The exception is built and thrown when the reply is taken, so it reaches whoever awaits
        // the task.
        replies.append([message]() -> T { throw Exception(message); });
    }
    // The next call waits until release() of the returned promise.
    std::shared_ptr<QPromise<void>> holdNext()
    {
        hold = std::make_shared<QPromise<void>>();
        // A promise has to be started before release() can finish it properly.
        hold->start();
        return hold;
    }

    // The coroutine uses this object's members after its wait, so the object must outlive a parked
    // call.
    QCoro::Task<T> run()
    {
        // Counted before the wait, so a test can see that a parked call has arrived.
        ++calls;
        // Taking the hold out lets the following call pass. The local copy keeps the promise alive
        // while this call waits.
        if (auto parked = std::exchange(hold, nullptr)) {
            QFuture<void> future = parked->future();
            co_await future;
        }
        // The reply is picked after the wait, not on arrival. With replies A and B and the first
        // call held, a second call takes A and the first gets B once released. A reply that throws
        // is used up too.
        if (!replies.isEmpty())
            co_return replies.takeFirst()();
        co_return fallback;
    }
};

inline void release(const std::shared_ptr<QPromise<void>> &hold)
{
    hold->finish();
}

// ChatRepository whose answers the test writes: sessions it drives by hand,
// every other call answered from a script (at once, or when released).
class ScriptedChatRepository final : public ChatRepository
{
public:
    ScriptedCall<ChatConfiguration> configuration;
    ScriptedCall<QList<ChatAgentOption>> agentOptions;
    ScriptedCall<QList<ChatMessage>> history;
    ScriptedCall<QList<ChatConversationSummary>> conversations;
    // A bool stands in for void here and in like, since a script needs a value to store; the
    // callers discard it and just let exceptions through.
    ScriptedCall<bool> deletion;
    ScriptedCall<QList<ChatGeneratedAttachment>> generated;
    ScriptedCall<bool> like;
    ScriptedCall<QString> share;
    ScriptedCall<ChatAttachment> upload;
    // Refuses the next uploads of these titles with the message given.
    QHash<QString, QString> uploadFailures;
    std::optional<QString> shareMessage;

    QList<ChatAnswerRequest> requests;
    // Weak pointers: an entry turns null when the caller destroys its session, so lastSession()
    // can be null although a session was started.
    QList<QPointer<ScriptedAnswerSession>> sessions;
    // Matches sessions index by index.
    QList<std::shared_ptr<int>> sessionStops;
    QList<qint64> historyTids;
    QList<QPair<QString, int>> conversationQueries;
    QList<qint64> deletedTids;
    QList<QList<ChatShareTarget>> shareRequests;
    QStringList generatedQuestionIds;
    QStringList likedQuestionIds;
    QList<ChatUploadInput> uploads;
    bool refuseStart = false;

    ScriptedAnswerSession *lastSession() const { return sessions.isEmpty() ? nullptr : sessions.last().data(); }
    int stopsOfLastSession() const { return sessionStops.isEmpty() ? 0 : *sessionStops.last(); }

    std::unique_ptr<ChatAnswerSession> startAnswer(const ChatAnswerRequest &request) override
    {
        // Recorded before the refusal, so a refused start adds a request but no session, and the
        // two lists can differ in length.
        requests.append(request);
        if (refuseStart)
            throw ChatRepositoryException(QStringLiteral("无法连接"));
        auto stops = std::make_shared<int>(0);
        auto session = std::make_unique<ScriptedAnswerSession>(stops);
        // The pointer is noted before ownership moves to the caller.
        sessions.append(session.get());
        sessionStops.append(stops);
        return session;
    }
    QCoro::Task<ChatConfiguration> fetchConfiguration() override { return configuration.run(); }
    QCoro::Task<QList<ChatAgentOption>> fetchChatAgentOptions() override { return agentOptions.run(); }
    QCoro::Task<QList<ChatMessage>> fetchHistory(qint64 tid) override
    {
        // Noted before the script runs, so the argument is visible even while the call is held or
        // when it fails.
        historyTids.append(tid);
        return history.run();
    }
    QCoro::Task<QList<ChatConversationSummary>> fetchConversations(QString keywords, int page) override
    {
        conversationQueries.append({keywords, page});
        return conversations.run();
    }
    QCoro::Task<void> deleteConversation(qint64 tid) override
    {
        deletedTids.append(tid);
        co_await deletion.run();
    }
    QCoro::Task<QList<ChatGeneratedAttachment>> fetchGeneratedAttachments(QString questionId) override
    {
        generatedQuestionIds.append(questionId);
        return generated.run();
    }
    QCoro::Task<void> likeAnswer(QString questionId) override
    {
        likedQuestionIds.append(questionId);
        co_await like.run();
    }
    QCoro::Task<QString> createShareLink(QList<ChatShareTarget> targets) override
    {
        shareRequests.append(targets);
        return share.run();
    }
    QCoro::Task<ChatAttachment> uploadFile(ChatUploadInput input) override
    {
        uploads.append(input);
        // The script comes first, so an upload refused by title has still waited for a hold and
        // used up a reply. An exception from the script wins over the title's message.
        ChatAttachment uploaded = co_await upload.run();
        if (uploadFailures.contains(input.title))
            throw ChatRepositoryException(uploadFailures.value(input.title));
        // Without a scripted id one is made from the title: "a.pdf" becomes "file-a.pdf", which
        // keeps uploads with different titles apart. A reply that has an id is returned as
        // scripted, title included.
        if (uploaded.fileId.isEmpty()) {
            uploaded.fileId = QStringLiteral("file-") + input.title;
            uploaded.title = input.title;
        }
        co_return uploaded;
    }
    std::optional<QString> lastShareMessage() const override { return shareMessage; }
};

} // namespace tvr::testing
