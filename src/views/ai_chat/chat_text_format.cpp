/*
 * Turns raw chat values into what the screen shows: answer text, attachment icons, type labels and
 * file sizes. Answer text and sizes are passed on to free functions, while icons and labels are
 * worked out here from a type word or a file extension.
 */
#include "chat_text_format.h"

#include "domain/models/chat_generated_attachment_files.h"
#include "domain/models/chat_visible_answer.h"


#include <initializer_list>

namespace tvr {

QString ChatTextFormat::visibleAnswer(const QString &text)
{
    return visibleChatAnswer(text);
}

QString ChatTextFormat::attachmentIconGlyph(const QString &typeOrExtension)
{
    // Only case is folded: "PDF" matches, but ".pdf" or " pdf" falls through to the generic file
    // glyph at the end.
    const QString key = typeOrExtension.toLower();
    const auto is = [&key](std::initializer_list<const char *> names) {
        for (const char *name : names)
            if (key == QLatin1String(name))
                return true;
        return false;
    };
    if (is({"pdf"}))
        return QStringLiteral("\ue415"); // picture_as_pdf
    if (is({"xls", "xlsx", "csv", "excel"}))
        return QStringLiteral("\ue265"); // table_chart
    if (is({"ppt", "pptx"}))
        return QStringLiteral("\ue41b"); // slideshow
    if (is({"doc", "docx", "wps", "word"}))
        return QStringLiteral("\ue873"); // description
    if (is({"html", "htm", "md", "markdown", "txt"}))
        return QStringLiteral("\uef42"); // article
    if (is({"mp3", "audio"}))
        return QStringLiteral("\ue1b8"); // graphic_eq
    if (is({"video"}))
        return QStringLiteral("\ue039"); // play_circle_outline
    if (is({"url"}))
        return QStringLiteral("\ue80b"); // public
    return QStringLiteral("\ue24d"); // insert_drive_file
}

QString ChatTextFormat::attachmentTypeLabel(const QString &key)
{
    // " pdf " becomes "PDF"; empty or blank input becomes "FILE".
    const QString label = key.trimmed().toUpper();
    return label.isEmpty() ? QStringLiteral("FILE") : label;
}

QString ChatTextFormat::formatFileSize(qint64 bytes)
{
    // The tvr:: qualifier picks the free function; the bare name would find this method and
    // recurse without end.
    return tvr::formatFileSize(bytes);
}

} // namespace tvr
