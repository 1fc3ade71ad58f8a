/*
 * Decides how a generated attachment is previewed, labelled and named on disk.
 * ChatGeneratedAttachmentTarget::resolve() makes the address absolute, turns down what is not a
 * web address and maps the kind to a viewer. The labels, the default title and the fallback
 * extension all derive from attachmentTypeKey(). generatedAttachmentFileName() combines title, url
 * and kind, and its results pass through sanitizeFileName().
 */
#include "domain/models/chat_generated_attachment_files.h"

#include "common/http_utils.h"
#include "common/web_address.h"

#include <QRegularExpression>
#include <QUrl>

namespace tvr {

namespace {

using Kind = ChatGeneratedAttachmentKind;
using PreviewKind = ChatGeneratedAttachmentPreviewKind;

// The text after the last "/" of the path as it stands (no decoding).
QString lastEncodedSegment(const QUrl &url)
{
    // In the encoded form a "%2F" inside a name stays text and does not split the path.
    const QString path = url.path(QUrl::FullyEncoded);
    // Without a slash lastIndexOf() gives -1, so the whole path is returned; a path ending in a
    // slash gives an empty text.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

QString chatGeneratedAttachmentPreviewKindName(ChatGeneratedAttachmentPreviewKind kind)
{
    switch (kind) {
    case PreviewKind::markdown:
        return QStringLiteral("markdown");
    case PreviewKind::web:
        return QStringLiteral("web");
    case PreviewKind::pdf:
        return QStringLiteral("pdf");
    case PreviewKind::media:
        return QStringLiteral("media");
    case PreviewKind::office:
        return QStringLiteral("office");
    case PreviewKind::unsupported:
        break;
    }
    return QStringLiteral("unsupported");
}

// The name with the enum's own in front, as in "ChatGeneratedAttachmentPreviewKind.pdf".
QString chatGeneratedAttachmentPreviewKindText(ChatGeneratedAttachmentPreviewKind kind)
{
    return QStringLiteral("ChatGeneratedAttachmentPreviewKind.") + chatGeneratedAttachmentPreviewKindName(kind);
}

// The notice for a kind that has no preview. Markdown, web and pdf return an empty string, so a
// caller can test for that.
QString chatGeneratedAttachmentReservedMessage(ChatGeneratedAttachmentPreviewKind kind)
{
    switch (kind) {
    case PreviewKind::media:
        return QStringLiteral("媒体预览功能开发中");
    case PreviewKind::office:
        return QStringLiteral("Office 文件预览功能开发中");
    case PreviewKind::unsupported:
        return QStringLiteral("暂不支持预览该文件");
    case PreviewKind::markdown:
    case PreviewKind::web:
    case PreviewKind::pdf:
        break;
    }
    return {};
}

// A refused address and an unknown kind both end in a default-made target, without the url.
ChatGeneratedAttachmentTarget ChatGeneratedAttachmentTarget::resolve(const ChatGeneratedAttachment &attachment)
{
    const QString url = absoluteGeneratedAttachmentUrl(attachment.url);
    // The web view, the PDF viewer and the Markdown request load web addresses only.
    if (!isWebAttachmentAddress(url))
        return {};
    switch (attachment.kind) {
    case Kind::text:
    case Kind::markdown:
        return {PreviewKind::markdown, url};
    case Kind::html:
    case Kind::url:
        return {PreviewKind::web, url};
    case Kind::pdf:
        return {PreviewKind::pdf, url};
    case Kind::audio:
    case Kind::video:
        return {PreviewKind::media, url};
    case Kind::word:
    case Kind::excel:
        return {PreviewKind::office, url};
    case Kind::unknown:
        break;
    }
    return {};
}

bool isWebAttachmentAddress(const QString &address)
{
    return isWebAddress(address);
}

QString absoluteGeneratedAttachmentUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl parsed(trimmed);
    if (!parsed.isValid())
        return {};
    // An absolute address stays as the server wrote it (a signature in it must not be re-encoded).
    if (!parsed.scheme().isEmpty())
        return trimmed;
    // The closing slash keeps the whole base: resolving "files/a.pdf" drops whatever follows the
    // last slash of the base path.
    const QUrl root(HttpUtils::apiHost() + u'/');
    if (!root.isValid())
        return {};
    // Full encoding turns blanks and non-ASCII characters into percent escapes.
    return root.resolved(parsed).toString(QUrl::FullyEncoded);
}

// These keys differ from the kind names in places: text gives "txt" and audio "mp3". Each one but
// "file" has an entry in attachmentIcon(), where "file" gets the fallback icon.
QString attachmentTypeKey(ChatGeneratedAttachmentKind kind)
{
    switch (kind) {
    case Kind::url:
        return QStringLiteral("url");
    case Kind::text:
        return QStringLiteral("txt");
    case Kind::pdf:
        return QStringLiteral("pdf");
    case Kind::html:
        return QStringLiteral("html");
    case Kind::markdown:
        return QStringLiteral("markdown");
    case Kind::audio:
        return QStringLiteral("mp3");
    case Kind::video:
        return QStringLiteral("video");
    case Kind::word:
        return QStringLiteral("word");
    case Kind::excel:
        return QStringLiteral("excel");
    case Kind::unknown:
        break;
    }
    return QStringLiteral("file");
}

QString attachmentFallbackExtension(ChatGeneratedAttachmentKind kind)
{
    // "file" is a label and not an extension, hence "bin" for the unknown kind.
    return kind == Kind::unknown ? QStringLiteral("bin") : attachmentTypeKey(kind);
}

ChatAttachmentIcon attachmentIcon(const QString &typeKeyOrExtension)
{
    struct Entry
    {
        const char16_t *key;
        ChatAttachmentIcon icon;
    };
    using Icon = ChatAttachmentIcon;
    static constexpr Entry table[] = {
        {u"pdf", Icon::pdf},         {u"xls", Icon::table},         {u"xlsx", Icon::table},
        {u"csv", Icon::table},       {u"excel", Icon::table},       {u"ppt", Icon::slides},
        {u"pptx", Icon::slides},     {u"doc", Icon::textDocument},  {u"docx", Icon::textDocument},
        {u"wps", Icon::textDocument}, {u"word", Icon::textDocument}, {u"html", Icon::article},
        {u"htm", Icon::article},     {u"md", Icon::article},        {u"markdown", Icon::article},
        {u"txt", Icon::article},     {u"mp3", Icon::audio},         {u"audio", Icon::audio},
        {u"video", Icon::video},     {u"url", Icon::globe},
    };
    // Case is ignored, but blanks and a leading dot are not stripped: ".pdf" gets the fallback
    // icon.
    const QString key = typeKeyOrExtension.toLower();
    for (const Entry &entry : table) {
        if (key == QStringView(entry.key))
            return entry.icon;
    }
    return Icon::file;
}

QString attachmentTypeLabel(const QString &typeKey)
{
    const QString label = typeKey.trimmed().toUpper();
    return label.isEmpty() ? QStringLiteral("FILE") : label;
}

QString formatFileSize(qint64 bytes)
{
    // Negative sizes are shown as zero too.
    if (bytes <= 0)
        return QStringLiteral("0B");
    static const char *const units[] = {"B", "KB", "MB", "GB"};
    double value = double(bytes);
    int divisions = 0;
    // Three divisions reach the last unit, so the index stays inside the array; 5120 GB is still
    // written as "5120GB".
    while (value >= 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    // Plain bytes and values from 100 up have no decimals, others one: 1536 gives "1.5KB" and
    // 204800 gives "200KB".
    const int decimals = value >= 100 || divisions == 0 ? 0 : 1;
    return QString::number(value, 'f', decimals) + QLatin1String(units[divisions]);
}

QString generatedAttachmentMeta(const ChatGeneratedAttachment &attachment)
{
    QString meta = attachmentTypeLabel(attachmentTypeKey(attachment.kind));
    // A size of 0 is also what fromJson() stores when none was sent, so it is left out instead of
    // shown as "0B".
    if (attachment.size > 0)
        meta += QStringLiteral(" · ") + formatFileSize(attachment.size);
    return meta;
}

QString attachmentTitle(const ChatGeneratedAttachment &attachment)
{
    if (const QString title = attachment.title.trimmed(); !title.isEmpty())
        return title;
    const QString label = attachmentTypeLabel(attachmentTypeKey(attachment.kind));
    // The unknown kind is recognised by its label, so a change to the "file" key must be repeated
    // here.
    if (label == QLatin1String("FILE"))
        return QStringLiteral("生成附件");
    return QStringLiteral("生成") + label + QStringLiteral("附件");
}

QString generatedAttachmentPreviewTitle(const ChatGeneratedAttachment &attachment)
{
    if (const QString title = attachment.title.trimmed(); !title.isEmpty())
        return title;
    const QUrl url(attachment.url);
    if (url.isValid()) {
        // The segment comes from the url as received and keeps its percent escapes, unlike in
        // generatedAttachmentFileName().
        if (const QString segment = lastEncodedSegment(url); !segment.isEmpty())
            return segment;
    }
    return QStringLiteral("AI 生成附件");
}

// A title that already ends in an extension is used alone. Otherwise the url's last segment
// supplies the extension, and failing that the kind does.
QString generatedAttachmentFileName(const ChatGeneratedAttachment &attachment)
{
    QString name = attachment.title.trimmed();
    // One to eight letters or digits after the last dot count as an extension.
    static const QRegularExpression extension(QStringLiteral(R"(\.[a-z0-9]{1,8}$)"),
                                              QRegularExpression::CaseInsensitiveOption);
    if (!name.isEmpty() && extension.match(name).hasMatch())
        return sanitizeFileName(name);

    QString segment;
    const QUrl url(absoluteGeneratedAttachmentUrl(attachment.url));
    // Decoded only after the split, so an encoded slash can turn up in the name;
    // sanitizeFileName() replaces it at the end. An unusable address leaves the segment empty.
    if (url.isValid())
        segment = QUrl::fromPercentEncoding(lastEncodedSegment(url).toUtf8());
    if (segment.contains(u'.')) {
        if (name.isEmpty())
            name = segment;
        // The title "Report" and the segment "q3.pdf" give "Report.pdf". With no title the name is
        // the segment itself, and the check below avoids "q3.pdf.pdf".
        const QString segmentExtension = segment.mid(segment.lastIndexOf(u'.'));
        if (!name.endsWith(segmentExtension))
            name += segmentExtension;
    } else {
        // With no title and a pdf kind this gives "AI生成附件.pdf".
        name = (name.isEmpty() ? QStringLiteral("AI生成附件") : name) + u'.'
            + attachmentFallbackExtension(attachment.kind);
    }
    return sanitizeFileName(name);
}

// Puts an underscore in place of each character that Windows forbids in file names: "Q1/Q2: plan"
// becomes "Q1_Q2_ plan".
QString sanitizeFileName(const QString &name)
{
    QString cleaned = name;
    for (QChar &c : cleaned) {
        switch (c.unicode()) {
        case u'\\':
        case u'/':
        case u':':
        case u'*':
        case u'?':
        case u'"':
        case u'<':
        case u'>':
        case u'|':
            c = u'_';
            break;
        default:
            break;
        }
    }
    cleaned = cleaned.trimmed();
    // Only a blank name gets the default; "//" has already become "__" and is kept.
    return cleaned.isEmpty() ? QStringLiteral("AI生成附件.bin") : cleaned;
}

} // namespace tvr
