/*
 * Holds what the next question carries in five lists and a material flag, and mirrors the lists
 * into the chip models. Confirmed and context entries are stored apart and merged only on reading,
 * confirmed first, so an entry with the same key in both comes from the confirmed list. List
 * changes refill the models before changed() goes out, so a listener that reads a model finds the
 * new rows. upload() is a coroutine that takes files one by one under m_isUploading, and that flag
 * makes the chip removal methods return without doing anything.
 */
#include "state/chat/chat_staged_sources.h"

#include "data/repositories/chat_repository.h"
#include "state/chat/chat_error_text.h"

#include <QSet>

#include <algorithm>

namespace tvr {

namespace {

// An absent payload, a JSON null and {} all count as no payload; an empty array or string does
// not.
bool isEmptySourcePayload(const std::optional<Json> &payload)
{
    return !payload || payload->is_null() || (payload->is_object() && payload->empty());
}

bool sameSourcePayload(const std::optional<Json> &a, const std::optional<Json> &b)
{
    const bool aEmpty = isEmptySourcePayload(a);
    const bool bEmpty = isEmptySourcePayload(b);
    // One empty side settles the answer: null against {} is true, null against {"a":1} is false.
    // Past this point both optionals hold a value, so they can be dereferenced.
    if (aEmpty || bEmpty)
        return aEmpty == bEmpty;
    if (!a->is_object() || !b->is_object())
        return *a == *b;
    // The loop below only looks up the keys of a, so without the size check {"a":1} would equal
    // {"a":1,"b":2}.
    if (a->size() != b->size())
        return false;
    for (auto it = a->begin(); it != a->end(); ++it) {
        const auto other = b->find(it.key());
        if (other == b->end() || *other != it.value())
            return false;
    }
    return true;
}

// Title, label and payload are left out, so a source staged again with a new title still counts as
// the same one.
bool sameSourceIdAndType(const ChatAgentSource &a, const ChatAgentSource &b)
{
    return a.id == b.id && a.type == b.type;
}

// `first` then `second`, keeping the first element of each key.
template<typename T, typename KeyOf>
QList<T> firstOfEachKey(const QList<T> &first, const QList<T> &second, KeyOf keyOf)
{
    QList<T> result;
    QSet<QString> seen;
    // Order is kept within and across the lists: keys A, B followed by B, C give A, B, C, with B
    // taken from the first list.
    for (const QList<T> *list : {&first, &second}) {
        for (const T &element : *list) {
            if (!seen.contains(keyOf(element))) {
                seen.insert(keyOf(element));
                result.append(element);
            }
        }
    }
    return result;
}

} // namespace

ChatStagedSources::ChatStagedSources(std::shared_ptr<ChatRepository> repository, QObject *parent)
    : QObject(parent)
    , m_repository(std::move(repository))
    , m_attachmentModel(new ChatAttachmentListModel(this))
    , m_referenceModel(new ChatReferenceItemListModel(this))
    , m_citationModel(new PendingCitationListModel(this))
{
}

QString ChatStagedSources::referenceKey(const ChatReferenceItem &item)
{
    // Home feed items are keyed by their trimmed title, or the label when the title is blank, so
    // two items with different ids but the same text become one chip. With both blank the id
    // decides.
    if (item.sourceKind == ChatReferenceSourceKind::homeFeed) {
        QString text = item.title.trimmed();
        if (text.isEmpty())
            text = item.label.trimmed();
        if (!text.isEmpty())
            return QStringLiteral("homeFeed:") + text;
    }
    return item.id;
}

QString ChatStagedSources::sourceKey(const ChatAgentSource &source)
{
    // The type is free JSON, and get<std::string>() throws on a number or null, so is_string() has
    // to come first.
    if (source.type.is_string() && source.type.get<std::string>() == "feed_action" && !source.title.trimmed().isEmpty())
        return QStringLiteral("feed_action:") + source.title.trimmed();
    // The type is part of the key, so one id under two types stays two sources.
    return jsonText(source.type) + u':' + jsonText(source.id);
}

bool ChatStagedSources::sameSources(const QList<ChatAgentSource> &a, const QList<ChatAgentSource> &b)
{
    // Compared position by position: the same sources in another order count as a change.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const ChatAgentSource &x = a.at(i);
        const ChatAgentSource &y = b.at(i);
        if (x.id != y.id || x.type != y.type || x.title != y.title || x.sourceLabel != y.sourceLabel
            || x.isMaterial != y.isMaterial || !sameSourcePayload(x.payload, y.payload))
            return false;
    }
    return true;
}

QList<ChatReferenceItem> ChatStagedSources::referenceItems() const
{
    return firstOfEachKey(m_confirmedItems, m_contextItems, &ChatStagedSources::referenceKey);
}

QList<PendingCitationItem> ChatStagedSources::citationItems() const
{
    return PendingCitationItem::fromSources(m_attachments, referenceItems());
}

QList<ChatAgentSource> ChatStagedSources::requestSources() const
{
    return firstOfEachKey(m_confirmedSources, m_contextSources, &ChatStagedSources::sourceKey);
}

