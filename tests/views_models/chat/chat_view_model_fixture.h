/*
 * Gives chat tests short builders for stream events, sources, references, skills and uploads, and
 * a chat session with its view model over a scripted repository. A test sends a question through
 * the fixture, which waits for the send task to finish, then pushes answer events into the
 * repository's last session and reads the message list. Session and fixture share one repository
 * object, so a test scripts the very instance the session talks to.
 */
#pragma once

#include "support/scripted_chat_repository.h"
#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QDateTime>

#include <memory>

namespace tvr::testing {

// A question id that is left out stays an empty optional, which is not the same as an optional
// holding an empty string.
inline ChatStreamEvent answerEvent(const QString &text, qint64 tid = -1, std::optional<QString> questionId = {},
                                   bool isEnd = false)
{
    ChatStreamEvent event;
    event.type = ChatStreamEventType::answer;
    event.answer = text;
    event.tid = tid;
    event.questionId = std::move(questionId);
    event.isEnd = isEnd;
    return event;
}

inline ChatStreamEvent actionEvent(const QString &text, qint64 tid = -1)
{
    ChatStreamEvent event;
    event.type = ChatStreamEventType::action;
    event.action = text;
    event.tid = tid;
    return event;
}

inline ChatStreamEvent readyEvent(qint64 tid, std::optional<QString> questionId = {})
{
    ChatStreamEvent event;
    event.type = ChatStreamEventType::conversationReady;
    event.tid = tid;
    event.questionId = std::move(questionId);
    return event;
}

inline ChatAgentSource source(Json id, Json type, const QString &title = {})
{
    ChatAgentSource s;
    s.id = std::move(id);
    s.type = std::move(type);
    s.title = title;
    return s;
}

inline ChatReferenceItem reference(const QString &id, const QString &label,
                                   ChatReferenceSourceKind kind = ChatReferenceSourceKind::database,
                                   const QString &title = {})
{
    return ChatReferenceItem{id, label, kind, {}, title};
}

// The option id is ten times the agent id, so skill(12, ...) has id 120 and a test notices when
// the two are mixed up.
inline ChatAgentOption skill(qint64 agentId, const QString &name, bool needQuestion = true, bool needFile = false)
{
    ChatAgentOption option;
    option.id = agentId * 10;
    option.agentId = agentId;
    option.name = name;
    option.needQuestion = needQuestion;
    option.needFile = needFile;
    return option;
}

// The path is only text under /tmp and the size is only declared; no file is created here.
inline ChatUploadInput uploadInput(const QString &title, qint64 size = 10)
{
    ChatUploadInput input;
    input.title = title;
    input.size = size;
    input.path = QStringLiteral("/tmp/") + title;
    return input;
}

// A chat state over a scripted repository, with a fixed clock and token, and
// a page's view of it for the screens and the objects a page hands it to.
struct ChatFixture
{
    std::shared_ptr<ScriptedChatRepository> repository = std::make_shared<ScriptedChatRepository>();
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    // The clock lambda reads now at each call, so a test moves time by assigning now. It captures
    // this, so the session must stay with the fixture it was built in.
    std::unique_ptr<ChatSession> state = std::make_unique<ChatSession>(
        repository, ChatSession::Options{[this] { return now; }, [] { return QStringLiteral("token-1"); }});
    // Holds a raw pointer to the session. Declared after it, the view model is destroyed first and
    // the pointer never outlives its target.
    std::unique_ptr<ChatViewModel> viewModel = std::make_unique<ChatViewModel>(state.get());

    ChatSession &chat() { return *state; }
    ChatViewModel &view() { return *viewModel; }
    ChatMessageListModel &messages() { return *state->messages(); }
    // Needs at least one message: an empty list would ask for index -1.
    const ChatMessage &last() { return messages().at(messages().count() - 1); }

    bool send(const QString &question, const QString &stockCode = QStringLiteral("600000"))
    {
        return QCoro::waitFor(state->send(question, stockCode));
    }
    void initialize() { QCoro::waitFor(state->initialize()); }
    // Dereferences the last session unchecked, so a question must have opened one before this is
    // called.
    ScriptedAnswerSession &session() { return *repository->lastSession(); }
    // A sent question whose answer is complete with the given text and question id.
    void answered(const QString &question, const QString &text, const QString &questionId)
    {
        send(question);
        session().send(answerEvent(text, 5, questionId, true));
    }
};

} // namespace tvr::testing
