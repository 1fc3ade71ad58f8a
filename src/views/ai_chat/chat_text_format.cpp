#include "chat_text_format.h"

#include <QRegularExpression>

#include <initializer_list>

namespace tvr {

QString ChatTextFormat::visibleAnswer(const QString &text)
{
    static const QRegularExpression thinking(QStringLiteral("<think>.*?</think>|<think>.*$"),
                                             QRegularExpression::DotMatchesEverythingOption);
    if (!text.contains(QLatin1String("<think>")))
        return text;
    QString visible = text;
    visible.remove(thinking);
    return visible;
}

QString ChatTextFormat::attachmentIconGlyph(const QString &typeOrExtension)
{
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
    const QString label = key.trimmed().toUpper();
    return label.isEmpty() ? QStringLiteral("FILE") : label;
}

QString ChatTextFormat::formatFileSize(qint64 bytes)
{
    if (bytes <= 0)
        return QStringLiteral("0B");
    static const char *const units[] = {"B", "KB", "MB", "GB"};
    double value = double(bytes);
    int divisions = 0;
    while (value >= 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    const int decimals = value >= 100 || divisions == 0 ? 0 : 1;
    return QString::number(value, 'f', decimals) + QLatin1String(units[divisions]);
}

} // namespace tvr
