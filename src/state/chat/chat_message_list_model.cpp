/*
 * Serves the conversation's messages to views by role and turns each change of the list into the
 * signals views need. In-place edits end in announce(), which adds the roles computed from the
 * changed ones before it emits; insertions and resets change m_messages between the begin and end
 * calls of Qt's model protocol. Some values are worked out on each read and not stored in the
 * message, such as the disclaimer and the liking flag, which comes from a set of message ids kept
 * beside the list.
 */
#include "state/chat/chat_message_list_model.h"

#include "common/free_heap_release.h"

#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace tvr {

namespace {

// Each segment becomes a map keyed by name, because QML can read a QVariantMap's entries as
// properties but knows nothing of the plain C++ struct.
QVariantList segmentList(const QList<ChatMessageSegment> &segments)
{
    QVariantList out;
    out.reserve(segments.size());
    for (const ChatMessageSegment &segment : segments)
        out.append(QVariantMap{{QStringLiteral("type"), chatMessageSegmentTypeName(segment.type)},
                               {QStringLiteral("content"), segment.content}});
    return out;
}

QVariantList attachmentList(const QList<ChatAttachment> &attachments)
{
    QVariantList out;
    for (const ChatAttachment &attachment : attachments)
        out.append(QVariantMap{{QStringLiteral("fileId"), attachment.fileId},
                               {QStringLiteral("title"), attachment.title},
                               {QStringLiteral("type"), attachment.type},
                               {QStringLiteral("size"), attachment.size},
                               {QStringLiteral("url"), attachment.url}});
    return out;
}

QVariantList referenceList(const QList<ChatReferenceItem> &items)
{
    QVariantList out;
    for (const ChatReferenceItem &item : items)
        out.append(QVariantMap{{QStringLiteral("id"), item.id},
                               {QStringLiteral("label"), item.label},
                               {QStringLiteral("sourceKind"), chatReferenceSourceKindName(item.sourceKind)},
                               {QStringLiteral("sourceLabel"), item.sourceLabel},
                               {QStringLiteral("title"), item.title}});
    return out;
}

} // namespace

// Text of spaces and line breaks alone counts as no content. An answer stopped after some text
// arrived still qualifies, since only content exactly equal to kStoppedText is excluded.
bool ChatMessageListModel::showsDisclaimer(const ChatMessage &message)
{
    // Read per announced change of a long answer: scanned, not copied.
    return message.role != ChatMessageRole::user && message.isComplete
           && std::any_of(message.content.cbegin(), message.content.cend(), [](QChar c) { return !c.isSpace(); })
           && message.content != kStoppedText;
}

