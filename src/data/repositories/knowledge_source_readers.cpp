/*
 * Turns loosely shaped knowledge API JSON into sources, details, companies and source types,
 * trying several spellings of a key for most fields. sourceFromMap and detailFromMap do the main
 * mapping and share stripHtml for markup and replySuggestionFromMap for the suggested reply, which
 * in turn searches the nested JSON with findHdyAgentInfo. Times take two paths: formatShowTime
 * makes display text, while parseComparableTime makes milliseconds for ranking chart
 * configurations. The functions keep no state between calls, and the current time is passed in by
 * the caller. The two recursive searches report "nothing found" as an empty object.
 */
#include "data/repositories/knowledge_source_readers.h"

#include "common/json_readers.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <cmath>
#include <limits>

namespace tvr::knowledge {

namespace {

// Both searches start at depth 0 and give up once the depth exceeds the limit, so 6 allows seven
// levels and 5 allows six.
constexpr int kAgentInfoMaxDepth = 6;
constexpr int kImportMaxDepth = 5;
// Smaller numbers are read as seconds, larger ones as milliseconds. As seconds this value lies in
// the year 2286, as milliseconds in April 1970, so present-day times fall clearly on one side.
constexpr qint64 kMillisecondsThreshold = 10'000'000'000LL;

// A key whose value is null still counts as present, which matters to the callers that let mere
// presence decide.
bool hasKey(const Json &map, const char *key)
{
    return map.is_object() && map.contains(key);
}

// An ISO date or date-time after the first run of blanks became "T" and every
// "/" a "-"; invalid when it does not parse.
QDateTime parseIsoText(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString iso = text;
    // Callers pass trimmed text, so the first run of blanks is the gap between date and time:
    // "2024/05/06 09:30" becomes "2024-05-06T09:30". A leading blank would become the "T" and fail
    // the shape test.
    const QRegularExpressionMatch run = blanks.match(iso);
    if (run.hasMatch())
        iso.replace(run.capturedStart(), run.capturedLength(), QStringLiteral("T"));
    iso.replace(u'/', u'-');
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}(T.*)?$"));
    if (!shape.match(iso).hasMatch())
        return {};
    return QDateTime::fromString(iso, Qt::ISODateWithMs);
}

QDateTime fromUnix(qint64 n)
{
    // Far outside the calendar the text stays as it came.
    if (n < -std::numeric_limits<qint64>::max() / 1000)
        return {};
    // Only values below the threshold are multiplied, so the check above needs to guard just the
    // negative side against overflow. Every negative number is read as seconds. Both 1700000000
    // and 1700000000000 give the same moment.
    const qint64 ms = n < kMillisecondsThreshold ? n * 1000 : n;
    return QDateTime::fromMSecsSinceEpoch(ms);
}

QString decodeEntity(const QString &name)
{
    if (name == QLatin1String("nbsp"))
        return QStringLiteral(" ");
    if (name == QLatin1String("amp"))
        return QStringLiteral("&");
    if (name == QLatin1String("lt"))
        return QStringLiteral("<");
    if (name == QLatin1String("gt"))
        return QStringLiteral(">");
    if (name == QLatin1String("quot"))
        return QStringLiteral("\"");
    if (name == QLatin1String("apos"))
        return QStringLiteral("'");
    if (name.startsWith(u'#')) {
        bool ok = false;
        // The prefix selects the base: "#x41" is parsed as hexadecimal 41 and "#65" as decimal 65,
        // and both give "A".
        const uint code = (name.size() > 1 && (name.at(1) == u'x' || name.at(1) == u'X'))
                              ? name.mid(2).toUInt(&ok, 16)
                              : name.mid(1).toUInt(&ok, 10);
        // Zero, surrogate halves and values past the last Unicode code point are rejected; the
        // null string returned for them makes the caller keep the entity as written.
        if (ok && code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
            const char32_t ch = code;
            return QString::fromUcs4(&ch, 1);
        }
    }
    return {};
}

// One pass, so "&amp;lt;" ends as "&lt;" and never as "<".
QString decodeEntitiesOnce(const QString &text)
{
    // Seven decimal or six hexadecimal digits are enough for the highest code point, 1114111 or
    // 10FFFF. Names match in lower case only, so "&AMP;" stays as it is.
    static const QRegularExpression entity(
        QStringLiteral("&(nbsp|amp|lt|gt|quot|apos|#\\d{1,7}|#[xX][0-9a-fA-F]{1,6});"));
    QString out;
    out.reserve(text.size());
    qsizetype last = 0;
    auto it = entity.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QString decoded = decodeEntity(m.captured(1));
        // Copies the plain text between the previous entity and this one; the tail after the last
        // entity is added once the loop ends.
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += decoded.isNull() ? m.captured(0) : decoded;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

HdyReplySuggestion suggestionFromInfo(const Json &info)
{
    HdyReplySuggestion s;
    s.modelType = json::firstText(info, {"model_type", "modelType"});
    // "prompt" is a candidate for both content and prompt, so an info whose only text is its
    // prompt can still supply the content that replySuggestionFromMap requires.
    s.content = json::firstText(info, {"content", "question", "prompt"});
    s.prompt = json::firstText(info, {"prompt", "display_prompt", "displayPrompt"});
    s.companyCode = json::firstText(info, {"stock_code", "stockCode", "company_code", "companyCode"});
    return s;
}

} // namespace

// Anything but an object becomes an empty map, so callers can look up keys without checking the
// type first.
Json asMap(const Json &value)
{
    return value.is_object() ? value : Json::object();
}

qint64 readInt(const Json &value)
{
    if (value.is_number_integer())
        return value.get<qint64>();
    if (value.is_number_unsigned())
        return qint64(std::min<quint64>(value.get<quint64>(), quint64(std::numeric_limits<qint64>::max())));
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bound lies just below the largest qint64, which keeps the cast defined; NaN and
        // infinity give 0 as well. The cast drops the fraction, so 3.9 becomes 3.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
            return 0;
        return qint64(d);
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 n = jsonText(value).trimmed().toLongLong(&ok);
        // The whole trimmed text must be an integer: " 12 " gives 12, but "12px" and "1.0" give 0.
        // A caller cannot tell such a 0 from a real one.
        return ok ? n : 0;
    }
    return 0;
}

