/*
 * Builds, checks and normalises the text locations by which pages are addressed. The builders
 * encode each value as a single path segment or query value, and decodeRouteComponent reverses
 * that when the page factory reads a segment. Locations that arrive as text are reduced to path,
 * query and fragment, and both functions that do so share one test of the path's shape. A fixed
 * table ties each home section to its segment and tab. The functions keep no state beyond
 * constants.
 */
#include "navigation/app_route_locations.h"

#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <array>

namespace tvr {

namespace {

struct SectionInfo
{
    AppSection section;
    const char *segment;
    int homeTab;
};

// One row per section, found by value and not by position. The array size must equal the number of
// rows: a larger size adds a zeroed row with a null segment.
constexpr std::array<SectionInfo, 6> kSections{{
    {AppSection::feed, "feed", 0},
    {AppSection::ai, "ai", 1},
    {AppSection::database, "database", 2},
    {AppSection::workbench, "workbench", 3},
    {AppSection::strategy, "strategy", 4},
    {AppSection::factorDashboard, "factor-dashboard", 5},
}};

// A section without a row falls back to the first one, the feed.
const SectionInfo &infoOf(AppSection section)
{
    for (const auto &info : kSections) {
        if (info.section == section)
            return info;
    }
    return kSections.front();
}

// Query values are trimmed; empty ones are dropped, and without any entry the
// location carries no "?" at all.
QString withQuery(QString location, const QList<QPair<QString, QString>> &entries)
{
    QStringList parts;
    for (const auto &[key, value] : entries) {
        const QString trimmed = value.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Unreserved characters stay; a space is "%20", since the page factory
        // reads values percent-decoded only ("+" would stay a plus).
        const QByteArray encoded = QUrl::toPercentEncoding(trimmed);
        parts << QString::fromUtf8(QUrl::toPercentEncoding(key)) + QLatin1Char('=') + QString::fromLatin1(encoded);
    }
    // With "a b" for "tab" and a blank "name", the location gains "?tab=a%20b".
    if (!parts.isEmpty())
        location += QLatin1Char('?') + parts.join(QLatin1Char('&'));
    return location;
}

// Compares with '0' to '9' directly, because QChar::isDigit also accepts the digits of other
// scripts.
bool isAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A path of single "/"-separated segments: no empty segment inside ("//" would
// read as a host), no "." or ".." (also encoded) and no backslash or control
// character (also encoded). A trailing "/" is fine.
bool isPlainInternalPath(const QString &encodedPath)
{
    if (!encodedPath.startsWith(QLatin1Char('/')))
        return false;
    // "/a/b/" splits into "", "a", "b", "". The first entry is the text before the leading "/", so
    // the loop starts at 1.
    const QStringList segments = encodedPath.split(QLatin1Char('/'));
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QString &segment = segments.at(i);
        if (segment.isEmpty()) {
            // Only the last entry may be empty: "/" and "/a/" pass, "/a//b" does not.
            if (i + 1 < segments.size())
                return false;
            continue;
        }
        // Checked in decoded form, so "%2e%2e" is seen as ".." and "%5C" as a backslash.
        const QByteArray decoded = QByteArray::fromPercentEncoding(segment.toUtf8());
        if (decoded == "." || decoded == "..")
            return false;
        for (const char c : decoded) {
            // Plain char may be signed: the bytes of a non-ASCII character would then be negative
            // and be taken for control characters.
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x20 || byte == 0x7F || c == '\\')
                return false;
        }
    }
    return true;
}

// Copies path, query and fragment only, so a scheme or host in `url` is left behind. Query and
// fragment stay encoded, and a "?" with nothing after it is kept.
QString rebuild(const QString &path, const QUrl &url)
{
    QString result = path;
    if (url.hasQuery())
        result += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    if (url.hasFragment())
        result += QLatin1Char('#') + url.fragment(QUrl::FullyEncoded);
    return result;
}

} // namespace

QString appSectionPathSegment(AppSection section)
{
    return QString::fromLatin1(infoOf(section).segment);
}

int appSectionHomeTab(AppSection section)
{
    return infoOf(section).homeTab;
}

QString appSectionLocation(AppSection section)
{
    return QStringLiteral("/app/") + appSectionPathSegment(section);
}

std::optional<AppSection> appSectionFromPathSegment(const QString &segment)
{
    for (const auto &info : kSections) {
        if (segment == QLatin1String(info.segment))
            return info.section;
    }
    return std::nullopt;
}

QString AppRouteLocations::encodeComponent(const QString &value)
{
    // The second argument lists characters to leave alone besides letters, digits and "-._~".
    // "a/b" becomes "a%2Fb"; the result is plain ASCII, so Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value, "!~*'()"));
}

QString decodeRouteComponent(const QString &component)
{
    // QUrl::fromPercentEncoding goes through QString::fromUtf8, which drops a
    // leading U+FEFF as a byte-order mark: an id that starts with one would lose it.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // Reverses encodeComponent: "a%2Fb" reads as "a/b". Call it on one segment after splitting,
    // since the decoded "/" can no longer be told from a separator.
    return utf8.decode(QByteArray::fromPercentEncoding(component.toUtf8()));
}

