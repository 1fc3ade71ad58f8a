/*
 * Forwards each call unchanged, so the rules stay with the domain functions and the attachment
 * list model.
 */
#include "chat_text_format.h"

#include "domain/models/chat_generated_attachment_files.h"
#include "domain/models/chat_visible_answer.h"
#include "views_models/chat/generated_attachment_list_model.h"

namespace tvr {

QString ChatTextFormat::visibleAnswer(const QString &text)
{
    return visibleChatAnswer(text);
}

QString ChatTextFormat::attachmentIconGlyph(const QString &typeOrExtension)
{
    return GeneratedAttachmentListModel::iconGlyph(typeOrExtension);
}

QString ChatTextFormat::attachmentTypeLabel(const QString &key)
{
    // The qualifier is needed: the bare name would find this member first and call itself without
    // end.
    return tvr::attachmentTypeLabel(key);
}

QString ChatTextFormat::formatFileSize(qint64 bytes)
{
    return tvr::formatFileSize(bytes);
}

} // namespace tvr
