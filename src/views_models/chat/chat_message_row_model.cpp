/*
 * Flattens a list of chat messages into the rows a view draws, and keeps the two in step without a
 * reset where it can. An answer's markdown state has its block list connected here, so that block
 * inserts, removals and changes become row signals offset by the answer's first row. m_entries
 * runs parallel to the messages: entry i belongs to message i, and its firstRow is the sum of the
 * rows before it. A handler that changes a block count therefore shifts the later entries before
 * it ends the row change. data() finds its way back from a row through locate().
 */
#include "views_models/chat/chat_message_row_model.h"

#include "common/free_heap_release.h"
#include "views_models/chat/streaming_answer_markdown_state.h"
#include "views_models/documents/markdown_table_row_list_model.h"

#include <QQmlEngine>

#include <algorithm>

namespace tvr {

namespace {

// The block roles a row forwards. A new one must be added here, or its changes are not announced,
// and in blockRole, or it is answered with the table rows.
const QList<int> kBlockRoles{ChatMessageRowModel::BlockKindRole,  ChatMessageRowModel::HeadingLevelRole,
                             ChatMessageRowModel::ListDepthRole,  ChatMessageRowModel::ListMarkerRole,
                             ChatMessageRowModel::QuoteDepthRole, ChatMessageRowModel::RichTextRole,
                             ChatMessageRowModel::PlainTextRole,  ChatMessageRowModel::TableRowsRole};

int blockRole(int role)
{
    switch (role) {
    case ChatMessageRowModel::BlockKindRole:
        return MarkdownBlockListModel::KindRole;
    case ChatMessageRowModel::HeadingLevelRole:
        return MarkdownBlockListModel::HeadingLevelRole;
    case ChatMessageRowModel::ListDepthRole:
        return MarkdownBlockListModel::ListDepthRole;
    case ChatMessageRowModel::ListMarkerRole:
        return MarkdownBlockListModel::ListMarkerRole;
    case ChatMessageRowModel::QuoteDepthRole:
        return MarkdownBlockListModel::QuoteDepthRole;
    case ChatMessageRowModel::RichTextRole:
        return MarkdownBlockListModel::RichTextRole;
    case ChatMessageRowModel::PlainTextRole:
        return MarkdownBlockListModel::PlainTextRole;
    default:
        return MarkdownBlockListModel::TableRowsRole;
    }
}

// The row roles a change of the answer's block list touches; none is all.
QList<int> rowRoles(const QList<int> &blockRoles)
{
    if (blockRoles.isEmpty())
        return kBlockRoles;
    QList<int> roles;
    for (int role : kBlockRoles) {
        if (blockRoles.contains(blockRole(role)))
            roles << role;
    }
    return roles;
}

// False while an answer is still thinking as well as once it is complete. The result sets both the
// streaming flag and the cursor, so the two agree.
bool streams(const ChatMessage &message)
{
    return !message.isComplete && !message.isThinking;
}

} // namespace

ChatMessageRowModel::ChatMessageRowModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

ChatMessageRowModel::~ChatMessageRowModel()
{
    // Cut first, so that the message list cannot start a rebuild while the entries are being
    // dropped. The states are children of this model and are deleted with it at the latest.
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    dropStates(m_entries);
}

void ChatMessageRowModel::setMessages(ChatMessageListModel *messages)
{
    if (m_messages == messages)
        return;
    for (const auto &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_messages = messages;
    if (messages) {
        // Only insertions and data changes can be handled in place; a removal or a move rebuilds
        // all entries. A QPointer is already null when destroyed is emitted, so the rebuild
        // started by it finds no list and leaves this model empty.
        m_connections << connect(messages, &QAbstractItemModel::modelReset, this, &ChatMessageRowModel::rebuild)
                      << connect(messages, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex &, int first, int last) { messagesInserted(first, last); })
                      << connect(messages, &QAbstractItemModel::rowsRemoved, this, &ChatMessageRowModel::rebuild)
                      << connect(messages, &QAbstractItemModel::rowsMoved, this, &ChatMessageRowModel::rebuild)
                      << connect(messages, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &roles) {
                                     messageDataChanged(top.row(), bottom.row(), roles);
                                 })
                      << connect(messages, &QObject::destroyed, this, &ChatMessageRowModel::rebuild);
    }
    // Done before messagesChanged, so that a listener already sees the new list's rows.
    rebuild();
    emit messagesChanged();
}

