/*
 * Describes the preview page of a generated attachment. The attachment is resolved to a target
 * once, and the preview kind, address and notice are all taken from that target, so they agree.
 */
#include "navigation/routes/chat_pages.h"

#include "domain/models/chat_generated_attachment_files.h"
#include "navigation/app_route_table.h"

namespace tvr {

AppPage chatGeneratedAttachmentPreviewPage(const ChatGeneratedAttachment &attachment)
{
    const ChatGeneratedAttachmentTarget target = ChatGeneratedAttachmentTarget::resolve(attachment);
    // The title comes from the attachment itself, not from the target.
    return appPage(QStringLiteral("chat/ChatGeneratedAttachmentPreviewPage.qml"), QString(),
                   {{QStringLiteral("title"), generatedAttachmentPreviewTitle(attachment)},
                    {QStringLiteral("previewKind"), chatGeneratedAttachmentPreviewKindName(target.kind)},
                    {QStringLiteral("url"), target.url},
                    {QStringLiteral("reservedMessage"), chatGeneratedAttachmentReservedMessage(target.kind)}});
}

} // namespace tvr
