/*
 * Turns output items, presets and logo strings into the labels, icons and kinds that a card shows.
 * The functions are free functions whose only lasting data are constant tables and patterns. Those
 * for outputs fall back on the preset list when an item lacks a value, and logoSource builds on
 * rawSvgFromLogo. primaryPresets and primaryAgentIdFor share primaryGroupKey, so both agree on
 * which presets belong together. Where several rules could match, the first one wins, so their
 * order is part of the result.
 */
#include "views_models/workbench/workbench_card_text.h"

#include "common/iso_date_time.h"
#include "views_models/date_range_sheet_state.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <utility>

namespace tvr::workbench {

namespace {

QString presetExpectedTime(const WorkshopPresetType &preset)
{
    const QString text = preset.expectedTimeText.trimmed();
    if (!text.isEmpty())
        return text;
    // Zero or a negative number means that no time is known and gives an empty text.
    return preset.expectedTime >= 1 ? QString::number(preset.expectedTime) : QString();
}

void appendTwoDigits(QString &out, int value)
{
    // Pads to two digits, so 7 gives "07". The callers pass hours and minutes, which never need a
    // third digit.
    out.append(QChar(u'0' + value / 10 % 10));
    out.append(QChar(u'0' + value % 10));
}

// The digits of text[from, from + count) as a number; -1 when one is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // The range is not checked here; the caller must make sure that it lies inside the text.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The server's usual form, "yyyy-MM-dd HH:mm:ss" (or with a "T") in local
// time, read digit by digit: a burst of completions rebuilds every card, and
// the general ISO parser with its time-zone conversion was most of the cost.
std::optional<std::pair<QDate, QTime>> parsePlainLocalTime(QStringView text)
{
    // The length is tested first, which makes all the fixed positions used here and below valid.
    if (text.size() != 19 || text[4] != u'-' || text[7] != u'-' || (text[10] != u' ' && text[10] != u'T')
        || text[13] != u':' || text[16] != u':')
        return std::nullopt;
    const QDate date(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2));
    // A part out of range, such as month 13, makes the date or time invalid, and parseTime then
    // tries the general parser.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return std::pair{date, time};
}

// Day and time of day, in local time.
std::optional<std::pair<QDate, QTime>> parseTime(const QString &text)
{
    if (auto plain = parsePlainLocalTime(text))
        return plain;
    const QDateTime parsed = parseIsoDateTime(text);
    if (!parsed.isValid())
        return std::nullopt;
    // Converted to local time because outputTimeLabel compares the day with the local today.
    const QDateTime local = parsed.toLocalTime();
    return std::pair{local.date(), local.time()};
}

} // namespace

QString outputTypeLabel(const WorkbenchOutputItem &output, const QList<WorkshopPresetType> &presets)
{
    // A matching preset with an empty display name is passed over and the search goes on, unlike
    // in expectedTime, where the first match decides.
    if (output.agentId > 0) {
        for (const WorkshopPresetType &preset : presets) {
            if (preset.agentId == output.agentId && !preset.displayName().isEmpty())
                return preset.displayName();
        }
    }
    const QString icon = output.iconName.trimmed();
    return icon.isEmpty() ? QStringLiteral("产出物") : icon;
}

QString expectedTime(const WorkbenchOutputItem &output, const QList<WorkshopPresetType> &presets)
{
    // The item's own text comes first, then its own number, then a preset with the same report
    // type, and last one with the same agent.
    const QString own = output.expectedTimeText.trimmed();
    if (!own.isEmpty())
        return own;
    if (output.expectedTime > 0)
        return QString::number(output.expectedTime);
    // The first preset that matches ends the search, even with nothing to say.
    if (output.reportType > 0) {
        for (const WorkshopPresetType &preset : presets) {
            if (preset.reportType == output.reportType)
                return presetExpectedTime(preset);
        }
    }
    // Reached only if no preset had the item's report type; a match without a time has already
    // returned empty.
    if (output.agentId > 0) {
        for (const WorkshopPresetType &preset : presets) {
            if (preset.agentId == output.agentId)
                return presetExpectedTime(preset);
        }
    }
    return {};
}

