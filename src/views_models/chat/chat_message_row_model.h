#pragma once

#include "state/chat/chat_message_list_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>

namespace tvr {

class StreamingAnswerMarkdownState;

// The rows the message list draws: a question is one row; an answer is a
// head row (the top of its bubble and its indicators), one row per Markdown
// block and an end row (disclaimer, attachments, action bar). The list thus
// builds only the blocks on screen, however long an answer grows: a streamed
// piece changes the answer's open block row (at most once per frame) and
// inserts the rows of new blocks; finished blocks are never touched.
//
// Each answer's blocks come from a StreamingAnswerMarkdownState owned here,
// which follows its message's text in the message list.
class ChatMessageRowModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(tvr::ChatMessageListModel *messages READ messages WRITE setMessages NOTIFY messagesChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum RowKind { MessageRow, AnswerBlockRow, AnswerEndRow };
    Q_ENUM(RowKind)

    enum Role {
        RowKindRole = ChatMessageListModel::UserTextRole + 100,
        MessageIndexRole,
        MarkdownStateRole,
        BlockIndexRole,
        IsLastBlockRole,
        BlockKindRole,
        HeadingLevelRole,
        ListDepthRole,
        ListMarkerRole,
        QuoteDepthRole,
        RichTextRole,
        PlainTextRole,
        TableRowsRole,
    };

    explicit ChatMessageRowModel(QObject *parent = nullptr);
    ~ChatMessageRowModel() override;

    ChatMessageListModel *messages() const { return m_messages; }
    void setMessages(ChatMessageListModel *messages);

    int count() const;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : count(); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The first row of the message at `messageIndex`, or -1.
    Q_INVOKABLE int firstRowOf(int messageIndex) const;
    // The markdown state of the message with that id (answers only), or none.
    StreamingAnswerMarkdownState *answerState(const QString &messageId) const;
    // Tests shorten the answers' frame interval.
    void setFrameInterval(int ms);

signals:
    void messagesChanged();
    void countChanged();
    // A streaming answer's blocks were applied (at most once per frame).
    void answerBlocksUpdated();

private:
    struct Entry
    {
        StreamingAnswerMarkdownState *state = nullptr; // answers only
        int firstRow = 0;
        int blockCount = 0;
        int rows() const { return state ? blockCount + 2 : 1; }
    };
    struct Position
    {
        int message = -1;
        int sub = 0; // row within the message
    };

    Position locate(int row) const;
    Entry makeEntry(int messageIndex);
    void syncState(int messageIndex);
    void connectBlocks(StreamingAnswerMarkdownState *state);
    int entryOf(const StreamingAnswerMarkdownState *state) const;
    void shiftFrom(int entry, int delta);
    void rebuild();
    void messagesInserted(int first, int last);
    void messageDataChanged(int top, int bottom, const QList<int> &roles);
    void dropStates(QList<Entry> &entries);

    QPointer<ChatMessageListModel> m_messages;
    QList<QMetaObject::Connection> m_connections;
    QList<Entry> m_entries;
    int m_frameIntervalMs = -1;
};

} // namespace tvr
