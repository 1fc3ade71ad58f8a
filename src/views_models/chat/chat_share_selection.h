#pragma once

#include "domain/models/chat_message.h"
#include "domain/models/chat_share_target.h"

#include "views_models/chat/chat_view_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr {


// One question with its answer: the unit of a recommendation.
struct ChatShareGroup
{
    QString key; // "<conversation id>:<question id>"
    ChatShareTarget target;

    bool operator==(const ChatShareGroup &) const = default;
};

// The pair the message at `index` belongs to: the question and its complete
// answer, both messages giving the same pair; none while the answer streams
// or when the pair has no question id or conversation id.
std::optional<ChatShareGroup> shareGroupForIndex(const QList<ChatMessage> &messages, int index);

// Recommend mode of one conversation screen: which pairs are selected and the
// share request that sends them. The screen owns it (its state ends with the
// screen). The mode ends after the event-loop turn in which the conversation
// changed (another id, a new or reloaded message list) or one was loading.
class ChatShareSelection : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::ChatViewModel *chat READ chat WRITE setChat NOTIFY chatChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting NOTIFY selectionChanged)
    Q_PROPERTY(QStringList selectedKeys READ selectedKeys NOTIFY selectionChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    Q_PROPERTY(bool isCreating READ isCreating NOTIFY creatingChanged)
    Q_PROPERTY(bool canCreate READ canCreate NOTIFY creatingChanged)
    // Bumped whenever a message change may change the pairs: bubbles read
    // groupKeyAt() again.
    Q_PROPERTY(int groupsRevision READ groupsRevision NOTIFY groupsChanged)

public:
    static inline const QString kRecommended = QStringLiteral("推荐成功");

    explicit ChatShareSelection(QObject *parent = nullptr);
    ~ChatShareSelection() override;

    ChatViewModel *chat() const { return m_chat; }
    void setChat(ChatViewModel *chat);

    bool isSelecting() const { return m_isSelecting; }
    QStringList selectedKeys() const { return m_selectedKeys; }
    int selectedCount() const { return int(m_selectedKeys.size()); }
    bool isCreating() const { return m_isCreating; }
    bool canCreate() const { return !m_isCreating && !m_selectedKeys.isEmpty(); }
    int groupsRevision() const { return m_groupsRevision; }

    // The key of the pair of the message at `row`, empty when it has none.
    Q_INVOKABLE QString groupKeyAt(int row) const;
    Q_INVOKABLE bool isSelected(const QString &key) const { return m_selectedKeys.contains(key); }

    // Recommend mode on, with the pair of that key selected.
    Q_INVOKABLE void begin(const QString &key);
    // Only in recommend mode: selects the pair, or unselects it.
    Q_INVOKABLE void toggle(const QString &key);
    // The selection becomes exactly the pairs of the current messages.
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void cancel();
    // Starts createShareLink().
    Q_INVOKABLE void create();

    // The selected pairs still in the list, in message order, each once.
    QList<ChatShareTarget> selectedTargets() const;
    // Sends the selected pairs; true when the server returned a link (the mode
    // then ends with a success toast and recommended()).
    QCoro::Task<bool> createShareLink();

signals:
    void chatChanged();
    void selectionChanged();
    void creatingChanged();
    void groupsChanged();
    // A recommendation was created: the home screen flags its deliverables tab.
    void recommended();

private:
    const QList<ChatMessage> &messages() const;
    void watchMessages();
    void bumpGroups();
    // Ends recommend mode once control returns to the event loop, if it is still on.
    void endSoon();
    // The state behind the screen's view: its messages and the share request.
    ChatSession *session() const { return m_chat ? m_chat->session() : nullptr; }

    QPointer<ChatViewModel> m_chat;
    QList<QMetaObject::Connection> m_messageConnections;
    bool m_isSelecting = false;
    QStringList m_selectedKeys; // in the order they were selected
    bool m_isCreating = false;
    bool m_endPending = false;
    qint64 m_lastTid = -1;
    int m_groupsRevision = 0;
};

} // namespace tvr
