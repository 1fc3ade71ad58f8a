#include "views_models/workbench/workbench_card_text.h"

#include "common/iso_date_time.h"
#include "views_models/date_range_sheet_state.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace tvr::workbench {

namespace {

QString presetExpectedTime(const WorkshopPresetType &preset)
{
    const QString text = preset.expectedTimeText.trimmed();
    if (!text.isEmpty())
        return text;
    return preset.expectedTime >= 1 ? QString::number(preset.expectedTime) : QString();
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

std::optional<QDateTime> parseTime(const QString &text)
{
    const QDateTime parsed = parseIsoDateTime(text);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed.toLocalTime();
}

} // namespace

QString outputTypeLabel(const WorkbenchOutputItem &output, const QList<WorkshopPresetType> &presets)
{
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
    QString time = expected.trimmed();
    // The hint says "约" itself; the server's "约3分钟" would say it twice.
    const QString about = QStringLiteral("约");
    if (time.startsWith(about))
        time = time.mid(about.size()).trimmed();
    // A bare number (the server's expected_time, as a number or as text) counts minutes.
    bool isNumber = false;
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
    const std::optional<QDateTime> parsed = parseTime(text);
    if (!parsed)
        return text;
    const QDate day = parsed->date();
    const QDate today = now.toLocalTime().date();
    const QString hhmm = twoDigits(parsed->time().hour()) + QLatin1Char(':') + twoDigits(parsed->time().minute());
    if (day == today)
        return hhmm;
    if (day.daysTo(today) == 1)
        return QStringLiteral("昨日 ") + hhmm;
    const QString monthDay = QStringLiteral("%1月%2日 ").arg(day.month()).arg(day.day());
    if (day.year() == today.year())
        return monthDay + hhmm;
    return QStringLiteral("%1年").arg(day.year()) + monthDay + hhmm;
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
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0 || comma == text.size() - 1)
        return std::nullopt;
    const QString header = text.left(comma);
    const QByteArray payload = text.mid(comma + 1).toUtf8();
    if (header.contains(QStringLiteral(";base64"), Qt::CaseInsensitive)) {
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
    if (brokenEscape.match(QString::fromUtf8(payload)).hasMatch())
        return std::nullopt;
    const QString svg = QString::fromUtf8(QByteArray::fromPercentEncoding(payload));
    if (svg.contains(QChar::ReplacementCharacter))
        return std::nullopt;
    return svg;
}

bool looksLikeSvg(const QString &logo)
{
    const QString text = logo.trimmed().toLower();
    if (text.startsWith(QStringLiteral("data:image/svg+xml")))
        return true;
    const QUrl url(text, QUrl::StrictMode);
    if (url.isValid())
        return url.path().endsWith(QStringLiteral(".svg"));
    return text.endsWith(QStringLiteral(".svg"));
}

LogoSource logoSource(const QString &logo)
{
    const QString text = logo.trimmed();
    if (text.isEmpty())
        return LogoSource::none;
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
    return action;
}

QString primaryGroupKey(const WorkshopPresetType &preset)
{
    if (preset.agentId == 0)
        return QStringLiteral("__all__");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return preset.displayName().trimmed().toLower().remove(blanks);
}

QList<WorkshopPresetType> primaryPresets(const QList<WorkshopPresetType> &presets)
{
    QList<WorkshopPresetType> primary;
    QSet<QString> seen;
    for (const WorkshopPresetType &preset : presets) {
        const QString key = primaryGroupKey(preset);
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
    if (!preset)
        return agentId;
    const QString key = primaryGroupKey(*preset);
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