// Read off the last entry, which is right only as long as shiftFrom has followed each change of a
// block count.
int ChatMessageRowModel::count() const
{
    return m_entries.isEmpty() ? 0 : m_entries.constLast().firstRow + m_entries.constLast().rows();
}

// A binary search over firstRow, which rises strictly because an entry has at least one row. With
// a question at row 0 and an answer of 3 blocks at rows 1 to 5, row 4 gives message 1 and sub 3,
// the third block; sub 0 is the head and sub 4 the end row. A row outside the list gives message
// -1.
ChatMessageRowModel::Position ChatMessageRowModel::locate(int row) const
{
    const auto after = std::upper_bound(m_entries.cbegin(), m_entries.cend(), row,
                                        [](int r, const Entry &entry) { return r < entry.firstRow; });
    if (after == m_entries.cbegin())
        return {};
    const int message = int(after - m_entries.cbegin()) - 1;
    const int sub = row - m_entries.at(message).firstRow;
    // Only the last message can fail here, as the rows of the others run right up to the next
    // firstRow.
    if (sub >= m_entries.at(message).rows())
        return {};
    return {message, sub};
}

int ChatMessageRowModel::firstRowOf(int messageIndex) const
{
    return messageIndex >= 0 && messageIndex < m_entries.size() ? m_entries.at(messageIndex).firstRow : -1;
}

StreamingAnswerMarkdownState *ChatMessageRowModel::answerState(const QString &messageId) const
{
    // The message list can already hold a message whose entry is not built yet, hence the check
    // against m_entries as well.
    const int row = m_messages ? m_messages->rowOf(messageId) : -1;
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).state : nullptr;
}

void ChatMessageRowModel::setFrameInterval(int ms)
{
    // Kept for answers made later. While it is negative, makeEntry leaves a new state at its own
    // interval.
    m_frameIntervalMs = ms;
    for (const Entry &entry : std::as_const(m_entries)) {
        if (entry.state)
            entry.state->setFrameInterval(ms);
    }
}

QVariant ChatMessageRowModel::data(const QModelIndex &index, int role) const
{
    // No index is answered with nothing, as by Qt's own models; another
    // model's index or a row that is gone is a fault checkIndex reports.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid) || !m_messages)
        return {};
    const Position at = locate(index.row());
    // The entries catch up only when the message list's signals arrive, so the index is checked
    // against the list too.
    if (at.message < 0 || at.message >= m_messages->count())
        return {};
    const Entry &entry = m_entries.at(at.message);
    // Sub 1 is block 0 and sub blockCount the last block; blockCount + 1 is the end row.
    const bool isBlock = entry.state && at.sub > 0 && at.sub <= entry.blockCount;
    switch (role) {
    case RowKindRole:
        return at.sub == 0 ? MessageRow : isBlock ? AnswerBlockRow : AnswerEndRow;
    case MessageIndexRole:
        return at.message;
    case MarkdownStateRole:
        return QVariant::fromValue<QObject *>(entry.state);
    case BlockIndexRole:
        return isBlock ? at.sub - 1 : -1;
    case IsLastBlockRole:
        return isBlock && at.sub == entry.blockCount;
    default:
        break;
    }
    // This comparison relies on the block roles standing last in the Role enum. Rows that are no
    // block answer with an empty value of the role's type, so that a QML binding gets a string, a
    // table or a number and not undefined.
    if (role >= BlockKindRole) {
        if (!isBlock) {
            switch (role) {
            case ListMarkerRole:
            case RichTextRole:
            case PlainTextRole:
                return QString();
            case TableRowsRole:
                return QVariant::fromValue(MarkdownTableRows{});
            default:
                return 0;
            }
        }
        return entry.state->blocks()->data(entry.state->blocks()->index(at.sub - 1), blockRole(role));
    }
    // A block row needs only which message it belongs to: the lists of the
    // message are built for its head and end rows alone.
    if (isBlock) {
        switch (role) {
        case ChatMessageListModel::SegmentsRole:
        case ChatMessageListModel::AttachmentsRole:
        case ChatMessageListModel::ReferenceItemsRole:
        case ChatMessageListModel::CitationsRole:
        case ChatMessageListModel::GeneratedAttachmentsRole:
            return QVariantList();
        case ChatMessageListModel::SkillListRole:
            return QStringList();
        case ChatMessageListModel::ContentRole:
        case Qt::DisplayRole:
            return QString();
        default:
            break;
        }
    }
    // Question, head and end rows read the message's own data, and so do block rows for the roles
    // not cut off above.
    return m_messages->data(m_messages->index(at.message), role);
}

