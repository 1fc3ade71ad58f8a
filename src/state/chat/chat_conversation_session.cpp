/*
 * Runs one conversation: holds its messages and feeds the events of one answer stream into the
 * active answer. A caller puts the answer in the list, names it with beginAnswer and attaches the
 * stream with follow; events are applied just while the generating flag is set. Finishing,
 * failing, stopping and cancelling each clear the active ids and drop the stream. Tickets keep
 * late stream signals and late file replies from touching newer state. A finished answer goes on
 * to fetch its generated files in the background.
 */
#include "state/chat/chat_conversation_session.h"

#include "common/task_launcher.h"
#include "data/repositories/chat_repository.h"
#include "domain/models/chat_visible_answer.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace tvr {

namespace {

using SessionRoles = ChatMessageListModel::Role;

// Sets one field of a message and notes its role, only when the value changes.
template<typename Field>
void setMessageField(QList<int> &roles, Field &field, const std::type_identity_t<Field> &value, int role)
{
    // The value's type takes no part in template deduction, so callers can pass {} or a plain
    // literal and the field alone fixes the type.
    if (field == value)
        return;
    field = value;
    roles << role;
}

bool sameGeneratedFile(const ChatGeneratedAttachment &a, const ChatGeneratedAttachment &b)
{
    const QString urlA = a.url.trimmed();
    const QString urlB = b.url.trimmed();
    // A URL on either side decides, so equal ids do not match when just one file has a URL. Ids
    // count when both URLs are blank.
    if (!urlA.isEmpty() || !urlB.isEmpty())
        return urlA == urlB;
    return a.id == b.id;
}

// Appends `text` to the segments by the merge rule; true when they changed.
bool appendMessageSegment(QList<ChatMessageSegment> &segments, ChatMessageSegmentType type, const QString &text)
{
    if (text.isEmpty())
        return false;
    // A change of type opens a new segment: thinking, answer, thinking makes three, in order of
    // arrival.
    if (segments.isEmpty() || segments.last().type != type) {
        segments.append(ChatMessageSegment{type, text});
        return true;
    }
    QString &current = segments.last().content;
    // Text that does not start with the segment's content is a continuation: "ab" then "cd" gives
    // "abcd". Text that does start with it is a longer snapshot and replaces it: "ab" then "abc"
    // gives "abc".
    if (!current.isEmpty() && !text.startsWith(current)) {
        current.append(text);
        return true;
    }
    if (current == text)
        return false;
    current = text;
    return true;
}

// Looks at what visibleChatAnswer leaves of the content; whitespace alone counts as nothing.
bool hasVisibleText(const QString &content)
{
    const QString visible = visibleChatAnswer(content);
    return std::any_of(visible.cbegin(), visible.cend(), [](QChar c) { return !c.isSpace(); });
}

} // namespace

