/*
 * Pairs each question with its answer, remembers the chosen pairs by key and sends them as one
 * share request. Pairs are never stored: shareGroupForIndex() works them out from the session's
 * current message list whenever a key or a target is needed. watchMessages() ties the object to
 * the view, its session and the message model; their signals either raise the groups revision or,
 * through endSoon(), end the mode. createShareLink() turns the keys back into targets, waits for
 * the session and then reports by toast.
 */
#include "views_models/chat/chat_share_selection.h"

#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/toast_controller.h"
#include "state/chat/chat_message_list_model.h"
#include "views_models/chat/chat_view_model.h"

#include <QSet>

namespace tvr {

std::optional<ChatShareGroup> shareGroupForIndex(const QList<ChatMessage> &messages, int index)
{
    const int count = int(messages.size());
    if (index < 0 || index >= count)
        return std::nullopt;
    const bool isQuestion = messages.at(index).role == ChatMessageRole::user;
    // In a list of one question and its answer, index 0 gives 0 and 1, and so does index 1, so
    // both messages lead to the same key.
    const int questionIndex = isQuestion ? index : index - 1;
    const int answerIndex = isQuestion ? index + 1 : index;
    if (questionIndex < 0 || answerIndex >= count)
        return std::nullopt;
    const ChatMessage &question = messages.at(questionIndex);
    const ChatMessage &answer = messages.at(answerIndex);
    // The neighbour is only assumed to be the partner until here: with two questions in a row,
    // index 0 finds a user message at 1 and yields no pair.
    if (question.role != ChatMessageRole::user || answer.role == ChatMessageRole::user || !answer.isComplete)
        return std::nullopt;
    // The question's id is used only when the answer carries none at all. An answer id that is
    // present but blank does not fall back, and the pair is dropped below.
    const QString questionId = (answer.questionId ? *answer.questionId : question.questionId.value_or(QString())).trimmed();
    // Zero counts as a conversation id; a negative one on the answer falls back to the question's.
    const qint64 conversationId = answer.conversationId >= 0 ? answer.conversationId : question.conversationId;
    if (questionId.isEmpty() || conversationId < 0)
        return std::nullopt;
    ChatShareGroup group;
    // Conversation 12 with question id " q7 " gives "12:q7", since the id was trimmed above.
    group.key = QString::number(conversationId) + QLatin1Char(':') + questionId;
    group.target.tid = conversationId;
    group.target.id = questionId;
    return group;
}

ChatShareSelection::ChatShareSelection(QObject *parent)
    : QObject(parent)
{
}

ChatShareSelection::~ChatShareSelection() = default;

void ChatShareSelection::setChat(ChatViewModel *chat)
{
    if (m_chat == chat)
        return;
    m_chat = chat;
    watchMessages();
    emit chatChanged();
    bumpGroups();
}

const QList<ChatMessage> &ChatShareSelection::messages() const
{
    // The function returns a reference, so the empty case needs a list that outlives the call.
    static const QList<ChatMessage> none;
    const ChatSession *chat = session();
    return chat ? chat->messages()->messages() : none;
}

void ChatShareSelection::watchMessages()
{
    // This function runs again for every session change; without dropping the old connections, the
    // slots would run twice or still listen to the former session.
    for (const auto &connection : std::as_const(m_messageConnections))
        disconnect(connection);
    m_messageConnections.clear();
    if (!m_chat)
        return;
    // The view may come to show another state: its messages are watched then.
    m_messageConnections << connect(m_chat, &ChatViewModel::sessionChanged, this, [this] {
        // This disconnects the very connection whose slot is running; Qt keeps the slot object
        // alive until it returns.
        watchMessages();
        bumpGroups();
    });
    ChatSession *chat = session();
    if (!chat)
        return;
    // The starting id for the comparison below: conversationChanged also announces a changed chat
    // mode, which must not end the selection.
    m_lastTid = chat->tid();
    ChatMessageListModel *model = chat->messages();
    const auto bump = [this] { bumpGroups(); };
    // A reset list is another conversation (opened, new or deleted), even when
    // the id stays -1.
    m_messageConnections << connect(model, &QAbstractItemModel::modelReset, this, [this] {
        bumpGroups();
        endSoon();
    });
    m_messageConnections << connect(chat, &ChatSession::conversationChanged, this, [this] {
        const ChatSession *chat = session();
        const qint64 tid = chat ? chat->tid() : -1;
        if (tid != m_lastTid)
            endSoon();
        m_lastTid = tid;
    });
    m_messageConnections << connect(chat, &ChatSession::activityChanged, this, [this] {
        const ChatSession *chat = session();
        // The same signal reports generating and uploading, which leave the mode on.
        if (chat && chat->isLoading())
            endSoon();
    });
    m_messageConnections << connect(model, &QAbstractItemModel::rowsInserted, this, bump)
                         << connect(model, &QAbstractItemModel::rowsRemoved, this, bump)
                         << connect(model, &QAbstractItemModel::rowsMoved, this, bump)
                         << connect(model, &QAbstractItemModel::dataChanged, this,
                                    [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                                        // A growing answer text changes no pair.
                                        static const QSet<int> pairRoles{
                                            ChatMessageListModel::IsUserRole, ChatMessageListModel::QuestionIdRole,
                                            ChatMessageListModel::ConversationIdRole,
                                            ChatMessageListModel::IsCompleteRole};
                                        // In Qt an empty role list means that every role may have
                                        // changed, so it counts as touching the pairs.
                                        bool touchesPairs = roles.isEmpty();
                                        for (const int role : roles)
                                            touchesPairs = touchesPairs || pairRoles.contains(role);
                                        if (touchesPairs)
                                            bumpGroups();
                                    });
}

void ChatShareSelection::endSoon()
{
    // One change can raise several of these signals; the pending flag folds them into a single
    // queued call.
    if (!m_isSelecting || m_endPending)
        return;
    m_endPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_endPending = false;
            // The mode may have been ended by hand while the call was queued.
            if (m_isSelecting)
                cancel();
        },
        Qt::QueuedConnection);
}