QHash<int, QByteArray> ChatMessageRowModel::roleNames() const
{
    // Without a message list a temporary one supplies the names, so the roles are the same before
    // and after a list is set.
    QHash<int, QByteArray> names = m_messages ? m_messages->roleNames() : ChatMessageListModel().roleNames();
    names.insert(RowKindRole, "rowKind");
    names.insert(MessageIndexRole, "messageIndex");
    names.insert(MarkdownStateRole, "markdownState");
    names.insert(BlockIndexRole, "blockIndex");
    names.insert(IsLastBlockRole, "isLastBlock");
    names.insert(BlockKindRole, "blockKind");
    names.insert(HeadingLevelRole, "headingLevel");
    names.insert(ListDepthRole, "listDepth");
    names.insert(ListMarkerRole, "listMarker");
    names.insert(QuoteDepthRole, "quoteDepth");
    names.insert(RichTextRole, "richText");
    names.insert(PlainTextRole, "plainText");
    names.insert(TableRowsRole, "tableRows");
    return names;
}

// Returns the entry with its state filled but not connected, so blocks parsed in here are only
// counted and send no row signals. The caller sets firstRow, and calls connectBlocks once the
// entry is in m_entries, where the handlers look for it.
ChatMessageRowModel::Entry ChatMessageRowModel::makeEntry(int messageIndex)
{
    Entry entry;
    const ChatMessage &message = m_messages->at(messageIndex);
    if (message.role == ChatMessageRole::user)
        return entry;
    auto *state = new StreamingAnswerMarkdownState(this);
    if (m_frameIntervalMs >= 0)
        state->setFrameInterval(m_frameIntervalMs);
    // Flags first: a finished answer is parsed once, at once; a streaming
    // one waits for its frame.
    state->setCitations(message.citations);
    state->setStreaming(streams(message));
    state->setShowCursor(streams(message));
    state->setMessages(m_messages);
    state->setMessageId(message.id);
    entry.state = state;
    // Taken after setMessageId, when a finished answer already has its blocks.
    entry.blockCount = state->blocks()->count();
    return entry;
}

// Hands the flags on in the same order as makeEntry. A question has no state and is skipped.
void ChatMessageRowModel::syncState(int messageIndex)
{
    StreamingAnswerMarkdownState *state = m_entries.at(messageIndex).state;
    if (!state)
        return;
    const ChatMessage &message = m_messages->at(messageIndex);
    state->setCitations(message.citations);
    state->setStreaming(streams(message));
    state->setShowCursor(streams(message));
}

int ChatMessageRowModel::entryOf(const StreamingAnswerMarkdownState *state) const
{
    // Streamed blocks belong to the last answer almost always: search from the end.
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (m_entries.at(i).state == state)
            return i;
    }
    return -1;
}

// Keeps firstRow a running sum after a block count changed by `delta`, which is negative for a
// removal. Callers pass the entry after the changed one, because an answer's own first row stays
// where it is.
void ChatMessageRowModel::shiftFrom(int entry, int delta)
{
    for (int i = entry; i < m_entries.size(); ++i)
        m_entries[i].firstRow += delta;
}

