/*
 * Tells which bodies a detail has and picks the Markdown out of a data map. A body counts only
 * when it holds more than whitespace.
 */
#include "domain/models/feed_detail.h"

#include "common/json_readers.h"


namespace tvr {

bool FeedDetail::hasHtml() const
{
    return !html.trimmed().isEmpty();
}

bool FeedDetail::hasMarkdown() const
{
    return !markdown.trimmed().isEmpty();
}

bool FeedDetail::hasContent() const
{
    return hasHtml() || hasMarkdown();
}

QString FeedDetail::markdownOf(const Json &data)
{
    const QString explicitMarkdown = json::asString(json::firstPresent(data, {"markdown", "md"}));
    // Trimming is just the test; the text is returned with its whitespace, because indentation
    // carries meaning in Markdown.
    if (!explicitMarkdown.trimmed().isEmpty())
        return explicitMarkdown;

    const QString content = json::asString(json::firstPresent(data, {"content", "text", "body"}));
    if (content.trimmed().isEmpty())
        return {};

    // Servers label plain content in several ways; any one of them marks it Markdown.
    const QString format = json::asString(json::firstPresent(
        data, {"content_format", "contentFormat", "format", "mime_type", "mimeType", "content_type", "contentType"}))
                               .toLower();
    // "text/markdown; charset=utf-8" passes through the substring test, while "md" has to be the
    // whole value so that a longer name containing those letters does not match.
    const bool markdownFormat = format.contains(QStringLiteral("markdown")) || format == u"md";
    const bool markdownTextType = json::asString(json::firstPresent(data, {"text_type", "textType"})) == u"2";
    const bool markdownRender =
        json::asString(json::firstPresent(data, {"render_mode", "renderMode"})).toLower() == u"markdown";
    // Unlabelled content yields an empty string, so it is not taken for Markdown.
    return markdownFormat || markdownTextType || markdownRender ? content : QString();
}

} // namespace tvr
