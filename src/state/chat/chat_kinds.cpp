/*
 * Converts domain enums and name strings into the enums the screens compare, through stateless
 * functions. Values that are absent or not listed get a fallback, so a caller needs no error path.
 */
#include "state/chat/chat_kinds.h"

#include <utility>

namespace tvr::ChatKinds {

Mode modeOf(ChatMode mode)
{
    return mode == ChatMode::agent ? Mode::Agent : Mode::Chat;
}

ChatMode chatModeOf(Mode mode)
{
    return mode == Mode::Agent ? ChatMode::agent : ChatMode::chat;
}

Citation citationOf(PendingCitationKind kind)
{
    return kind == PendingCitationKind::attachment ? Citation::Attachment : Citation::Reference;
}

ReferenceSource referenceSourceOf(std::optional<ChatReferenceSourceKind> kind)
{
    if (!kind)
        return ReferenceSource::Database;
    switch (*kind) {
    case ChatReferenceSourceKind::homeFeed:
        return ReferenceSource::HomeFeed;
    case ChatReferenceSourceKind::workbench:
        return ReferenceSource::Workbench;
    case ChatReferenceSourceKind::database:
        // Leaves the switch for the shared return below. Without a default label, a compiler can
        // warn when an enumerator is added and not handled here.
        break;
    }
    return ReferenceSource::Database;
}

SkillIcon skillIconOf(const QString &key)
{
    static const std::pair<QLatin1String, SkillIcon> icons[] = {
        {QLatin1String("7"), SkillIcon::Drafting},
        {QLatin1String("10"), SkillIcon::Review},
    };
    // Whole keys are compared, case and spaces included: "7" gives Drafting, while "07" falls
    // through to Generic.
    for (const auto &[name, icon] : icons) {
        if (key == name)
            return icon;
    }
    return SkillIcon::Generic;
}

PreviewBody previewBodyOf(const QString &previewKindName)
{
    static const std::pair<QLatin1String, PreviewBody> bodies[] = {
        {QLatin1String("markdown"), PreviewBody::MarkdownPreview},
        {QLatin1String("web"), PreviewBody::DocumentPreview},
        {QLatin1String("pdf"), PreviewBody::DocumentPreview},
    };
    for (const auto &[name, body] : bodies) {
        if (previewKindName == name)
            return body;
    }
    return PreviewBody::ReservedPreview;
}

} // namespace tvr::ChatKinds