void ChatMessageRowModel::connectBlocks(StreamingAnswerMarkdownState *state)
{
    // The frame that ends the stream lands as any other change does.
    connect(state, &StreamingAnswerMarkdownState::blocksUpdated, this, [this, state] {
        if (state->isStreaming())
            emit answerBlocksUpdated();
    });
    MarkdownBlockListModel *blocks = state->blocks();
    // Block b is row firstRow + 1 + b, as the head row comes first. For an answer at row 1 with 2
    // blocks, a third one (first = last = 2) is announced as row 4, the place the end row held
    // until now.
    connect(blocks, &QAbstractItemModel::rowsAboutToBeInserted, this, [this, state](const QModelIndex &, int first, int last) {
        const int e = entryOf(state);
        if (e < 0)
            return;
        const int base = m_entries.at(e).firstRow + 1;
        beginInsertRows({}, base + first, base + last);
    });
    connect(blocks, &QAbstractItemModel::rowsInserted, this, [this, state](const QModelIndex &, int first, int last) {
        const int e = entryOf(state);
        if (e < 0)
            return;
        const int wasCount = m_entries.at(e).blockCount;
        // The count and the later entries must be right before endInsertRows, since a view may
        // read the model as soon as that signals.
        m_entries[e].blockCount += last - first + 1;
        shiftFrom(e + 1, last - first + 1);
        endInsertRows();
        emit countChanged();
        // The block that was last is no longer.
        if (first > 0 && first == wasCount) {
            // Block first - 1 sits at firstRow + first: with the answer at row 1 and block 2
            // appended, this is row 3.
            const QModelIndex previous = index(m_entries.at(e).firstRow + first);
            emit dataChanged(previous, previous, {IsLastBlockRole});
        }
    });
    connect(blocks, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this, state](const QModelIndex &, int first, int last) {
        const int e = entryOf(state);
        if (e < 0)
            return;
        const int base = m_entries.at(e).firstRow + 1;
        beginRemoveRows({}, base + first, base + last);
    });
    connect(blocks, &QAbstractItemModel::rowsRemoved, this, [this, state](const QModelIndex &, int first, int last) {
        const int e = entryOf(state);
        if (e < 0)
            return;
        m_entries[e].blockCount -= last - first + 1;
        shiftFrom(e + 1, -(last - first + 1));
        endRemoveRows();
        emit countChanged();
        const int count = m_entries.at(e).blockCount;
        // The tail was cut, so the block before it is now the last. Removing block 2 of 3 leaves
        // first = count = 2, and block 1 at firstRow + 2 is announced.
        if (count > 0 && first == count) {
            const QModelIndex lastBlock = index(m_entries.at(e).firstRow + count);
            emit dataChanged(lastBlock, lastBlock, {IsLastBlockRole});
        }
    });
    // The open block's row hears only of what changed in it (its text as it
    // grows, not a kind, depth or table rows that stayed).
    connect(blocks, &QAbstractItemModel::dataChanged, this,
            [this, state](const QModelIndex &top, const QModelIndex &bottom, const QList<int> &changed) {
                const int e = entryOf(state);
                if (e < 0)
                    return;
                const QList<int> roles = rowRoles(changed);
                // An empty list in dataChanged would mean that all roles changed, so a change that
                // touches no row role is dropped.
                if (roles.isEmpty())
                    return;
                const int base = m_entries.at(e).firstRow + 1;
                emit dataChanged(index(base + top.row()), index(base + bottom.row()), roles);
            });
    // A reset (not used by the streaming state today) is a removal of every
    // block row and an insertion of the new ones.
    connect(blocks, &QAbstractItemModel::modelAboutToBeReset, this, [this, state] {
        const int e = entryOf(state);
        if (e < 0 || m_entries.at(e).blockCount == 0)
            return;
        const int base = m_entries.at(e).firstRow + 1;
        const int n = m_entries.at(e).blockCount;
        beginRemoveRows({}, base, base + n - 1);
        // Until modelReset the answer has only its head and end rows, so data() asks the block
        // list for nothing while it resets.
        m_entries[e].blockCount = 0;
        shiftFrom(e + 1, -n);
        endRemoveRows();
    });
    connect(blocks, &QAbstractItemModel::modelReset, this, [this, state] {
        const int e = entryOf(state);
        // The block list holds its new content by now; the entry's own count is still 0.
        const int n = state->blocks()->count();
        if (e < 0 || n == 0)
            return;
        const int base = m_entries.at(e).firstRow + 1;
        beginInsertRows({}, base, base + n - 1);
        m_entries[e].blockCount = n;
        shiftFrom(e + 1, n);
        endInsertRows();
        emit countChanged();
    });
}