QString stripHtml(const QString &html)
{
    static const QRegularExpression br(QStringLiteral("<br\\s*/?\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression paragraphEnd(QStringLiteral("</p>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = html;
    // The order matters. Line breaks must be taken from the tags before the tags are removed, and
    // entities are decoded last so that an escaped "&lt;b&gt;" survives as the visible text "<b>".
    // "<p>a</p><p>b</p>" ends as "a" and "b" on two lines, the final break being trimmed.
    text.replace(br, QStringLiteral("\n"));
    text.replace(paragraphEnd, QStringLiteral("\n"));
    text.remove(tag);
    return decodeEntitiesOnce(text).trimmed();
}

// Shortens a time relative to now. With now on 2024-05-06, "2024/05/06 09:30" gives "09:30",
// "2024-03-01 08:00" gives "03-01 08:00" and "20231201" gives "2023-12-01 00:00". Empty input
// gives an empty text, and input that cannot be read comes back trimmed but otherwise unchanged.
QString formatShowTime(const Json &value, const QDateTime &now)
{
    const QString text = jsonText(value).trimmed();
    if (text.isEmpty())
        return {};
    QDateTime moment;
    if (json::isDecimalInteger(text)) {
        // An eight-digit text that spells a valid date is that day.
        if (text.size() == 8 && text.at(0).isDigit()) {
            const QDate date = QDate::fromString(text, QStringLiteral("yyyyMMdd"));
            if (date.isValid())
                moment = QDateTime(date, QTime(0, 0));
        }
        // Reached also by eight digits that are no date: "19991399" has no month 13, so it is read
        // as seconds since the epoch. A number too long for qint64 leaves the moment invalid, and
        // the text is returned.
        if (!moment.isValid()) {
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            if (ok)
                moment = fromUnix(n);
        }
    } else {
        // Zoned times too are shown in local time.
        moment = parseIsoText(text);
    }
    if (!moment.isValid())
        return text;
    moment = moment.toLocalTime();
    const QDate day = moment.date();
    // Both days are taken in local time; comparing days from different zones could miss "today"
    // around midnight.
    const QDate today = now.toLocalTime().date();
    const QString clock = moment.time().toString(QStringLiteral("HH:mm"));
    if (day == today)
        return clock;
    if (day.year() == today.year())
        return day.toString(QStringLiteral("MM-dd ")) + clock;
    return QStringLiteral("%1-%2 %3")
        .arg(day.year())
        .arg(day.toString(QStringLiteral("MM-dd")), clock);
}

KnowledgeSourceType sourceTypeFromMap(const Json &map)
{
    KnowledgeSourceType type;
    const Json &children = json::valueAt(map, "children");
    if (children.is_array()) {
        for (const Json &entry : children) {
            // An entry that is not an object is read as an empty map. A child lacking a label or
            // key is dropped together with everything below it, whereas the type at the top is
            // returned even when blank.
            KnowledgeSourceType child = sourceTypeFromMap(asMap(entry));
            if (!child.label.isEmpty() && !child.key().isEmpty())
                type.children.push_back(std::move(child));
        }
    }
    type.label = jsonText(json::firstPresent(map, {"label", "name"}));
    type.value = json::valueAt(map, "value");
    return type;
}

KnowledgeSource sourceFromMap(const Json &map, const QDateTime &now)
{
    KnowledgeSource s;
    s.id = jsonText(json::firstPresent(map, {"id", "kb_id"}));
    s.title = json::firstText(map, {"title", "name", "question", "q_content", "ask_content", "content"},
                        QStringLiteral("未命名来源"));
    // The raw value is kept beside the formatted one, and it also serves as the question time when
    // the map has no time of its own for the question.
    s.rawTime = json::firstPresent(map, {"c_time", "source_time", "sourceTime", "show_time", "showTime", "time", "publish_time",
                              "publishTime", "published_at", "publishedAt", "question_time", "ask_time"});
    s.showTime = formatShowTime(s.rawTime, now);
    s.description = json::firstText(map, {"desc", "summary", "description", "content", "source_content"});
    const Json &askedAt = json::firstPresent(map, {"question_time", "ask_time", "q_time"});
    s.questionTime = formatShowTime(askedAt.is_null() ? s.rawTime : askedAt, now);
    s.questionUser = json::firstText(map, {"question_user", "questionUser", "ask_user", "asker", "user_name", "investor"});
    s.question = json::firstText(map, {"question", "q_content", "ask_content", "ask"});
    QString answer = json::firstText(map, {"answer", "reply_content", "replyContent", "answer_content", "answerContent",
                                     "official_reply", "officialReply"});
    // The nested "reply" is consulted only when the map itself gave no answer, so a direct answer
    // wins over it.
    if (answer.isEmpty()) {
        answer = json::firstText(json::valueAt(map, "reply"), {"content", "reply_content", "replyContent", "answer", "answer_content",
                                              "answerContent", "official_reply", "officialReply"});
    }
    s.answer = stripHtml(answer);
    s.stockName = json::firstText(map, {"stock_name", "stockName", "company_short_name", "company_abbr", "company_name",
                                  "sec_name", "security_name", "securityName", "short_name", "shortName", "secu_abbr"});
    // 1 and "1" both mark a chart; a JSON true does not, because readInt gives 0 for booleans.
    s.hasChart = readInt(json::valueAt(map, "chart")) == 1;
    s.stockCode = json::firstText(map, {"stock_code", "stockCode", "secu_code", "security_code", "securityCode",
                                  "company_code", "companyCode", "display_code", "displayCode", "code"});
    s.url = jsonText(json::firstPresent(map, {"url", "source_url"}));
    s.sourceName = jsonText(json::firstPresent(map, {"source_name", "source", "domain"}));
    s.fileType = jsonText(json::firstPresent(map, {"file_type", "type"}));
    s.replySuggestion = replySuggestionFromMap(map);
    return s;
}

// Searches depth first and returns the first match. Each map is tried in four steps: a named agent
// object, the map itself, the likely containers, then every value. The order decides which info
// wins when a reply holds several.
Json findHdyAgentInfo(const Json &value, int depth)
{
    if (value.is_null() || depth > kAgentInfoMaxDepth)
        return Json::object();
    if (value.is_array()) {
        for (const Json &element : value) {
            Json found = findHdyAgentInfo(element, depth + 1);
            if (!found.empty())
                return found;
        }
        return Json::object();
    }
    if (!value.is_object() || value.empty())
        return Json::object();
    for (const char *key : {"agent_info", "agentInfo", "agent"}) {
        const Json &info = json::valueAt(value, key);
        if (info.is_object() && !info.empty())
            return info;
    }
    // One of these keys, even with a null value, makes the map itself the info, and nothing below
    // it is searched. So a map with its own "stock_code" is returned before its "reply" or "data"
    // is looked at.
    for (const char *key : {"model_type", "modelType", "plugin", "prompt", "stock_code", "stockCode"}) {
        if (hasKey(value, key))
            return value;
    }
    for (const char *key : {"btn", "button", "buttons", "actions", "hfck", "reply", "reply_suggestion",
                            "replySuggestion", "data"}) {
        if (!hasKey(value, key))
            continue;
        Json found = findHdyAgentInfo(json::valueAt(value, key), depth + 1);
        if (!found.empty())
            return found;
    }
    // The last resort covers keys not named above. Containers that already yielded nothing are
    // walked again here without changing the result.
    for (const auto &entry : value.items()) {
        Json found = findHdyAgentInfo(entry.value(), depth + 1);
        if (!found.empty())
            return found;
    }
    return Json::object();
}

std::optional<HdyReplySuggestion> replySuggestionFromMap(const Json &item)
{
    const Json info = findHdyAgentInfo(item, 0);
    if (info.empty())
        return std::nullopt;
    HdyReplySuggestion suggestion = suggestionFromInfo(info);
    // An info without usable content counts as no suggestion, so callers that receive one can rely
    // on non-blank content.
    if (suggestion.content.trimmed().isEmpty())
        return std::nullopt;
    return suggestion;
}

KnowledgeSourceDetail detailFromMap(const Json &map, bool interaction)
{
    const Json &reply = json::valueAt(map, "reply");
    std::optional<QString> replyContent;
    if (reply.is_object() && reply.contains("content"))
        replyContent = jsonText(reply["content"]);
    const QString html = jsonText(json::valueAt(map, "html"));
    QString body = jsonText(json::valueAt(map, "content"));
    // Blank content falls back to the HTML and then to the reply. For an interaction the reply is
    // left out here, since it may become the answer below and would otherwise appear twice.
    if (body.trimmed().isEmpty()) {
        if (!html.trimmed().isEmpty())
            body = html;
        else
            body = interaction ? QString() : replyContent.value_or(QString());
    }
    KnowledgeSourceDetail detail;
    detail.title = jsonText(json::firstPresent(map, {"title", "name"}));
    detail.url = json::firstText(map, {"ur", "url", "source_url"});
    detail.content = stripHtml(body);
    detail.html = html;
    if (interaction) {
        const Json &answer = json::valueAt(map, "answer");
        // Presence of "answer" decides, not its content: a null or empty answer still keeps the
        // reply's content from being used.
        detail.answer = stripHtml(hasKey(map, "answer") ? jsonText(answer) : replyContent.value_or(QString()));
        detail.replySuggestion = replySuggestionFromMap(map);
    }
    return detail;
}

std::optional<KnowledgeSourceCompany> companyFromMap(const Json &map)
{
    KnowledgeSourceCompany company{jsonText(json::firstPresent(map, {"stock_code", "code"})),
                                   jsonText(json::firstPresent(map, {"stock_name", "name"}))};
    // Both parts are required. The trimming serves this test only; the stored code and name keep
    // their blanks.
    if (company.code.trimmed().isEmpty() || company.name.trimmed().isEmpty())
        return std::nullopt;
    return company;
}

// Looks for the first map that resembles a source, also inside JSON encoded as text. For {"data":
// "{\"id\": 7}"} it visits the outer map at depth 0, the string at 1 and the decoded map at 2,
// which it returns.
Json findImportedSourceMap(const Json &value, int depth)
{
    if (value.is_null() || depth > kImportMaxDepth)
        return Json::object();
    if (value.is_string()) {
        const QString text = jsonText(value).trimmed();
        if (text.isEmpty())
            return Json::object();
        const std::optional<Json> decoded = parseJson(text);
        // Decoding uses up a level as well, so text wrapped in text again and again still ends at
        // the limit. Text that is not JSON yields nothing.
        return decoded ? findImportedSourceMap(*decoded, depth + 1) : Json::object();
    }
    if (value.is_array()) {
        for (const Json &element : value) {
            Json found = findImportedSourceMap(element, depth + 1);
            if (!found.empty())
                return found;
        }
        return Json::object();
    }
    const Json map = asMap(value);
    if (map.empty())
        return Json::object();
    // An identifying key stops the descent: a map with both "name" and "data" is returned whole,
    // and its "data" is not searched.
    for (const char *key : {"id", "kb_id", "knowledge_id", "source_id", "title", "name", "source_title"}) {
        if (map.contains(key))
            return map;
    }
    // Unlike findHdyAgentInfo, the search follows only these containers and does not fall back to
    // the remaining values.
    for (const char *key : {"data", "result", "results", "item", "items", "source", "sources"}) {
        if (!map.contains(key))
            continue;
        Json found = findImportedSourceMap(map[key], depth + 1);
        if (!found.empty())
            return found;
    }
    return Json::object();
}

std::optional<qint64> parseComparableTime(const Json &value)
{
    const auto normalize = [](qint64 n) {
        // Brings both units to milliseconds, so 1700000000 and 1700000000000 compare as equal.
        // Only values between the two thresholds are multiplied, so the product cannot overflow.
        return (n >= kMillisecondsThreshold || n <= -kMillisecondsThreshold) ? n : n * 1000;
    };
    if (value.is_number_integer() || value.is_number_unsigned() || value.is_number_float())
        return normalize(readInt(value));
    if (!value.is_string())
        return std::nullopt;
    const QString text = jsonText(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (json::isDecimalInteger(text)) {
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        return ok ? std::optional<qint64>(normalize(n)) : std::nullopt;
    }
    const QDateTime moment = parseIsoText(text);
    if (!moment.isValid())
        return std::nullopt;
    return moment.toMSecsSinceEpoch();
}

std::optional<qint64> chartConfigTime(const Json &item)
{
    // The order is a ranking: the first key with a readable time wins, even if a later key holds a
    // newer one. An empty "sort_time" is passed over, and the search goes on.
    for (const char *key : {"sort_time", "sortTime", "source_time", "sourceTime", "show_time", "showTime",
                            "publish_time", "publishTime", "published_at", "publishedAt", "updated_at", "updatedAt",
                            "created_at", "createdAt", "c_time", "ctime", "add_time", "addTime", "time"}) {
        if (const std::optional<qint64> time = parseComparableTime(json::valueAt(item, key)))
            return time;
    }
    return std::nullopt;
}

Json latestChartConfigItem(const QList<Json> &candidates)
{
    if (candidates.isEmpty())
        return Json::object();
    qsizetype pick = 0;
    std::optional<qint64> pickTime = chartConfigTime(candidates.first());
    for (qsizetype i = 1; i < candidates.size(); ++i) {
        const std::optional<qint64> time = chartConfigTime(candidates.at(i));
        if (!time)
            continue;
        // Strictly later is required, so the earlier candidate wins a tie. A candidate with a time
        // replaces a first one without, and if none has a time the first stays. Times of none, 5,
        // 9 and 9 pick index 2.
        if (!pickTime || *pickTime < *time) {
            pick = i;
            pickTime = time;
        }
    }
    return candidates.at(pick);
}

} // namespace tvr::knowledge
