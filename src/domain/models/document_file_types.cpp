/*
 * Works out what kind of document an address or type hint stands for, and from that how to open
 * it. Extensions are searched in the path and in the query values, since a download link may carry
 * the file name as a parameter, and type hints may be short names or MIME types.
 * resolveDocumentDetailActionType joins both sources into one action, while the URL functions
 * prepare the address for loading over https with an optional plain http fallback.
 */
#include "domain/models/document_file_types.h"

#include "common/web_address.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrlQuery>

namespace tvr {

namespace {

// Has no entry in common with kViewable, and matching is case-sensitive, so types must be in lower
// case before they are looked up.
const QStringList kDownloadable{"pdf", "doc", "docx", "xls", "xlsx", "ppt", "pptx"};
const QStringList kViewable{"html", "htm", "txt", "text", "md", "markdown"};
const QStringList kOffice{"doc", "docx", "xls", "xlsx", "ppt", "pptx"};

// The path, then every query value: where a document's file name may stand.
QStringList nameCandidates(const QUrl &url)
{
    QStringList candidates{url.path(QUrl::FullyEncoded)};
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyEncoded))
        candidates << item.second;
    // Lower-cased because the patterns that search these texts list only lower-case extensions.
    for (QString &candidate : candidates) {
        const QString decoded = QUrl::fromPercentEncoding(candidate.toUtf8());
        // Decoding that failed leaves replacement characters: keep the raw text then.
        candidate = (decoded.contains(QChar::ReplacementCharacter) ? candidate : decoded).toLower();
    }
    return candidates;
}

} // namespace

bool DocumentFileTypes::isDownloadable(const QString &type)
{
    return kDownloadable.contains(type);
}

bool DocumentFileTypes::isViewable(const QString &type)
{
    return kViewable.contains(type);
}

bool DocumentFileTypes::isOffice(const QString &type)
{
    return kOffice.contains(type);
}

