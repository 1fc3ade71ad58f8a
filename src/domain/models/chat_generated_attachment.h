#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

enum class ChatGeneratedAttachmentKind { url, text, pdf, html, markdown, audio, video, word, excel, unknown };

QString chatGeneratedAttachmentKindName(ChatGeneratedAttachmentKind kind);

// A file or link produced for an answer. `url` is kept as received; relative
// addresses are resolved where the attachment is opened.
struct ChatGeneratedAttachment
{
    QString id;
    QString title;
    QString url;
    ChatGeneratedAttachmentKind kind = ChatGeneratedAttachmentKind::unknown;
    qint64 size = 0; // bytes

    static ChatGeneratedAttachment fromJson(const Json &map);
    Json toJson() const;

    // The kind from the declared type when it names a known one, else from
    // the last file extension in the url or title, else `url` for an address
    // with a scheme, else `unknown`.
    static ChatGeneratedAttachmentKind resolve(const QString &title, const QString &type, const QString &url);

    bool operator==(const ChatGeneratedAttachment &) const = default;
};

} // namespace tvr