void ChatMessageRowModel::dropStates(QList<Entry> &entries)
{
    for (Entry &entry : entries) {
        if (!entry.state)
            continue;
        // Both are disconnected before setMessages(nullptr), so that a change this causes in the
        // blocks does not arrive as row signals for entries on their way out. In rebuild the model
        // reset covers their removal.
        entry.state->blocks()->disconnect(this);
        entry.state->disconnect(this);
        entry.state->setMessages(nullptr);
        // Rows being released may still read it this turn.
        entry.state->deleteLater();
        entry.state = nullptr;
    }
    entries.clear();
}

void ChatMessageRowModel::rebuild()
{
    const int before = count();
    // Asked before dropStates, which empties m_entries.
    const bool releasesAnswers = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                             [](const Entry &entry) { return entry.state != nullptr; });
    beginResetModel();
    dropStates(m_entries);
    if (m_messages) {
        m_entries.reserve(m_messages->count());
        int row = 0;
        for (int i = 0; i < m_messages->count(); ++i) {
            Entry entry = makeEntry(i);
            entry.firstRow = row;
            row += entry.rows();
            m_entries.append(entry);
        }
        // Connected only when all entries stand, since the handlers search and shift the whole
        // list.
        for (const Entry &entry : std::as_const(m_entries)) {
            if (entry.state)
                connectBlocks(entry.state);
        }
    }
    endResetModel();
    if (count() != before)
        emit countChanged();
    // The rows of the answers let go hold script values too: the engine that
    // showed them collects them before the freed heap is returned.
    if (releasesAnswers)
        releaseFreeHeapSoon(qmlEngine(this));
}

// Only an append is handled in place; an insertion further up rebuilds. The new entries are made
// first because beginInsertRows needs their number of rows. With 9 rows present, a question and an
// answer without blocks take row 9 and rows 10 to 11, announced together as 9 to 11.
void ChatMessageRowModel::messagesInserted(int first, int last)
{
    if (first != m_entries.size()) {
        rebuild();
        return;
    }
    QList<Entry> added;
    int row = count();
    const int firstRow = row;
    for (int i = first; i <= last; ++i) {
        Entry entry = makeEntry(i);
        entry.firstRow = row;
        row += entry.rows();
        added.append(entry);
    }
    beginInsertRows({}, firstRow, row - 1);
    m_entries.append(added);
    endInsertRows();
    // Connected after endInsertRows, so that entryOf finds the entries and no block change nests
    // inside this insertion.
    for (const Entry &entry : std::as_const(added)) {
        if (entry.state)
            connectBlocks(entry.state);
    }
    emit countChanged();
}

// Empty `roles` means that everything changed: the flags are synced and the empty list is passed
// on as it is. {ContentRole} alone announces nothing, while {ContentRole, IsCompleteRole} syncs
// the state and announces IsCompleteRole.
void ChatMessageRowModel::messageDataChanged(int top, int bottom, const QList<int> &roles)
{
    if (!m_messages)
        return;
    const bool flags = roles.isEmpty() || roles.contains(ChatMessageListModel::IsCompleteRole)
                       || roles.contains(ChatMessageListModel::IsThinkingRole)
                       || roles.contains(ChatMessageListModel::CitationsRole);
    // The text reaches the rows through the answer's blocks (a question's as
    // its userText): a streamed piece alone announces nothing here, so the
    // list is not laid out again per piece, only per frame of new blocks.
    QList<int> rowRoles = roles;
    if (!roles.isEmpty()) {
        rowRoles.removeAll(ChatMessageListModel::ContentRole);
        rowRoles.removeAll(Qt::DisplayRole);
        rowRoles.removeAll(ChatMessageListModel::SegmentsRole);
    }
    for (int i = std::max(0, top); i <= bottom && i < m_entries.size(); ++i) {
        // The answer's text reaches its state by itself; its flags from here.
        if (flags)
            syncState(i);
        // Both lists are checked, because a rowRoles emptied by the filter would announce all
        // roles if it were sent.
        if (!roles.isEmpty() && rowRoles.isEmpty())
            continue;
        // Head and end rows carry the message; block rows only its blocks.
        const Entry &entry = m_entries.at(i);
        // Row numbers are read after syncState, so block rows it adds or removes are already
        // counted.
        const QModelIndex head = index(entry.firstRow);
        emit dataChanged(head, head, rowRoles);
        if (entry.state) {
            const QModelIndex end = index(entry.firstRow + entry.rows() - 1);
            emit dataChanged(end, end, rowRoles);
        }
    }
}

} // namespace tvr
