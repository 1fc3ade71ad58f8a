#pragma once

#include "domain/models/chat_generated_attachment.h"

#include <QString>

namespace tvr {

// How a generated attachment can be previewed, in this order.
enum class ChatGeneratedAttachmentPreviewKind { markdown, web, pdf, media, office, unsupported };

// "markdown", "web", ... (the preview body's key ends with it).
QString chatGeneratedAttachmentPreviewKindName(ChatGeneratedAttachmentPreviewKind kind);
// "ChatGeneratedAttachmentPreviewKind." followed by the name.
QString chatGeneratedAttachmentPreviewKindText(ChatGeneratedAttachmentPreviewKind kind);

// The notice of a preview kind that shows no content ("媒体预览功能开发中",
// "Office 文件预览功能开发中", "暂不支持预览该文件"); empty for the others.
QString chatGeneratedAttachmentReservedMessage(ChatGeneratedAttachmentPreviewKind kind);

// What the preview page shows for an attachment, and from which address.
struct ChatGeneratedAttachmentTarget
{
    ChatGeneratedAttachmentPreviewKind kind = ChatGeneratedAttachmentPreviewKind::unsupported;
    QString url; // absolute; "" for an unsupported target

    // Only http(s) addresses are ever loaded: anything else is unsupported.
    static ChatGeneratedAttachmentTarget resolve(const ChatGeneratedAttachment &attachment);

    bool operator==(const ChatGeneratedAttachmentTarget &) const = default;
};

// The icon of a file: a type key or a file extension, compared whole and in
// lower case.
enum class ChatAttachmentIcon { pdf, table, slides, textDocument, article, audio, video, globe, file };

// A server-supplied address made absolute: one without a scheme is resolved
// against the root of the API host; "" for a blank or unparsable text.
QString absoluteGeneratedAttachmentUrl(const QString &url);

// An http(s) address with a host: the only kind the client previews or downloads.
bool isWebAttachmentAddress(const QString &address);

// "url", "txt", "pdf", "html", "markdown", "mp3", "video", "word", "excel", "file".
QString attachmentTypeKey(ChatGeneratedAttachmentKind kind);
// The extension a name gets when neither title nor address has one ("bin"
// for an unknown kind), without the dot.
QString attachmentFallbackExtension(ChatGeneratedAttachmentKind kind);
ChatAttachmentIcon attachmentIcon(const QString &typeKeyOrExtension);
// The key trimmed and upper-cased; "FILE" when blank.
QString attachmentTypeLabel(const QString &typeKey);
// "512B", "1.5KB", "150KB", "2.0MB", "1536GB"; "0B" for nothing.
QString formatFileSize(qint64 bytes);
// The type label, then " · " and the size when it is known.
QString generatedAttachmentMeta(const ChatGeneratedAttachment &attachment);
// The card's title: the trimmed title, else "生成附件" or "生成PDF附件" and the like.
QString attachmentTitle(const ChatGeneratedAttachment &attachment);
// The preview page's title: the trimmed title, else the address's last path
// segment as received, else "AI 生成附件".
QString generatedAttachmentPreviewTitle(const ChatGeneratedAttachment &attachment);
// The name a download is offered under: the title when it ends with an
// extension, else the title with the address's extension or the kind's.
QString generatedAttachmentFileName(const ChatGeneratedAttachment &attachment);
// Path and reserved characters become "_"; "AI生成附件.bin" when nothing is left.
QString sanitizeFileName(const QString &name);

} // namespace tvr