QString generatingHint(const QString &expected)
{
    // Traced: "约3分钟" becomes "3分钟", "约5" becomes "5" and then "5分钟", and a blank text ends as
    // "数分钟".
    QString time = expected.trimmed();
    // The hint says "约" itself; the server's "约3分钟" would say it twice.
    const QString about = QStringLiteral("约");
    if (time.startsWith(about))
        time = time.mid(about.size()).trimmed();
    // A bare number (the server's expected_time, as a number or as text) counts minutes.
    bool isNumber = false;
    // Only the flag matters; the number itself is dropped and the text keeps its own spelling.
    time.toDouble(&isNumber);
    if (isNumber)
        time += QStringLiteral("分钟");
    return QStringLiteral("正在为您生成报告，耗时约 ") + (time.isEmpty() ? QStringLiteral("数分钟") : time)
        + QStringLiteral("，建议稍后再来查阅");
}

QString outputTimeLabel(const WorkbenchOutputItem &output, const QDateTime &now)
{
    const QString text = output.createdAt.trimmed();
    if (text.isEmpty())
        return QStringLiteral("时间未知");
    const std::optional<std::pair<QDate, QTime>> parsed = parseTime(text);
    // A time that cannot be read is shown as the server sent it.
    if (!parsed)
        return text;
    const auto &[day, time] = *parsed;
    const QDate today = now.toLocalTime().date();
    QString label;
    label.reserve(20);
    // Counts calendar days, not 24 hours: with today 3 March, 2 March 23:50 gives "昨日 23:50". A
    // time of today shows as "09:05" alone, 28 February as "2月28日 09:05", and another year is put
    // in front. Future days also take the full date.
    if (day.daysTo(today) == 1) {
        label.append(QStringLiteral("昨日 "));
    } else if (day != today) {
        if (day.year() != today.year())
            label.append(QString::number(day.year())).append(u'年');
        label.append(QString::number(day.month())).append(u'月');
        label.append(QString::number(day.day())).append(QStringLiteral("日 "));
    }
    appendTwoDigits(label, time.hour());
    label.append(u':');
    appendTwoDigits(label, time.minute());
    return label;
}

QString outputTypeIcon(const QString &text)
{
    struct Row
    {
        QStringList words;
        QString icon;
    };
    static const QList<Row> rows{
        {{QStringLiteral("FAQ"), QStringLiteral("回复")}, glyph::help},
        {{QStringLiteral("一页读懂"), QStringLiteral("公告")}, glyph::document},
        {{QStringLiteral("市值"), QStringLiteral("行情")}, glyph::trendingUp},
        {{QStringLiteral("舆情")}, glyph::trackChanges},
        {{QStringLiteral("研报"), QStringLiteral("财报")}, glyph::barChart},
        {{QStringLiteral("新闻"), QStringLiteral("海报")}, glyph::sparkles},
        {{QStringLiteral("并购"), QStringLiteral("重组")}, glyph::hierarchy},
    };
    // Rows are tried from the top, so a text with both "回复" and "公告" gets the help icon. The
    // comparison is case-sensitive, and a text without any of the words gets the briefcase.
    for (const Row &row : rows) {
        for (const QString &word : row.words) {
            if (text.contains(word))
                return row.icon;
        }
    }
    return glyph::briefcase;
}