QVariant ChatMessageListModel::data(const QModelIndex &index, int role) const
{
    // No index is answered with nothing, as by Qt's own models (a view asks
    // for a row past the end so); another model's index or a row that is gone
    // is a fault checkIndex reports.
    if (!index.isValid() || !checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return {};
    const ChatMessage &message = m_messages.at(index.row());
    switch (role) {
    case IdRole:
        return message.id;
    case IsUserRole:
        return message.role == ChatMessageRole::user;
    case Qt::DisplayRole:
    case ContentRole:
        return message.content;
    case UserTextRole:
        return message.role == ChatMessageRole::user ? message.content : QString();
    case QuestionIdRole:
        return message.questionId.value_or(QString());
    case ConversationIdRole:
        return message.conversationId;
    case TimeRole:
        // A message without a time gives an invalid QVariant, which QML sees as undefined, so a
        // delegate can tell it from a real date.
        return message.time ? QVariant(*message.time) : QVariant();
    case IsLoadingRole:
        return message.isLoading;
    case IsCompleteRole:
        return message.isComplete;
    case QuestionRole:
        return message.question;
    case IsLikedRole:
        return message.isLiked;
    case IsLikingRole:
        // Looked up by message id, so a change here needs its own announcement from setLiking().
        return m_likingIds.contains(message.id);
    case ActionHintRole:
        return message.actionHint;
    case IsThinkingRole:
        return message.isThinking;
    case SegmentsRole:
        return segmentList(message.responseSegments);
    case SkillListRole:
        return message.skillList;
    case AttachmentsRole:
        return attachmentList(message.attachments);
    case ReferenceItemsRole:
        return referenceList(message.referenceItems);
    case CitationsRole:
        return QVariant::fromValue(message.citations);
    case GeneratedAttachmentsRole:
        return QVariant::fromValue(message.generatedAttachments);
    case ShowsDisclaimerRole:
        return showsDisclaimer(message);
    default:
        return {};
    }
}

// A role missing from this table cannot be read by name in QML. Qt::DisplayRole is answered by
// data() but gets no name here.
QHash<int, QByteArray> ChatMessageListModel::roleNames() const
{
    return {{IdRole, "messageId"},
            {IsUserRole, "isUser"},
            {ContentRole, "content"},
            {QuestionIdRole, "questionId"},
            {ConversationIdRole, "conversationId"},
            {TimeRole, "time"},
            {IsLoadingRole, "isLoading"},
            {IsCompleteRole, "isComplete"},
            {QuestionRole, "question"},
            {IsLikedRole, "isLiked"},
            {IsLikingRole, "isLiking"},
            {ActionHintRole, "actionHint"},
            {IsThinkingRole, "isThinking"},
            {SegmentsRole, "segments"},
            {SkillListRole, "skillList"},
            {AttachmentsRole, "attachments"},
            {ReferenceItemsRole, "referenceItems"},
            {CitationsRole, "citations"},
            {GeneratedAttachmentsRole, "generatedAttachments"},
            {UserTextRole, "userText"},
            {ShowsDisclaimerRole, "showsDisclaimer"}};
}

QString ChatMessageListModel::contentOf(const QString &id) const
{
    const int row = rowOf(id);
    return row >= 0 ? m_messages.at(row).content : QString();
}

// Scans from the oldest message, so the first match wins and the cost grows with the conversation.
int ChatMessageListModel::rowOf(const QString &id) const
{
    for (int row = 0; row < count(); ++row) {
        if (m_messages.at(row).id == id)
            return row;
    }
    return -1;
}

void ChatMessageListModel::resetMessages(QList<ChatMessage> messages)
{
    if (messages.isEmpty() && m_messages.isEmpty())
        return;
    // Both flags compare the old list with the new one, so they must be taken before the move
    // below replaces m_messages.
    const bool countChanges = messages.size() != m_messages.size();
    const bool leavesConversation = !m_messages.isEmpty();
    beginResetModel();
    m_messages = std::move(messages);
    // Cleared inside the reset, so that views reading the new rows after endResetModel() find none
    // of them marked as liking.
    m_likingIds.clear();
    endResetModel();
    if (countChanges)
        emit countChanged();
    // A long conversation's answers and their rendered blocks are freed now.
    if (leavesConversation)
        releaseFreeHeapSoon();
}

void ChatMessageListModel::append(ChatMessage message)
{
    const int row = count();
    beginInsertRows({}, row, row);
    m_messages.append(std::move(message));
    endInsertRows();
    emit countChanged();
}

void ChatMessageListModel::replace(int row, ChatMessage message)
{
    if (row < 0 || row >= count())
        return;
    m_messages[row] = std::move(message);
    emit dataChanged(index(row), index(row));
    // The old and new texts are not compared, so a renderer starts over even when only another
    // field differed.
    emit answerTextChanged(row, QString(), true);
}

void ChatMessageListModel::announce(int row, QList<int> roles, const QString *appended)
{
    // For example, a chunk "ab" appended to a streaming answer arrives here as {ContentRole}: it
    // is no question and not complete, so nothing is added, and dataChanged() is followed by
    // answerTextChanged(row, "ab", false). An edit returning {IsCompleteRole} goes out with
    // ShowsDisclaimerRole as well and without a text signal.
    const bool textChanged = roles.contains(ContentRole);
    if (textChanged && m_messages.at(row).role == ChatMessageRole::user)
        roles << UserTextRole;
    // Only a complete answer carries it: a text still streaming cannot change it.
    if (roles.contains(IsCompleteRole) || (textChanged && m_messages.at(row).isComplete))
        roles << ShowsDisclaimerRole;
    // To Qt an empty role list in dataChanged() means that every role changed, so an edit that
    // changed nothing has to stop here.
    if (roles.isEmpty())
        return;
    emit dataChanged(index(row), index(row), roles);
    if (appended)
        emit answerTextChanged(row, *appended, false);
    else if (textChanged)
        emit answerTextChanged(row, QString(), true);
}

void ChatMessageListModel::setLiking(const QString &id, bool liking)
{
    if (liking == m_likingIds.contains(id))
        return;
    if (liking)
        m_likingIds.insert(id);
    else
        m_likingIds.remove(id);
    // An id that is not in the list is still recorded above; only the announcement needs a row.
    const int row = rowOf(id);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {IsLikingRole});
}

} // namespace tvr