void ChatShareSelection::bumpGroups()
{
    ++m_groupsRevision;
    emit groupsChanged();
}

QString ChatShareSelection::groupKeyAt(int row) const
{
    const auto group = shareGroupForIndex(messages(), row);
    return group ? group->key : QString();
}

void ChatShareSelection::begin(const QString &key)
{
    if (key.isEmpty())
        return;
    m_isSelecting = true;
    // Keys chosen earlier stay, and a repeated key is not added twice.
    if (!m_selectedKeys.contains(key))
        m_selectedKeys.append(key);
    emit selectionChanged();
    emit creatingChanged(); // canCreate
}

void ChatShareSelection::toggle(const QString &key)
{
    if (!m_isSelecting || key.isEmpty())
        return;
    // removeOne() returns false when the key was not selected, which makes this the selecting half
    // of the toggle.
    if (!m_selectedKeys.removeOne(key))
        m_selectedKeys.append(key);
    emit selectionChanged();
    emit creatingChanged();
}

void ChatShareSelection::selectAll()
{
    QStringList keys;
    const QList<ChatMessage> &list = messages();
    for (int row = 0; row < list.size(); ++row) {
        const auto group = shareGroupForIndex(list, row);
        // A question row and its answer row give the same key, so without this check each pair
        // would be counted twice.
        if (group && !keys.contains(group->key))
            keys.append(group->key);
    }
    m_selectedKeys = keys;
    emit selectionChanged();
    emit creatingChanged();
}

void ChatShareSelection::cancel()
{
    // With nothing to end, no signals go out. A request already running is not stopped here;
    // m_isCreating stays as it is.
    if (!m_isSelecting && m_selectedKeys.isEmpty())
        return;
    m_isSelecting = false;
    m_selectedKeys.clear();
    emit selectionChanged();
    emit creatingChanged();
}

QList<ChatShareTarget> ChatShareSelection::selectedTargets() const
{
    QList<ChatShareTarget> targets;
    QSet<QString> taken;
    const QList<ChatMessage> &list = messages();
    for (int row = 0; row < list.size(); ++row) {
        const auto group = shareGroupForIndex(list, row);
        // Walking the messages instead of the keys sets the order: keys selected as "5:b", "5:a"
        // come out as a, b when a stands first in the list.
        if (!group || taken.contains(group->key) || !m_selectedKeys.contains(group->key))
            continue;
        taken.insert(group->key);
        targets.append(group->target);
    }
    return targets;
}

void ChatShareSelection::create()
{
    launchTask(createShareLink(), QStringLiteral("chat recommend"));
}

QCoro::Task<bool> ChatShareSelection::createShareLink()
{
    if (m_isCreating || m_selectedKeys.isEmpty() || !session())
        co_return false;
    QList<ChatShareTarget> targets = selectedTargets();
    // Keys can be selected while their pairs have left the list, so a non-empty selection may
    // still give no targets.
    if (targets.isEmpty())
        co_return false;
    // Set before the first suspension, so a second call made while the request runs is turned away
    // above.
    m_isCreating = true;
    emit creatingChanged();

    const auto guard = LatestRequest::ownerGuard(this);
    QPointer<ChatSession> chat = session();
    QCoro::Task<std::optional<QString>> request = chat->createShareLink(std::move(targets));
    const std::optional<QString> link = co_await std::move(request);
    // This object may be gone after the wait, so the guard is checked before any member is
    // touched.
    if (!guard)
        co_return false; // the screen went away: no toast, no flag
    m_isCreating = false;
    emit creatingChanged();
    if (!link || link->isEmpty()) {
        // The selection stays for another try. The reason is toasted, where it
        // shows beside the bar; the banner would only repeat it. An expired
        // login leaves no text and is never shown.
        const QString reason = chat ? chat->errorMessageOrEmpty() : QString();
        // A reason can only come from a live session, so the pointer needs no further check
        // inside.
        if (!reason.isEmpty()) {
            chat->clearError();
            ToastController::instance().error(reason);
        }
        co_return false;
    }
    // Read before cancel() and recommended(), whose listeners run at once and could change the
    // session's state.
    const QString message = chat ? chat->lastShareMessage().trimmed() : QString();
    cancel();
    emit recommended();
    ToastController::instance().success(message.isEmpty() ? kRecommended : message);
    co_return true;
}

} // namespace tvr
