#pragma once

#include "domain/models/chat_generated_attachment.h"

#include <QString>

namespace tvr::test {

// An attachment as the message list gives it; `kind` by its name, anything else unknown.
inline ChatGeneratedAttachment generatedAttachment(const QString &id, const QString &title, const QString &url,
                                                   const QString &kind, qint64 size = 0)
{
    using Kind = ChatGeneratedAttachmentKind;
    Kind resolved = Kind::unknown;
    for (Kind known : {Kind::url, Kind::text, Kind::pdf, Kind::html, Kind::markdown, Kind::audio, Kind::video,
                       Kind::word, Kind::excel}) {
        if (chatGeneratedAttachmentKindName(known) == kind)
            resolved = known;
    }
    return ChatGeneratedAttachment{id, title, url, resolved, size};
}

} // namespace tvr::test
