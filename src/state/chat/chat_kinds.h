#pragma once

#include "domain/models/chat_mode.h"
#include "domain/models/chat_reference_item.h"
#include "domain/models/pending_citation_item.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// The chat's kinds as the screens compare them (ChatKinds.Agent,
// ChatKinds.Attachment ...); the domain keeps its own enums and the server's
// names, and each value is converted once where it enters a view model.
namespace ChatKinds {
Q_NAMESPACE

enum class Mode { Chat, Agent };
Q_ENUM_NS(Mode)

enum class Citation { Reference, Attachment };
Q_ENUM_NS(Citation)

// Where a reference chip's material comes from; an attachment chip has none
// and draws as Database.
enum class ReferenceSource { Database, HomeFeed, Workbench };
Q_ENUM_NS(ReferenceSource)

// The icon of a skill in the skill sheet.
enum class SkillIcon { Generic, Drafting, Review };
Q_ENUM_NS(SkillIcon)

// What the preview page of a generated attachment shows: the rendered
// Markdown, the document viewer, or a notice in place of content.
enum class PreviewBody { MarkdownPreview, DocumentPreview, ReservedPreview };
Q_ENUM_NS(PreviewBody)

Mode modeOf(ChatMode mode);
ChatMode chatModeOf(Mode mode);
Citation citationOf(PendingCitationKind kind);
ReferenceSource referenceSourceOf(std::optional<ChatReferenceSourceKind> kind);
// By the skill's key (its agent id); an unknown key has the generic icon.
SkillIcon skillIconOf(const QString &key);
// By the preview kind's name (ChatGeneratedAttachmentPreviewKind); anything
// else shows the notice.
PreviewBody previewBodyOf(const QString &previewKindName);

} // namespace ChatKinds

} // namespace tvr
