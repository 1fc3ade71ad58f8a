/*
 * Builds the composer's list of chips from staged references and uploaded files, dropping repeats.
 * Each source is first turned into a chip, then a key derived from the chip decides whether it
 * joins the list, so duplicates are judged by what the chip holds rather than by the source
 * object.
 */
#include "domain/models/pending_citation_item.h"

#include <QSet>

namespace tvr {

namespace {

// The same feed card reaches the composer under different ids (card, detail,
// context), so feed chips are keyed by what they show.
QString dedupeKey(const PendingCitationItem &item)
{
    // Two feed references with different ids but the same title make one key. The secondary text
    // comes first because it holds the card's title when the label differs from it.
    if (item.kind == PendingCitationKind::reference && item.sourceKind == ChatReferenceSourceKind::homeFeed) {
        QString text = item.secondaryText.trimmed();
        if (text.isEmpty())
            text = item.title.trimmed();
        if (!text.isEmpty())
            return QStringLiteral("reference:homeFeed:") + text;
    }
    // The kind in front keeps a reference and a file with the same id apart.
    return pendingCitationKindName(item.kind) + u':' + item.id;
}

} // namespace

QString pendingCitationKindName(PendingCitationKind kind)
{
    return kind == PendingCitationKind::attachment ? QStringLiteral("attachment") : QStringLiteral("reference");
}

PendingCitationItem PendingCitationItem::fromReference(const ChatReferenceItem &reference)
{
    const QString label = reference.label.trimmed();
    const QString title = reference.title.trimmed();
    PendingCitationItem item;
    item.id = reference.id;
    item.kind = PendingCitationKind::reference;
    item.title = label.isEmpty() ? title : label;
    // A title equal to the label would only repeat the chip's text, and an empty one has nothing
    // to show.
    if (reference.sourceKind == ChatReferenceSourceKind::homeFeed && !title.isEmpty() && title != label)
        item.secondaryText = title;
    item.sourceKind = reference.sourceKind;
    return item;
}

QList<PendingCitationItem> PendingCitationItem::fromSources(const QList<ChatAttachment> &attachments,
                                                            const QList<ChatReferenceItem> &referenceItems)
{
    QList<PendingCitationItem> chips;
    QSet<QString> seen;
    const auto add = [&](const PendingCitationItem &chip) {
        const QString key = dedupeKey(chip);
        if (seen.contains(key))
            return;
        seen.insert(key);
        chips.append(chip);
    };
    for (const ChatReferenceItem &reference : referenceItems)
        add(fromReference(reference));
    for (const ChatAttachment &attachment : attachments) {
        PendingCitationItem chip;
        chip.id = attachment.fileId;
        chip.kind = PendingCitationKind::attachment;
        chip.title = attachment.title;
        chip.fileType = attachment.type;
        chip.size = attachment.size;
        add(chip);
    }
    return chips;
}

} // namespace tvr