QString AppRouteLocations::reportList(const QString &stockCode)
{
    return QStringLiteral("/stocks/") + encodeComponent(stockCode) + QStringLiteral("/reports");
}

QString AppRouteLocations::reportDetail(const QString &reportId)
{
    return QStringLiteral("/reports/") + encodeComponent(reportId);
}

// An empty report or agent id would leave "//" inside the path, which normalizeInternalRoute turns
// into the not-found location.
QString AppRouteLocations::reportPreview(const QString &reportId, const QString &agentId, const QString &stockCode)
{
    return QStringLiteral("/report-previews/") + encodeComponent(reportId) + QLatin1Char('/') + encodeComponent(agentId)
        + QLatin1Char('/') + encodeComponent(stockCode);
}

QString AppRouteLocations::pushDocument(const QString &documentId)
{
    return QStringLiteral("/documents/") + encodeComponent(documentId);
}

// The name is optional: a blank one leaves the location without a query.
QString AppRouteLocations::interactionList(const QString &stockCode, const QString &name)
{
    return withQuery(QStringLiteral("/stocks/") + encodeComponent(stockCode) + QStringLiteral("/interactions"),
                     {{QStringLiteral("name"), name}});
}

QString AppRouteLocations::interactionDetail(const QString &interactionId)
{
    return QStringLiteral("/interactions/") + encodeComponent(interactionId);
}

QString AppRouteLocations::sentimentMonitor(const QString &stockCode, const QString &tab)
{
    return withQuery(QStringLiteral("/stocks/") + encodeComponent(stockCode) + QStringLiteral("/sentiment"),
                     {{QStringLiteral("tab"), tab}});
}

QString AppRouteLocations::sentimentDetail(const QString &sentimentId, const QString &tab)
{
    return withQuery(QStringLiteral("/sentiment/") + encodeComponent(sentimentId), {{QStringLiteral("tab"), tab}});
}

QString AppRouteLocations::comparableCompanies(const QString &stockCode, const QString &name)
{
    return withQuery(QStringLiteral("/stocks/") + encodeComponent(stockCode) + QStringLiteral("/comparables"),
                     {{QStringLiteral("name"), name}});
}

QString AppRouteLocations::currentStock(const QString &stockCode)
{
    return QStringLiteral("/stocks/current/") + encodeComponent(stockCode);
}

QString AppRouteLocations::workbenchMaterialSelection(int typeId)
{
    return QStringLiteral("/workbench/materials/") + QString::number(typeId);
}

bool isValidNumericRouteId(const QString &id)
{
    return isAsciiDigits(id);
}

bool isValidOpaqueRouteId(const QString &id)
{
    const QString trimmed = id.trimmed();
    // The trimming serves the check alone: an id with outer spaces passes, yet the caller still
    // holds it untrimmed.
    return !trimmed.isEmpty() && trimmed.size() <= 128 && !trimmed.contains(QLatin1Char('/'));
}

bool isValidStockCode(const QString &code)
{
    // Codes come from pushes, profiles and locations and go into locations and
    // requests: only what real codes use ("600519", "000001.SZ", "BRK.B",
    // "BF-B"). Anything else (a "/", "?", "#", a space, markup, bidi or
    // zero-width characters, dot segments) would change what they name.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9]+(?:[.-][A-Za-z0-9]+)*\\z"));
    // The length is tested first, so the pattern never runs on an overlong text. A separator needs
    // a letter or digit on both sides: "600519." and "A..B" fail.
    return code.size() <= 32 && pattern.match(code).hasMatch();
}

bool isValidInteractionId(const QString &id)
{
    // mid(4) skips "hdy_"; the prefix alone leaves an empty rest, which isAsciiDigits refuses.
    return id.startsWith(QLatin1String("hdy_")) && isAsciiDigits(QStringView(id).mid(4));
}

bool isPublicAppRoute(const QString &path)
{
    // Compares the bare path exactly, so a caller must strip query and fragment first.
    return path == AppRouteLocations::serviceAgreement || path == AppRouteLocations::privacyPolicy;
}

QString normalizeInternalRoute(const QString &location)
{
    const QUrl url(location, QUrl::StrictMode);
    // An empty QUrl counts as invalid, but the empty location is the root.
    if (!url.isValid() && !location.isEmpty())
        return AppRouteLocations::notFound;
    // The path is made absolute before the check, which demands a leading "/": "profile" becomes
    // "/profile" and the empty location "/".
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    else if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    if (!isPlainInternalPath(path))
        return AppRouteLocations::notFound;
    return rebuild(path, url);
}

std::optional<QString> safeAppRedirectTarget(const std::optional<QString> &redirect)
{
    // An absent and an empty redirect are treated alike.
    if (!redirect || redirect->isEmpty())
        return std::nullopt;
    const QUrl url(*redirect, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyEncoded);
    // Unlike normalizeInternalRoute, a relative path is refused here, not completed. The login
    // page is excluded because continuing there after a login would lead back to the start.
    if (!isPlainInternalPath(path) || path == AppRouteLocations::login)
        return std::nullopt;
    return rebuild(path, url);
}

} // namespace tvr
