#pragma once

#include "common/json.h"

#include <QObject>
#include <QString>

namespace tvr {

enum class ChatGeneratedAttachmentKind { url, text, pdf, html, markdown, audio, video, word, excel, unknown };

QString chatGeneratedAttachmentKindName(ChatGeneratedAttachmentKind kind);

// A file or link produced for an answer. `url` is kept as received; relative
// addresses are resolved where the attachment is opened.
struct ChatGeneratedAttachment
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString url MEMBER url)
    // The kind's name (chatGeneratedAttachmentKindName).
    Q_PROPERTY(QString kind READ kindName)
    Q_PROPERTY(qint64 size MEMBER size)

public:
    QString id;
    QString title;
    QString url;
    ChatGeneratedAttachmentKind kind = ChatGeneratedAttachmentKind::unknown;
    qint64 size = 0; // bytes

    QString kindName() const { return chatGeneratedAttachmentKindName(kind); }

    static ChatGeneratedAttachment fromJson(const Json &map);
    Json toJson() const;

    // The kind from the declared type when it names a known one, else from
    // the last file extension in the url or title, else `url` for an address
    // with a scheme, else `unknown`.
    static ChatGeneratedAttachmentKind resolve(const QString &title, const QString &type, const QString &url);

    bool operator==(const ChatGeneratedAttachment &) const = default;
};

} // namespace tvr