std::optional<QString> rawSvgFromLogo(const QString &logo)
{
    const QString text = logo.trimmed();
    // A data address may carry its markup unencoded ("…;utf8,<svg…"): only
    // its payload is the image, never the whole address.
    if (!text.startsWith(QStringLiteral("data:image/svg+xml"), Qt::CaseInsensitive)) {
        if (text.contains(QStringLiteral("<svg"), Qt::CaseInsensitive))
            return text;
        return std::nullopt;
    }
    // The first comma ends the header; an address without one, or with nothing after it, has no
    // image.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || comma == text.size() - 1)
        return std::nullopt;
    const QString header = text.left(comma);
    const QByteArray payload = text.mid(comma + 1).toUtf8();
    if (header.contains(QStringLiteral(";base64"), Qt::CaseInsensitive)) {
        // Aborts on a bad character instead of skipping it, so damaged data is rejected rather
        // than decoded to something else.
        const auto decoded = QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        const QString svg = QString::fromUtf8(*decoded);
        // Not UTF-8: the replacement character marks the failure.
        if (svg.contains(QChar::ReplacementCharacter))
            return std::nullopt;
        return svg;
    }
    // A "%" not followed by two hex digits is a broken escape.
    static const QRegularExpression brokenEscape(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    // Tested beforehand because fromPercentEncoding reports no error. "%3Csvg%3E" passes and
    // becomes "<svg>", while a payload ending in a lone "%" is rejected.
    if (brokenEscape.match(QString::fromUtf8(payload)).hasMatch())
        return std::nullopt;
    const QString svg = QString::fromUtf8(QByteArray::fromPercentEncoding(payload));
    if (svg.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return svg;
}

bool looksLikeSvg(const QString &logo)
{
    // Lower case makes both the prefix and the suffix test ignore case. This judges only the form
    // of the address; a data address passes without its payload being decoded.
    const QString text = logo.trimmed().toLower();
    if (text.startsWith(QStringLiteral("data:image/svg+xml")))
        return true;
    const QUrl url(text, QUrl::StrictMode);
    // The path leaves out the query, so "logo.svg?v=2" still counts as SVG.
    if (url.isValid())
        return url.path().endsWith(QStringLiteral(".svg"));
    return text.endsWith(QStringLiteral(".svg"));
}

LogoSource logoSource(const QString &logo)
{
    const QString text = logo.trimmed();
    if (text.isEmpty())
        return LogoSource::none;
    // Has to come before the scheme tests, where an SVG data address would be refused. One whose
    // payload cannot be decoded does fall through to that refusal.
    if (rawSvgFromLogo(text))
        return LogoSource::inlineSvg;
    if (text.startsWith(QStringLiteral("assets/")))
        return text.contains(QStringLiteral("..")) ? LogoSource::refused : LogoSource::packaged;
    const QUrl url(text);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !url.host().isEmpty())
        return LogoSource::remote;
    // file:, qrc:, data: of other types and the like are never loaded.
    return LogoSource::refused;
}

BadgeKind badgeKind(const QString &statusText)
{
    if (statusText == QStringLiteral("生成中"))
        return BadgeKind::generating;
    if (statusText == QStringLiteral("待发布"))
        return BadgeKind::pending;
    // Any other status, an empty one included, counts as done.
    return BadgeKind::done;
}

QString actionLabel(const QString &action)
{
    if (action == QStringLiteral("convertToSource"))
        return QStringLiteral("转为来源");
    if (action == QStringLiteral("publish"))
        return QStringLiteral("发布");
    if (action == QStringLiteral("setPublic"))
        return QStringLiteral("设为公开");
    if (action == QStringLiteral("download"))
        return QStringLiteral("下载");
    if (action == QStringLiteral("delete"))
        return QStringLiteral("删除");
    // An unknown action shows its own name rather than an empty label.
    return action;
}

QString primaryGroupKey(const WorkshopPresetType &preset)
{
    // Agent id 0 stands for all agents and gets a key of its own, so it does not merge with an
    // agent through its name.
    if (preset.agentId == 0)
        return QStringLiteral("__all__");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Names that differ only in case or blanks share a key: " Daily Report " and "dailyreport"
    // both give "dailyreport".
    return preset.displayName().trimmed().toLower().remove(blanks);
}

QList<WorkshopPresetType> primaryPresets(const QList<WorkshopPresetType> &presets)
{
    QList<WorkshopPresetType> primary;
    QSet<QString> seen;
    for (const WorkshopPresetType &preset : presets) {
        const QString key = primaryGroupKey(preset);
        // The first preset of each group stays, and the list's order is kept.
        if (seen.contains(key))
            continue;
        seen.insert(key);
        primary.append(preset);
    }
    return primary;
}

int primaryAgentIdFor(const QList<WorkshopPresetType> &presets, int agentId)
{
    if (agentId == 0)
        return 0;
    const std::optional<WorkshopPresetType> preset = presetByAgentId(presets, agentId);
    // An id that no preset has is returned unchanged.
    if (!preset)
        return agentId;
    const QString key = primaryGroupKey(*preset);
    // If presets 5 and 9 share a key in that order, both ids give 5, the one that primaryPresets
    // keeps.
    for (const WorkshopPresetType &candidate : presets) {
        if (candidate.agentId > 0 && primaryGroupKey(candidate) == key)
            return candidate.agentId;
    }
    return agentId;
}

std::optional<WorkshopPresetType> presetByAgentId(const QList<WorkshopPresetType> &presets, int agentId)
{
    for (const WorkshopPresetType &preset : presets) {
        if (preset.agentId == agentId)
            return preset;
    }
    return std::nullopt;
}

QString agentLabel(const WorkshopPresetType &preset)
{
    return preset.agentId != 0 ? preset.name : QStringLiteral("全部智能体");
}

QString displayDate(const QDate &day)
{
    // This function and the two below only pass the day on to calendar, so a change of format
    // belongs there.
    return calendar::displayDate(day);
}

QString apiDate(const QDate &day)
{
    return calendar::apiDate(day);
}

QString accessibleDayName(const QDate &day)
{
    return calendar::accessibleDayName(day);
}

} // namespace tvr::workbench