bool ChatStagedSources::holdsDroppable(bool withConfirmed) const
{
    // Attachments are not looked at here; resetForConversation() tests them itself.
    return !m_contextSources.isEmpty() || !m_contextItems.isEmpty()
        || (withConfirmed && (!m_confirmedSources.isEmpty() || !m_confirmedItems.isEmpty()));
}

void ChatStagedSources::syncModels()
{
    m_attachmentModel->assign(m_attachments);
    m_referenceModel->assign(referenceItems());
    m_citationModel->assign(citationItems());
    emit changed();
}

// Announces only activityChanged(). Callers add changed() themselves, mostly through syncModels().
void ChatStagedSources::setMaterial(bool selected)
{
    if (m_materialSelected == selected)
        return;
    m_materialSelected = selected;
    emit activityChanged();
}

void ChatStagedSources::setConfirmed(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
{
    // Compared before the move, so setting equal lists again sends no signal and leaves the models
    // alone.
    if (sameSources(sources, m_confirmedSources) && items == m_confirmedItems)
        return;
    m_confirmedSources = std::move(sources);
    m_confirmedItems = std::move(items);
    syncModels();
}

void ChatStagedSources::setContext(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items)
{
    if (sameSources(sources, m_contextSources) && items == m_contextItems)
        return;
    // Chips staged elsewhere (a feed card) go when chosen materials replace them.
    bool dropsItems = false;
    for (const ChatReferenceItem &old : std::as_const(m_contextItems)) {
        // Matched by id, not by referenceKey(). Going from A, B to B, C loses A and leads to
        // dropped(); going from A to A, B loses nothing.
        const bool kept = std::any_of(items.cbegin(), items.cend(),
                                      [&old](const ChatReferenceItem &item) { return item.id == old.id; });
        dropsItems = dropsItems || !kept;
    }
    m_contextSources = std::move(sources);
    m_contextItems = std::move(items);
    syncModels();
    // Sent last, when the lists and models already show the replacement.
    if (dropsItems)
        emit dropped();
}

void ChatStagedSources::addContext(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items)
{
    // Sources are merged while items replace the old list whole, so the caller passes every chip
    // that should remain.
    QList<ChatAgentSource> merged = m_contextSources;
    for (const ChatAgentSource &source : sources) {
        // The older entry is removed before the append, so a source staged again moves to the end:
        // A, B plus a new A gives B, A. That new order alone already counts as a change below.
        merged.removeIf([&](const ChatAgentSource &existing) { return sameSourceIdAndType(existing, source); });
        merged.append(source);
    }
    if (sameSources(merged, m_contextSources) && items == m_contextItems)
        return;
    m_contextSources = std::move(merged);
    m_contextItems = std::move(items);
    syncModels();
}

void ChatStagedSources::clearAll()
{
    // Attachments are neither tested nor cleared here.
    if (m_confirmedSources.isEmpty() && m_contextSources.isEmpty() && m_confirmedItems.isEmpty()
        && m_contextItems.isEmpty() && !m_materialSelected)
        return;
    m_confirmedSources.clear();
    m_contextSources.clear();
    m_confirmedItems.clear();
    m_contextItems.clear();
    // Cleared before syncModels(), so listeners of changed() already read the new flag.
    setMaterial(false);
    syncModels();
}

void ChatStagedSources::clearContext()
{
    // With no context staged the material flag stays as it is.
    if (m_contextSources.isEmpty() && m_contextItems.isEmpty())
        return;
    m_contextSources.clear();
    m_contextItems.clear();
    setMaterial(false);
    syncModels();
}

void ChatStagedSources::clearMaterialWhenNothingLeft()
{
    // Reference items do not count: only sources and uploads keep the material flag alive.
    if (m_confirmedSources.isEmpty() && m_contextSources.isEmpty() && m_attachments.isEmpty())
        setMaterial(false);
}

void ChatStagedSources::removeSource(const ChatAgentSource &source)
{
    // The removals can only shrink the lists, so comparing the totals before and after tells
    // whether anything went.
    const qsizetype sourcesBefore = m_confirmedSources.size() + m_contextSources.size();
    const qsizetype itemsBefore = m_confirmedItems.size() + m_contextItems.size();
    const auto matches = [&](const ChatAgentSource &existing) { return sameSourceIdAndType(existing, source); };
    m_confirmedSources.removeIf(matches);
    m_contextSources.removeIf(matches);
    // Items hold the id as text, so the source's JSON id is converted before the chips that belong
    // to it are matched.
    const QString id = jsonText(source.id);
    const auto itemMatches = [&](const ChatReferenceItem &item) { return item.id == id; };
    m_confirmedItems.removeIf(itemMatches);
    m_contextItems.removeIf(itemMatches);
    clearMaterialWhenNothingLeft();
    if (sourcesBefore != m_confirmedSources.size() + m_contextSources.size()
        || itemsBefore != m_confirmedItems.size() + m_contextItems.size())
        syncModels();
}

void ChatStagedSources::removeCitation(const PendingCitationItem &item)
{
    if (m_isUploading || item.kind == PendingCitationKind::attachment)
        return;
    const auto itemMatches = [&](const ChatReferenceItem &reference) { return reference.id == item.id; };
    // An id without a chip ends here, before any source is touched, even if a source has that id.
    if (std::none_of(m_confirmedItems.cbegin(), m_confirmedItems.cend(), itemMatches)
        && std::none_of(m_contextItems.cbegin(), m_contextItems.cend(), itemMatches))
        return;
    m_confirmedItems.removeIf(itemMatches);
    m_contextItems.removeIf(itemMatches);
    // The sources behind the chip go too, whatever their type; otherwise requestSources() would
    // still send what was removed from view.
    const auto sourceMatches = [&](const ChatAgentSource &source) { return jsonText(source.id) == item.id; };
    m_confirmedSources.removeIf(sourceMatches);
    m_contextSources.removeIf(sourceMatches);
    clearMaterialWhenNothingLeft();
    syncModels();
}

void ChatStagedSources::removeAttachment(const QString &fileId)
{
    if (m_isUploading)
        return;
    // removeIf() returns how many entries went; zero means an unknown file id, and nothing is
    // announced.
    if (m_attachments.removeIf([&](const ChatAttachment &pending) { return pending.fileId == fileId; }) == 0)
        return;
    // The flag goes with the last file, whether or not sources are still staged.
    if (m_attachments.isEmpty())
        setMaterial(false);
    syncModels();
}

void ChatStagedSources::clearAttachments()
{
    if (m_isUploading || m_attachments.isEmpty())
        return;
    m_attachments.clear();
    setMaterial(false);
    syncModels();
}

void ChatStagedSources::setMaterialSelected(bool selected)
{
    if (selected != m_materialSelected) {
        setMaterial(selected);
        // No list changes here, so syncModels() is not run and changed() is sent directly.
        emit changed();
    }
}

// Has no m_isUploading check, unlike clearAttachments(), so it takes the files even while an
// upload runs.
void ChatStagedSources::takeAttachments()
{
    const bool hadAttachments = !m_attachments.isEmpty();
    m_attachments.clear();
    setMaterial(false);
    if (hadAttachments)
        syncModels();
}

void ChatStagedSources::resetForConversation(bool clearConfirmed)
{
    // Worked out before the lists are cleared, since afterwards they would look empty in every
    // case. Confirmed entries count only when they are to be cleared.
    const bool listsChange = !m_attachments.isEmpty() || holdsDroppable(clearConfirmed);
    m_attachments.clear();
    m_contextSources.clear();
    m_contextItems.clear();
    if (clearConfirmed) {
        m_confirmedSources.clear();
        m_confirmedItems.clear();
    }
    setMaterial(false);
    if (listsChange)
        syncModels();
}

QCoro::Task<ChatStagedSources::UploadResult> ChatStagedSources::upload(QList<ChatUploadInput> inputs)
{
    UploadResult result;
    // A call during a running upload, or one without files, returns zero uploads and no error.
    if (m_isUploading || inputs.isEmpty())
        co_return result;
    m_isUploading = true;
    emit activityChanged();
    emit changed();

    const auto ticket = m_calls.current();
    QStringList problems;
    for (const ChatUploadInput &input : std::as_const(inputs)) {
        // A refused file is noted and skipped; the files after it still go up.
        if (const auto refusal = ChatUploadPolicy::validate(input)) {
            problems << *refusal;
            continue;
        }
        std::optional<ChatAttachment> uploaded;
        // The exception is kept for later so that the ticket check comes first after success and
        // failure alike.
        std::exception_ptr failure;
        try {
            uploaded = co_await m_repository->uploadFile(input);
        } catch (...) {
            failure = std::current_exception();
        }
        // Checked straight after the wait and before any member is touched, because
        // cancelPending() may have run meanwhile.
        if (!ticket)
            co_return result;
        if (uploaded) {
            const QString fileId = uploaded->fileId;
            m_attachments.removeIf([&](const ChatAttachment &pending) { return pending.fileId == fileId; });
            m_attachments.append(*uploaded);
            // Set directly rather than through setMaterial(): the signals for the whole batch go
            // out once, at the end.
            m_materialSelected = true;
            ++result.uploaded;
        } else if (const auto message = chatRequestErrorText(failure, kUploadFailed)) {
            // A failure for which no text comes back adds no problem, so error can be empty
            // although fewer files went up than were given.
            problems << input.title + QStringLiteral("：") + *message;
        }
    }
    // A single problem is shown in its own words, several as one general line. Of three files with
    // one refused and one failed, uploaded is 1 and the general line is shown.
    if (problems.size() == 1)
        result.error = problems.first();
    else if (problems.size() > 1)
        result.error = kSomeUploadsFailed;
    // The flag falls and the models are filled before either signal, so listeners see the finished
    // batch.
    m_isUploading = false;
    m_attachmentModel->assign(m_attachments);
    m_referenceModel->assign(referenceItems());
    m_citationModel->assign(citationItems());
    emit activityChanged();
    emit changed();
    co_return result;
}

} // namespace tvr
