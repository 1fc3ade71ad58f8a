#pragma once

#include "domain/models/chat_attachment.h"
#include "domain/models/chat_reference_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

enum class PendingCitationKind { reference, attachment };

QString pendingCitationKindName(PendingCitationKind kind);

// A chip in the composer for a staged reference or an uploaded file, before
// the question is sent.
struct PendingCitationItem
{
    QString id;
    PendingCitationKind kind = PendingCitationKind::reference;
    QString title;
    QString secondaryText;
    std::optional<ChatReferenceSourceKind> sourceKind; // none for attachments
    QString fileType;
    qint64 size = 0; // bytes

    bool hasSecondaryText() const { return !secondaryText.trimmed().isEmpty(); }

    // The label is the chip's text; a feed card's differing title shows beneath.
    static PendingCitationItem fromReference(const ChatReferenceItem &reference);

    // References first, then attachments; a chip whose key was already seen
    // is dropped. Feed references are keyed by their text, all others by id.
    static QList<PendingCitationItem> fromSources(const QList<ChatAttachment> &attachments,
                                                  const QList<ChatReferenceItem> &referenceItems);

    bool operator==(const PendingCitationItem &) const = default;
};

} // namespace tvr