ChatConversationSession::ChatConversationSession(std::shared_ptr<ChatRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_messages(new ChatMessageListModel(this))
{
}

ChatConversationSession::~ChatConversationSession()
{
    if (!m_stream)
        return;
    // Disconnecting first keeps signals raised by stop from reaching an object that is being
    // destroyed. An exception must not leave the destructor, so it is swallowed.
    m_stream->disconnect(this);
    try {
        m_stream->stop();
    } catch (...) {
    }
}

QString ChatConversationSession::mergeText(const QString &current, const QString &incoming)
{
    if (incoming.isEmpty())
        return current;
    // Accepts both increments and full snapshots: "Look" with "ing" gives "Looking", and "Look"
    // with "Looking" gives "Looking" too.
    if (!current.isEmpty() && !incoming.startsWith(current))
        return current + incoming;
    return incoming;
}

void ChatConversationSession::setTid(qint64 tid)
{
    if (m_tid == tid)
        return;
    m_tid = tid;
    emit tidChanged();
}

void ChatConversationSession::setGenerating(bool generating)
{
    if (m_isGenerating == generating)
        return;
    m_isGenerating = generating;
    emit generatingChanged();
}

void ChatConversationSession::open(qint64 tid, QList<ChatMessage> messages)
{
    // Replies for files of the previous conversation must not land in this one. A running stream
    // is not touched here; cancel ends it.
    m_attachmentLoads.invalidate();
    m_messages->resetMessages(std::move(messages));
    m_sentSources.clear();
    setTid(tid);
}

void ChatConversationSession::replaceMessages(QList<ChatMessage> messages)
{
    // Unlike open, this keeps the tid and lets file fetches go on; they search for their message
    // again when the reply comes.
    m_messages->resetMessages(std::move(messages));
    m_sentSources.clear();
}

void ChatConversationSession::appendExchange(ChatMessage question, ChatMessage answer)
{
    m_messages->append(std::move(question));
    m_messages->append(std::move(answer));
}

void ChatConversationSession::restartAnswer(int row, const QString &question, const QStringList &skillList)
{
    // The row keeps its id, so beginAnswer can name it again. The returned roles match the fields
    // reset here; a further field needs its role added too.
    m_messages->edit(row, [&](ChatMessage &message) {
        message.content.clear();
        message.isLoading = true;
        message.isComplete = false;
        message.question = question;
        message.skillList = skillList;
        message.actionHint.clear();
        message.isThinking = false;
        message.responseSegments.clear();
        message.generatedAttachments.clear();
        return QList<int>{SessionRoles::ContentRole,    SessionRoles::IsLoadingRole, SessionRoles::IsCompleteRole,
                          SessionRoles::QuestionRole,   SessionRoles::SkillListRole, SessionRoles::ActionHintRole,
                          SessionRoles::IsThinkingRole, SessionRoles::SegmentsRole,
                          SessionRoles::GeneratedAttachmentsRole};
    });
}

void ChatConversationSession::beginAnswer(const QString &answerId, const QString &questionId)
{
    // The ids are in place before generatingChanged goes out, so a listener that calls stop at
    // once still completes the right answer.
    m_activeQuestionId = questionId;
    m_activeAnswerId = answerId;
    setGenerating(true);
}

void ChatConversationSession::rememberSources(const QString &questionId, const QList<ChatAgentSource> &sources)
{
    m_sentSources.insert(questionId, sources);
}

std::optional<QList<ChatAgentSource>> ChatConversationSession::sourcesOf(const QString &questionId) const
{
    // An empty optional means nothing was remembered for the question, which differs from a
    // remembered empty list.
    if (const auto it = m_sentSources.constFind(questionId); it != m_sentSources.cend())
        return *it;
    return std::nullopt;
}

void ChatConversationSession::follow(std::unique_ptr<ChatAnswerSession> stream)
{
    // Must come before the new ticket is taken, because dropStream invalidates m_streams and would
    // void it.
    dropStream();
    const auto ticket = m_streams.start();
    m_stream = std::move(stream);
    connect(m_stream.get(), &ChatAnswerSession::eventReceived, this, [this, ticket](const ChatStreamEvent &event) {
        if (ticket && m_isGenerating)
            applyEvent(event);
    });
    connect(m_stream.get(), &ChatAnswerSession::failed, this, [this, ticket](const ChatStreamError &error) {
        if (!ticket)
            return;
        std::optional<QString> message;
        // An expired login passes on no message, so failed carries an empty optional; a blank
        // message is replaced by the general text.
        if (!error.authExpired)
            message = error.message.trimmed().isEmpty() ? kAnswerFailed : error.message;
        fail(message);
    });
    connect(m_stream.get(), &ChatAnswerSession::finished, this, [this, ticket] {
        // After an end event the stream was dropped and the ticket is void, so this completes the
        // answer just when the stream closed without one.
        if (!ticket || !m_isGenerating)
            return;
        completeActiveAnswer(false);
        finishAnswer();
    });
}

void ChatConversationSession::fail(const std::optional<QString> &message)
{
    // Completion needs the active id, so it comes before the resets. The failed signal goes last,
    // so a listener may start a new answer without this cleanup undoing it.
    completeActiveAnswer(true);
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    setGenerating(false);
    dropStream();
    emit failed(message);
}

void ChatConversationSession::stop()
{
    if (!m_isGenerating)
        return;
    // Passing true lets an answer without visible text show the stopped text instead of an empty
    // bubble.
    completeActiveAnswer(true);
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    setGenerating(false);
    dropStream();
}

void ChatConversationSession::cancel()
{
    // Unlike stop, this leaves the answer's message as it is, neither completed nor given the
    // stopped text.
    dropStream();
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    setGenerating(false);
}

void ChatConversationSession::cancelPending()
{
    cancel();
    m_attachmentLoads.invalidate();
}

void ChatConversationSession::dropStream()
{
    // The ticket is voided even when there is no stream, and before stop runs, so signals raised
    // while stopping find it invalid.
    m_streams.invalidate();
    if (!m_stream)
        return;
    // Possibly inside one of the stream's own signals: it goes later.
    ChatAnswerSession *stream = m_stream.release();
    // Ownership was released first, so a nested dropStream finds no stream and returns. Swallowing
    // an exception from stop makes sure deleteLater is still reached.
    stream->disconnect(this);
    try {
        stream->stop();
    } catch (...) {
    }
    stream->deleteLater();
}

// ---------------------------------------------------------------- the stream

bool ChatConversationSession::tidGuardDrops(const ChatStreamEvent &event) const
{
    // A negative tid counts as unknown and drops nothing. With tid 5 an event for 7 is dropped;
    // with tid -1 it passes, and applyIdentity then adopts 7.
    return m_tid >= 0 && event.tid >= 0 && event.tid != m_tid;
}

void ChatConversationSession::applyIdentity(const ChatStreamEvent &event)
{
    // The tid is set first because the messages below take their conversation id from m_tid.
    if (event.tid >= 0)
        setTid(event.tid);
    if (!event.questionId)
        return;
    // The question and its answer both receive the server's question id, which later calls such as
    // the file fetch need.
    for (const std::optional<QString> &id : {m_activeQuestionId, m_activeAnswerId}) {
        if (!id)
            continue;
        m_messages->edit(m_messages->rowOf(*id), [&](ChatMessage &message) {
            QList<int> roles;
            setMessageField(roles, message.questionId, event.questionId, SessionRoles::QuestionIdRole);
            setMessageField(roles, message.conversationId, m_tid, SessionRoles::ConversationIdRole);
            return roles;
        });
    }
}

void ChatConversationSession::applyEvent(const ChatStreamEvent &event)
{
    const int row = m_activeAnswerId ? m_messages->rowOf(*m_activeAnswerId) : -1;

    switch (event.type) {
    case ChatStreamEventType::conversationReady:
        // No tid guard here: this event may replace a known tid.
        applyIdentity(event);
        return;

    case ChatStreamEventType::action:
        if (tidGuardDrops(event))
            return;
        applyIdentity(event);
        m_messages->edit(row, [&](ChatMessage &message) {
            QList<int> roles;
            // The action text goes to two places: the hint, which merges over the whole answer,
            // and the thinking segments, which merge just with the last one.
            const QString hint = mergeText(message.actionHint, event.action);
            if (hint != message.actionHint) {
                message.actionHint = hint;
                roles << SessionRoles::ActionHintRole;
            }
            setMessageField(roles, message.isThinking, true, SessionRoles::IsThinkingRole);
            if (appendMessageSegment(message.responseSegments, ChatMessageSegmentType::thinking, event.action))
                roles << SessionRoles::SegmentsRole;
            setMessageField(roles, message.conversationId, m_tid, SessionRoles::ConversationIdRole);
            // An event without a question id must not erase a known one, so the plain field setter
            // is not used here.
            if (event.questionId && message.questionId != event.questionId) {
                message.questionId = event.questionId;
                roles << SessionRoles::QuestionIdRole;
            }
            return roles;
        });
        return;

    case ChatStreamEventType::clear:
        // Returns the answer to an empty loading state, but the active ids and the stream stay, so
        // later events fill the same message again.
        m_messages->edit(row, [&](ChatMessage &message) {
            QList<int> roles;
            setMessageField(roles, message.content, {}, SessionRoles::ContentRole);
            setMessageField(roles, message.isLoading, true, SessionRoles::IsLoadingRole);
            setMessageField(roles, message.isComplete, false, SessionRoles::IsCompleteRole);
            setMessageField(roles, message.actionHint, {}, SessionRoles::ActionHintRole);
            setMessageField(roles, message.isThinking, false, SessionRoles::IsThinkingRole);
            setMessageField(roles, message.responseSegments, {}, SessionRoles::SegmentsRole);
            setMessageField(roles, message.citations, {}, SessionRoles::CitationsRole);
            setMessageField(roles, message.generatedAttachments, {}, SessionRoles::GeneratedAttachmentsRole);
            return roles;
        });
        return;

    case ChatStreamEventType::answer:
        if (tidGuardDrops(event))
            return;
        applyIdentity(event);
        applyAnswerEvent(row, event);
        // Finishing clears the active answer id, so it has to follow the text and flags of this
        // last event.
        if (event.isEnd)
            finishAnswer();
        return;

    case ChatStreamEventType::end:
        completeActiveAnswer(false);
        finishAnswer();
        return;
    }
}

void ChatConversationSession::applyAnswerEvent(int row, const ChatStreamEvent &event)
{
    if (row < 0)
        return;
    // With "Hel" stored, an incoming "Hello" leaves the chunk "lo", and an incoming "p" is taken
    // whole. A repeat of the stored text leaves an empty chunk, yet the flags below are still
    // updated.
    const QString &content = m_messages->at(row).content;
    const QString &incoming = event.answer;
    // merge(old, new) is always old followed by the chunk: the text is
    // appended in place, never copied per event.
    const QString chunk =
        (!content.isEmpty() && incoming.startsWith(content)) ? incoming.mid(content.size()) : incoming;
    m_messages->appendText(row, chunk, [&](ChatMessage &message) {
        QList<int> roles;
        if (appendMessageSegment(message.responseSegments, ChatMessageSegmentType::answer, chunk))
            roles << SessionRoles::SegmentsRole;
        setMessageField(roles, message.conversationId, m_tid, SessionRoles::ConversationIdRole);
        if (event.questionId && message.questionId != event.questionId) {
            message.questionId = event.questionId;
            roles << SessionRoles::QuestionIdRole;
        }
        setMessageField(roles, message.isLoading, false, SessionRoles::IsLoadingRole);
        // Each answer event sets completion from its own end flag, so the message stays incomplete
        // until the last one.
        setMessageField(roles, message.isComplete, event.isEnd, SessionRoles::IsCompleteRole);
        setMessageField(roles, message.isThinking, false, SessionRoles::IsThinkingRole);
        // An event without citations keeps those that came earlier.
        if (!event.citations.isEmpty() && message.citations != event.citations) {
            message.citations = event.citations;
            roles << SessionRoles::CitationsRole;
        }
        return roles;
    });
}

void ChatConversationSession::completeActiveAnswer(bool stopped)
{
    if (!m_activeAnswerId)
        return;
    m_messages->edit(m_messages->rowOf(*m_activeAnswerId), [&](ChatMessage &message) {
        QList<int> roles;
        setMessageField(roles, message.isLoading, false, SessionRoles::IsLoadingRole);
        setMessageField(roles, message.isComplete, true, SessionRoles::IsCompleteRole);
        setMessageField(roles, message.isThinking, false, SessionRoles::IsThinkingRole);
        // Only thinking text arrived: it stays hidden, so the answer would
        // show as an empty bubble that looks answered.
        if (stopped && !hasVisibleText(message.content)) {
            message.content = ChatMessageListModel::kStoppedText;
            roles << SessionRoles::ContentRole;
        }
        return roles;
    });
}

void ChatConversationSession::finishAnswer()
{
    // Copied before the reset, because the file fetch at the end still needs the id.
    const QString answerId = m_activeAnswerId.value_or(QString());
    m_activeAnswerId.reset();
    m_activeQuestionId.reset();
    // Dropped before generatingChanged goes out, so a listener that starts the next answer on that
    // signal keeps its new stream.
    dropStream();
    setGenerating(false);
    loadGeneratedAttachments(answerId);
}

// ---------------------------------------------------------------- generated files

void ChatConversationSession::loadGeneratedAttachments(const QString &answerId)
{
    const int row = m_messages->rowOf(answerId);
    if (row < 0)
        return;
    const std::optional<QString> &questionId = m_messages->at(row).questionId;
    // Files are asked for by the server's question id; an answer that never received one is
    // skipped.
    if (!questionId || questionId->trimmed().isEmpty())
        return;
    launchTask(fetchGeneratedAttachments(answerId, *questionId), QStringLiteral("chat generated attachments"));
}

QCoro::Task<void> ChatConversationSession::fetchGeneratedAttachments(QString answerId, QString questionId)
{
    // Both ids are parameters by value, because the caller's reference into the message list may
    // not outlive the wait.
    const auto ticket = m_attachmentLoads.current();
    QList<ChatGeneratedAttachment> fetched;
    try {
        fetched = co_await m_repository->fetchGeneratedAttachments(questionId);
    } catch (...) {
        // A failed fetch is not reported; the answer stays complete without files.
        co_return;
    }
    if (!ticket || fetched.isEmpty())
        co_return;
    int row = -1;
    // Searched again because rows may have moved during the wait. The question id must match too,
    // so an answer since given another question id does not receive these files.
    for (int i = 0; i < m_messages->count(); ++i) {
        const ChatMessage &message = m_messages->at(i);
        if (message.id == answerId && message.questionId == questionId && message.role != ChatMessageRole::user) {
            row = i;
            break;
        }
    }
    if (row < 0)
        co_return;
    bool added = false;
    m_messages->edit(row, [&](ChatMessage &message) {
        // Each file is compared with the growing list, so duplicates within the reply are also
        // added once.
        for (const ChatGeneratedAttachment &attachment : fetched) {
            const bool present =
                std::any_of(message.generatedAttachments.cbegin(), message.generatedAttachments.cend(),
                            [&](const ChatGeneratedAttachment &existing) { return sameGeneratedFile(existing, attachment); });
            if (!present) {
                message.generatedAttachments.append(attachment);
                added = true;
            }
        }
        return added ? QList<int>{SessionRoles::GeneratedAttachmentsRole} : QList<int>{};
    });
    // Sent after the edit, so listeners find the new files in the message; a reply with nothing
    // new stays quiet.
    if (added)
        emit attachmentsAdded();
}

} // namespace tvr
