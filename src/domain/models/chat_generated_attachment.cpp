/*
 * Reads a generated file or link from JSON and works out its kind.
 * ChatGeneratedAttachment::fromJson() collects the texts and hands them to resolve(), which tries
 * the declared type, then an extension, then the scheme of the url. The declared type is not
 * stored: toJson() writes the name of the resolved kind in its place.
 */
#include "domain/models/chat_generated_attachment.h"

#include "common/json_readers.h"
#include "domain/models/chat_json_readers.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace tvr {

namespace {

// Turns " .PDF " into "pdf". Only one leading dot is removed.
QString normalizeType(const QString &type)
{
    QString token = type.trimmed().toLower();
    if (token.startsWith(u'.'))
        token.remove(0, 1);
    return token;
}

// Exact match, so the token must already be lower case and without a dot; resolve() passes only
// such tokens.
ChatGeneratedAttachmentKind kindFromToken(const QString &token)
{
    using Kind = ChatGeneratedAttachmentKind;
    struct Entry
    {
        const char16_t *token;
        Kind kind;
    };
    static constexpr Entry table[] = {
        {u"url", Kind::url},       {u"link", Kind::url},      {u"txt", Kind::text},
        {u"text", Kind::text},     {u"pdf", Kind::pdf},       {u"html", Kind::html},
        {u"htm", Kind::html},      {u"md", Kind::markdown},   {u"markdown", Kind::markdown},
        {u"mp3", Kind::audio},     {u"audio", Kind::audio},   {u"wav", Kind::audio},
        {u"m4a", Kind::audio},     {u"aac", Kind::audio},     {u"flac", Kind::audio},
        {u"video", Kind::video},   {u"mp4", Kind::video},     {u"mov", Kind::video},
        {u"m4v", Kind::video},     {u"webm", Kind::video},    {u"avi", Kind::video},
        {u"mkv", Kind::video},     {u"word", Kind::word},     {u"doc", Kind::word},
        {u"docx", Kind::word},     {u"wps", Kind::word},      {u"excel", Kind::excel},
        {u"xls", Kind::excel},     {u"xlsx", Kind::excel},    {u"csv", Kind::excel},
    };
    for (const Entry &entry : table) {
        if (token == QStringView(entry.token))
            return entry.kind;
    }
    return Kind::unknown;
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Percent-decoding as a URI component; nullopt for a stray "%" or bytes that
// are not UTF-8, where the caller keeps the text as it is.
std::optional<QString> decodeUriComponent(const QString &text)
{
    // The escapes are checked by hand because fromPercentEncoding() does not report a malformed
    // one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'%')
            continue;
        // An escape needs two more characters: in "a%2" the mark is at 1, and 1 + 2 >= 3 refuses
        // it.
        if (i + 2 >= text.size() || !isHexDigit(text[i + 1]) || !isHexDigit(text[i + 2]))
            return std::nullopt;
        i += 2;
    }
    // Stateless makes a UTF-8 sequence cut off at the end an error; otherwise the decoder would
    // keep it and wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result as a QString is what runs the decoder, so hasError() must come after this
    // line.
    const QString decoded = utf8.decode(QByteArray::fromPercentEncoding(text.toUtf8()));
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

// The last extension in the text: a dot, letters or digits, then the end, a
// query or fragment mark, "&" or a blank.
QString extensionFrom(const QString &url, const QString &title)
{
    // The blank ends an extension that closes the url. With the title placed last, its extension
    // wins: "x.html" and "Report.pdf" give "pdf".
    const QString joined = url + u' ' + title;
    // Decoding is all or nothing: a stray "%" in the title, as in "up 5% a.pdf", leaves the url
    // undecoded too.
    const QString text = decodeUriComponent(joined).value_or(joined).toLower();
    static const QRegularExpression pattern(QStringLiteral(R"(\.([a-z0-9]+)(?=\z|[?#&\s]))"));
    QString extension;
    // Each match overwrites the one before, which leaves the last.
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        extension = it.next().captured(1);
    return extension;
}

} // namespace

// toJson() writes these names as "type" and kindFromToken() reads them back, so a new or changed
// name also needs an entry in its table.
QString chatGeneratedAttachmentKindName(ChatGeneratedAttachmentKind kind)
{
    switch (kind) {
    case ChatGeneratedAttachmentKind::url:
        return QStringLiteral("url");
    case ChatGeneratedAttachmentKind::text:
        return QStringLiteral("text");
    case ChatGeneratedAttachmentKind::pdf:
        return QStringLiteral("pdf");
    case ChatGeneratedAttachmentKind::html:
        return QStringLiteral("html");
    case ChatGeneratedAttachmentKind::markdown:
        return QStringLiteral("markdown");
    case ChatGeneratedAttachmentKind::audio:
        return QStringLiteral("audio");
    case ChatGeneratedAttachmentKind::video:
        return QStringLiteral("video");
    case ChatGeneratedAttachmentKind::word:
        return QStringLiteral("word");
    case ChatGeneratedAttachmentKind::excel:
        return QStringLiteral("excel");
    case ChatGeneratedAttachmentKind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

ChatGeneratedAttachmentKind ChatGeneratedAttachment::resolve(const QString &title, const QString &type,
                                                             const QString &url)
{
    const QString token = normalizeType(type);
    if (!token.isEmpty()) {
        const ChatGeneratedAttachmentKind kind = kindFromToken(token);
        // An unlisted type is not final; the extension is tried next.
        if (kind != ChatGeneratedAttachmentKind::unknown)
            return kind;
    }
    const QString extension = extensionFrom(url, title);
    // A found extension settles the matter even when it is not in the table: "a.zip" gives
    // unknown, and the scheme is not looked at.
    if (!extension.isEmpty())
        return kindFromToken(extension);
    // Reached only when neither url nor title holds an extension.
    const QUrl parsed(url.trimmed());
    if (parsed.isValid() && !parsed.scheme().isEmpty())
        return ChatGeneratedAttachmentKind::url;
    return ChatGeneratedAttachmentKind::unknown;
}

ChatGeneratedAttachment ChatGeneratedAttachment::fromJson(const Json &map)
{
    ChatGeneratedAttachment attachment;
    attachment.title = jsonText(json::firstPresent(map, {"title", "name"}));
    attachment.url = jsonText(json::firstPresent(map, {"url", "file_url"}));
    const QString type = jsonText(json::firstPresent(map, {"type", "file_type"}));
    attachment.id = jsonText(json::firstPresent(map, {"id", "attachment_id"}));
    // The url stands in for a missing id, so the id is empty only when both are.
    if (attachment.id.isEmpty())
        attachment.id = attachment.url;
    // Needs title and url, so it must follow their assignments.
    attachment.kind = resolve(attachment.title, type, attachment.url);
    attachment.size = chat::asInt(json::valueAt(map, "size"), 0);
    return attachment;
}

Json ChatGeneratedAttachment::toJson() const
{
    Json json = Json::object();
    json["id"] = toStdString(id);
    json["title"] = toStdString(title);
    json["url"] = toStdString(url);
    json["type"] = toStdString(chatGeneratedAttachmentKindName(kind));
    json["size"] = size;
    return json;
}

} // namespace tvr
