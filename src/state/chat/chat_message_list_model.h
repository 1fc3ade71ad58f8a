#pragma once

#include "domain/models/chat_message.h"
#include "common/item_list_model.h"

#include <QList>
#include <QSet>
#include <QString>

namespace tvr {

// The messages of the open conversation, oldest first. A streamed answer is
// edited in place (edit(), appendText()), so its text grows without copying
// the message per event, and only the roles that changed are announced. A
// changed text is also announced by answerTextChanged(), with the piece
// appended when it grew at its end.
class ChatMessageListModel : public ListModelBase
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        IsUserRole,
        ContentRole,
        QuestionIdRole,
        ConversationIdRole,
        TimeRole,
        IsLoadingRole,
        IsCompleteRole,
        QuestionRole,
        IsLikedRole,
        IsLikingRole,
        ActionHintRole,
        IsThinkingRole,
        SegmentsRole,
        SkillListRole,
        AttachmentsRole,
        ReferenceItemsRole,
        CitationsRole,
        GeneratedAttachmentsRole,
        // A question's text; empty for an answer, whose growing text a view
        // reads from the model in C++ (see StreamingAnswerMarkdownState):
        // handing it to QML per streamed piece costs a script-heap collection.
        UserTextRole,
        // A complete answer with content of its own carries the AI disclaimer;
        // a stopped or failed one showing only the stop text does not.
        ShowsDisclaimerRole,
    };

    // What an answer stopped or failed before any text shows.
    static inline const QString kStoppedText = QStringLiteral("已停止生成");
    static bool showsDisclaimer(const ChatMessage &message);

    using ListModelBase::ListModelBase;

    int count() const override { return int(m_messages.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ChatMessage> &messages() const { return m_messages; }
    const ChatMessage &at(int row) const { return m_messages.at(row); }
    // The row of the message with that id, or -1.
    int rowOf(const QString &id) const;
    // The content of the message with that id, or empty.
    Q_INVOKABLE QString contentOf(const QString &id) const;

    void resetMessages(QList<ChatMessage> messages);
    void append(ChatMessage message);
    // The whole message changed (every role).
    void replace(int row, ChatMessage message);

    // Edits the stored message in place; `edit` returns the roles it changed,
    // and only those are announced. A changed content counts as replaced.
    template <typename Edit>
    void edit(int row, Edit &&edit)
    {
        if (row < 0 || row >= count())
            return;
        announce(row, edit(m_messages[row]), nullptr);
    }
    // Appends `chunk` to the message's content, then edits the rest of it as
    // edit() does; the text is announced as grown by `chunk`.
    template <typename Edit>
    void appendText(int row, const QString &chunk, Edit &&edit)
    {
        if (row < 0 || row >= count())
            return;
        m_messages[row].content.append(chunk);
        QList<int> roles = edit(m_messages[row]);
        if (chunk.isEmpty()) {
            announce(row, std::move(roles), nullptr);
            return;
        }
        roles.removeAll(ContentRole);
        roles << ContentRole;
        announce(row, std::move(roles), &chunk);
    }

    bool isLiking(const QString &id) const { return m_likingIds.contains(id); }
    void setLiking(const QString &id, bool liking);

signals:
    // The content of a message changed: `appended` was added at its end, or
    // (`replaced`) it changed in another way and a renderer must start over.
    // After the row's dataChanged().
    void answerTextChanged(int row, const QString &appended, bool replaced);

private:
    // dataChanged() for `roles` and those derived from them, then the text
    // change: grown by `appended`, else replaced when the content is among them.
    void announce(int row, QList<int> roles, const QString *appended);

    QList<ChatMessage> m_messages;
    QSet<QString> m_likingIds;
};

} // namespace tvr
