/*
 * Chooses the kind of detail page for a search result and the address that page loads. The
 * result's address is first made absolute, then the document extension is taken from it, or from
 * the declared file type when the address shows none. The extension selects the page kind, and
 * Word files may have their address replaced by that of an online viewer. A result without an
 * address shows its own content instead.
 */
#include "domain/models/source_search_detail_target.h"

#include "common/build_config.h"
#include "common/oss_url_signing.h"
#include "common/web_address.h"
#include "domain/models/chat_generated_attachment_files.h"

#include <QRegularExpression>
#include <QUrl>

namespace tvr {

namespace {

const QStringList kKnownExtensions{"pdf", "html", "htm", "doc", "docx", "md", "markdown"};

} // namespace

QString SourceSearchDetailTarget::extensionFromUrl(const QString &address)
{
    // A malformed escape leaves the address as it is.
    QString decoded = QUrl::fromPercentEncoding(address.toUtf8());
    // Bytes that are not valid UTF-8 decode to the replacement character, which is how a bad
    // escape is noticed here.
    if (decoded.contains(QChar::ReplacementCharacter))
        decoded = address;
    // The lookahead asks for the end or a delimiter after the extension, so ".pdfx" does not
    // match. The search covers the query too: "/get?file=a.pdf&x=1" gives "pdf". With several
    // candidates the first one wins.
    static const QRegularExpression pattern(QStringLiteral(R"(\.(pdf|html?|docx?|md|markdown)(?=$|[?#&]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(decoded.toLower());
    return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// The address takes precedence over the declared type. That type may be a bare extension, one with
// a leading dot such as ".PDF", or a MIME type such as "application/pdf", hence the exact test
// first and the substring tests after it.
QString SourceSearchDetailTarget::documentExtension(const KnowledgeSource &result, const QString &address)
{
    const QString fromUrl = extensionFromUrl(address);
    if (!fromUrl.isEmpty())
        return fromUrl;
    QString type = result.fileType.trimmed().toLower();
    if (type.startsWith(u'.'))
        type.remove(0, 1);
    if (kKnownExtensions.contains(type))
        return type;
    if (type.contains(QLatin1String("markdown")))
        return QStringLiteral("markdown");
    if (type.contains(QLatin1String("pdf")))
        return QStringLiteral("pdf");
    if (type.contains(QLatin1String("html")))
        return QStringLiteral("html");
    if (type == QLatin1String("word") || type.contains(QLatin1String("wordprocessingml")))
        return QStringLiteral("docx");
    if (type.contains(QLatin1String("msword")))
        return QStringLiteral("doc");
    return {};
}

QString SourceSearchDetailTarget::officeViewerUrl(const QString &documentAddress)
{
    QUrl viewer;
    viewer.setScheme(QStringLiteral("https"));
    viewer.setHost(QString::fromUtf8(build::officeViewerHost));
    viewer.setPath(QStringLiteral("/op/view.aspx"));
    // Encoded whole, so the document's own query stays inside the one parameter.
    viewer.setQuery(QStringLiteral("src=") + QString::fromLatin1(QUrl::toPercentEncoding(documentAddress)),
                    QUrl::StrictMode);
    return viewer.toString(QUrl::FullyEncoded);
}

SourceSearchDetailTarget SourceSearchDetailTarget::resolve(bool web, const KnowledgeSource &result)
{
    const QString address = absoluteGeneratedAttachmentUrl(result.url);
    // Tested before the web flag, so a web result without an address also shows its content.
    if (address.isEmpty())
        return {SourceSearchDetailKind::Content, {}};
    // Comes before the extension test: a web result whose address ends in ".pdf" still opens as a
    // web page.
    if (web)
        return {SourceSearchDetailKind::Web, address};
    const QString extension = documentExtension(result, address);
    if (extension == QLatin1String("pdf"))
        return {SourceSearchDetailKind::Pdf, address};
    if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
        return {SourceSearchDetailKind::Html, address};
    if (extension == QLatin1String("doc") || extension == QLatin1String("docx")) {
        // The online viewer fetches the file from its own host: only a public web
        // address goes there. A storage address could not be read there unsigned
        // and must not leave for another host: the app signs and shows it.
        // Anything else is refused by the page.
        if (!isWebAddress(address) || requiresOssUrlSigning(address))
            return {SourceSearchDetailKind::Word, address};
        return {SourceSearchDetailKind::Word, officeViewerUrl(address)};
    }
    if (extension == QLatin1String("md") || extension == QLatin1String("markdown"))
        return {SourceSearchDetailKind::Markdown, address};
    // An address with no recognised extension is opened as a web page.
    return {SourceSearchDetailKind::Web, address};
}

QString SourceSearchDetailTarget::kindName(SourceSearchDetailKind kind)
{
    switch (kind) {
    case SourceSearchDetailKind::Content:
        return QStringLiteral("content");
    case SourceSearchDetailKind::Web:
        return QStringLiteral("web");
    case SourceSearchDetailKind::Pdf:
        return QStringLiteral("pdf");
    case SourceSearchDetailKind::Html:
        return QStringLiteral("html");
    case SourceSearchDetailKind::Word:
        return QStringLiteral("word");
    case SourceSearchDetailKind::Markdown:
        return QStringLiteral("markdown");
    }
    // Reached only by a value outside the enumeration.
    return QStringLiteral("content");
}

} // namespace tvr