QString DocumentFileTypes::documentExtension(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    // The extension may stand anywhere but must be followed by the end or a character other than a
    // letter or digit: "/report.pdf/view" gives pdf, "/a.pdfx" gives nothing. The path is tried
    // first, so "/view.html?file=a.pdf" gives html.
    static const QRegularExpression pattern(
        QStringLiteral("\\.(pdf|docx?|xlsx?|pptx?|html?|txt|text|md|markdown)(?:$|[^a-z0-9])"));
    for (const QString &candidate : nameCandidates(url)) {
        const QRegularExpressionMatch match = pattern.match(candidate);
        if (match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// Matches MIME types by substring, so "text/html; charset=utf-8" still gives html. An unknown hint
// comes back trimmed, in lower case and without its leading dot, so callers must check the result
// against the type lists.
QString DocumentFileTypes::normalizeDocumentType(const QString &hint)
{
    QString type = hint.trimmed().toLower();
    if (type.startsWith(QLatin1Char('.')))
        type.remove(0, 1);
    const auto has = [&type](const char *part) { return type.contains(QLatin1String(part)); };
    if (has("wordprocessingml"))
        return QStringLiteral("docx");
    if (has("spreadsheetml"))
        return QStringLiteral("xlsx");
    if (has("presentationml"))
        return QStringLiteral("pptx");
    if (has("msword") || type == QLatin1String("word"))
        return QStringLiteral("doc");
    if (has("ms-excel") || type == QLatin1String("excel"))
        return QStringLiteral("xls");
    if (has("ms-powerpoint") || type == QLatin1String("powerpoint") || type == QLatin1String("ppt"))
        return QStringLiteral("ppt");
    if (has("markdown"))
        return QStringLiteral("markdown");
    if (has("text/plain"))
        return QStringLiteral("text");
    if (has("text/html"))
        return QStringLiteral("html");
    if (has("application/pdf"))
        return QStringLiteral("pdf");
    return type;
}

bool DocumentFileTypes::hasExplicitFileExtension(const QUrl &url)
{
    // Any short suffix counts, known or not, and in query values too: "/a.zip" and "?v=1.2" both
    // match.
    static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]{1,12}$"));
    if (extension.match(url.fileName(QUrl::FullyDecoded)).hasMatch())
        return true;
    for (const auto &item : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
        if (extension.match(item.second).hasMatch())
            return true;
    }
    return false;
}

QString normalizeDocumentUrl(const QString &address)
{
    const QString trimmed = address.trimmed();
    QUrl url(trimmed, QUrl::TolerantMode);
    if (!isWebAddress(url))
        return {};
    // An address that is not http is returned as typed apart from trimming; only http is rewritten
    // to https, and an explicit port is kept.
    if (url.scheme().toLower() != QLatin1String("http"))
        return trimmed;
    url.setScheme(QStringLiteral("https"));
    return url.toString(QUrl::FullyEncoded);
}

DocumentUrlLoadPlan documentUrlLoadPlan(const QString &address, bool cleartextFallback)
{
    const QString trimmed = address.trimmed();
    DocumentUrlLoadPlan plan{normalizeDocumentUrl(trimmed), {}};
    // The two differ only when http was rewritten to https, so an https address gets no fallback,
    // nor does one that was rejected.
    if (cleartextFallback && !plan.primary.isEmpty() && plan.primary != trimmed)
        plan.fallback = trimmed;
    return plan;
}

// A text or markdown hint decides at once. Any other hint, even "pdf", is ignored and the address
// is searched instead; an empty result means neither names such a document.
QString selectableTextDocumentKind(const QString &typeHint, const QString &address)
{
    QString hint = typeHint.trimmed().toLower();
    if (hint.startsWith(QLatin1Char('.')))
        hint.remove(0, 1);
    if (hint == QLatin1String("md") || hint.contains(QLatin1String("markdown")))
        return QStringLiteral("markdown");
    if (hint == QLatin1String("txt") || hint == QLatin1String("text") || hint.contains(QLatin1String("text/plain")))
        return QStringLiteral("text");

    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    if (!url.isValid())
        return {};
    static const QRegularExpression pattern(QStringLiteral("\\.(txt|text|md|markdown)(?:$|[^a-z0-9])"));
    for (const QString &candidate : nameCandidates(url)) {
        const QRegularExpressionMatch match = pattern.match(candidate);
        if (!match.hasMatch())
            continue;
        const QString extension = match.captured(1);
        // Both markdown spellings start with "m" and both plain text ones with "t".
        return extension.startsWith(QLatin1Char('m')) ? QStringLiteral("markdown") : QStringLiteral("text");
    }
    return {};
}

DocumentDetailActionType resolveDocumentDetailActionType(bool hasInlineContent, const QString &typeHint,
                                                         const QString &address)
{
    QString type = DocumentFileTypes::normalizeDocumentType(typeHint);
    if (!DocumentFileTypes::isDownloadable(type) && !DocumentFileTypes::isViewable(type))
        type.clear();
    QString extension = DocumentFileTypes::documentExtension(address);
    // The address outranks the hint: a ".pdf" address with the hint "html" is a download.
    if (extension.isEmpty())
        extension = type;
    if (DocumentFileTypes::isDownloadable(extension))
        return DocumentDetailActionType::Download;
    // Inline content opens in the browser even without a known type, but a downloadable type has
    // already won above.
    if (DocumentFileTypes::isViewable(extension) || hasInlineContent)
        return DocumentDetailActionType::OpenInBrowser;
    const QUrl url(address.trimmed(), QUrl::TolerantMode);
    // Reached only with no known type and no inline content. A web address without a file
    // extension is then opened as a page, while an unknown one such as ".zip" gets no action.
    if (!url.isValid() || DocumentFileTypes::hasExplicitFileExtension(url) || url.authority().isEmpty())
        return DocumentDetailActionType::None;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ? DocumentDetailActionType::OpenInBrowser
                                                                              : DocumentDetailActionType::None;
}

bool isMicrosoftOfficeDocumentUrl(const QString &address)
{
    return DocumentFileTypes::isOffice(DocumentFileTypes::documentExtension(address));
}

} // namespace tvr
