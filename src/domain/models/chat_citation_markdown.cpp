/*
 * Copies a Markdown text and swaps its citation markers for links. renderChatCitationMarkdown()
 * walks the matches from left to right and asks citationLink() about each; an empty answer leaves
 * the marker alone. Text is copied when a marker is replaced and once more at the end.
 */
#include "domain/models/chat_citation_markdown.h"

#include <QRegularExpression>

namespace tvr {

namespace {

const QRegularExpression &citationMarkerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\[citation:(\\d+)\\]"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// The link for marker `number`, or empty when the marker stays.
QString citationLink(const QString &digits, const QList<ChatCitation> &citations)
{
    bool ok = false;
    // Digits too large for 64 bits fail here. Markers count from 1, so with two citations both 0
    // and 3 are refused.
    const qlonglong number = digits.toLongLong(&ok);
    if (!ok || number < 1 || number > citations.size())
        return {};
    const ChatCitation &citation = citations.at(qsizetype(number - 1));
    QString url = citation.url.trimmed();
    if (url.isEmpty())
        return {};
    // The address sits between angle brackets: it must not close them.
    url.replace(QLatin1Char('<'), QLatin1String("%3C")).replace(QLatin1Char('>'), QLatin1String("%3E"));
    QString title = citation.title;
    // Backslashes go first: doubled after the quotes, they would also double the one just put
    // before each quote.
    title.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('"'), QLatin1String("\\\""))
        .replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The url goes in last and the title gets its own arg(), since a sequence such as %20 in the
    // url could otherwise be taken for a place marker.
    QString link = QStringLiteral("[%1](<%2>").arg(number).arg(url);
    if (!title.isEmpty())
        link += QStringLiteral(" \"%1\"").arg(title);
    return link + QLatin1Char(')');
}

} // namespace

QString renderChatCitationMarkdown(const QString &markdown, const QList<ChatCitation> &citations)
{
    if (markdown.isEmpty() || citations.isEmpty())
        return markdown;
    QString result;
    result.reserve(markdown.size());
    qsizetype last = 0;
    auto matches = citationMarkerPattern().globalMatch(markdown);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString link = citationLink(match.captured(1), citations);
        // `last` stays put, so the marker is copied with the next piece of text.
        if (link.isEmpty())
            continue;
        result += QStringView(markdown).mid(last, match.capturedStart() - last);
        result += link;
        last = match.capturedEnd();
    }
    result += QStringView(markdown).mid(last);
    return result;
}

} // namespace tvr
