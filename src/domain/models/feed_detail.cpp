#include "domain/models/feed_detail.h"

#include "domain/models/feed_json_readers.h"

namespace tvr {

namespace {

// The first key whose value is not null; null when none.
const Json &firstDetailField(const Json &map, std::initializer_list<const char *> keys)
{
    static const Json null;
    for (const char *key : keys) {
        const Json &value = feed::valueAt(map, key);
        if (!value.is_null())
            return value;
    }
    return null;
}

} // namespace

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
    const QString explicitMarkdown = feed::asString(firstDetailField(data, {"markdown", "md"}));
    if (!explicitMarkdown.trimmed().isEmpty())
        return explicitMarkdown;

    const QString content = feed::asString(firstDetailField(data, {"content", "text", "body"}));
    if (content.trimmed().isEmpty())
        return {};

    // Servers label plain content in several ways; any one of them marks it Markdown.
    const QString format = feed::asString(firstDetailField(
        data, {"content_format", "contentFormat", "format", "mime_type", "mimeType", "content_type", "contentType"}))
                               .toLower();
    const bool markdownFormat = format.contains(QStringLiteral("markdown")) || format == u"md";
    const bool markdownTextType = feed::asString(firstDetailField(data, {"text_type", "textType"})) == u"2";
    const bool markdownRender =
        feed::asString(firstDetailField(data, {"render_mode", "renderMode"})).toLower() == u"markdown";
    return markdownFormat || markdownTextType || markdownRender ? content : QString();
}

} // namespace tvr
