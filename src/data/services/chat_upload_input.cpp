/*
 * Derives a file's type from its title and decides, with a text for the user, whether the file may
 * be uploaded.
 */
#include "data/services/chat_upload_input.h"

namespace tvr {

QString ChatUploadInput::extension() const
{
    // "a.tar.PDF" gives "pdf"; "notes" and "notes." give an empty string, which validate() then
    // refuses as an unsupported type.
    const qsizetype dot = title.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot == title.size() - 1)
        return {};
    return title.mid(dot + 1).toLower();
}

const QStringList &ChatUploadPolicy::acceptedExtensions()
{
    // Entries must be lower case: extension() lowers its result and contains() compares
    // case-sensitively.
    static const QStringList extensions{
        QStringLiteral("pdf"), QStringLiteral("txt"),  QStringLiteral("md"),   QStringLiteral("doc"),
        QStringLiteral("docx"), QStringLiteral("csv"), QStringLiteral("ppt"),  QStringLiteral("pptx"),
        QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("htm"),  QStringLiteral("html"),
        QStringLiteral("wps"),
    };
    return extensions;
}

std::optional<QString> ChatUploadPolicy::validate(const ChatUploadInput &input)
{
    if (!input.hasContent())
        return input.title + QStringLiteral("：未读取到附件内容");
    if (!acceptedExtensions().contains(input.extension()))
        return QStringLiteral("只支持 PDF、TXT、MD、DOC、DOCX、CSV、PPT、PPTX、XLS、XLSX、HTML、WPS 文件：") + input.title;
    // Exactly 104,857,600 bytes still pass; an empty file gets the same message as one that is too
    // large.
    if (input.size < 1 || input.size > kMaxBytes)
        return input.title + QStringLiteral("：附件大小不能超过 100MB");
    return std::nullopt;
}

} // namespace tvr
