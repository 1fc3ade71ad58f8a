/*
 * Turns raw market figures, held as text, into the strings shown on screen. The price, rate,
 * volume and amount formatters share one path: blank text gives an empty string, separators are
 * stripped, and text that still does not parse comes back trimmed but otherwise unchanged. Volume
 * and amount then go through the 万/亿 scaling, which relies on the zero trimming. No state is kept
 * between calls.
 */
#include "views_models/home/market_value_number_texts.h"

#include <cmath>

namespace tvr {

namespace {

std::optional<double> number(QString text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString MarketValueNumberTexts::price(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<double> value = number(QString(trimmed).remove(u','));
    return value ? QString::number(*value, 'f', 2) : trimmed;
}

QString MarketValueNumberTexts::signedRate(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<double> value = number(QString(trimmed).remove(u'%').trimmed().remove(u','));
    if (!value)
        return trimmed;
    QString written = QString::number(*value, 'f', 2);
    // A tiny fall such as -0.001 rounds to "-0.00"; the minus sign is dropped so it reads "0.00%".
    if (written == u"-0.00")
        written = QStringLiteral("0.00");
    return (*value > 0 ? QStringLiteral("+") : QString()) + written + u'%';
}

QString MarketValueNumberTexts::volume(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<double> value = number(QString(trimmed).remove(u','));
    // One 手 is 100 shares, so "1,234,500" becomes 12345 and reads "1.23万手".
    return value ? chineseUnit(*value / 100.0, QStringLiteral("手")) : trimmed;
}

QString MarketValueNumberTexts::amount(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    const std::optional<double> value = number(QString(trimmed).remove(u','));
    return value ? chineseUnit(*value) : trimmed;
}

QString MarketValueNumberTexts::chineseUnit(double value, const QString &suffix)
{
    // Units are chosen by magnitude so that negative amounts scale too: -250000000 gives "-2.5亿".
    const double magnitude = std::abs(value);
    if (magnitude >= 100'000'000.0)
        return trimDecimal(value / 100'000'000.0) + QStringLiteral("亿") + suffix;
    if (magnitude >= 10'000.0)
        return trimDecimal(value / 10'000.0) + QStringLiteral("万") + suffix;
    return trimDecimal(value) + suffix;
}

QString MarketValueNumberTexts::trimDecimal(double value)
{
    QString written = QString::number(value, 'f', 2);
    // Two fixed decimals guarantee a point, which stops this loop before it reaches integer zeros:
    // "100.00" shrinks to "100.", then "100".
    while (written.endsWith(u'0'))
        written.chop(1);
    if (written.endsWith(u'.'))
        written.chop(1);
    return written == u"-0" ? QStringLiteral("0") : written;
}

QList<MarketValueNumberTexts::Stat> MarketValueNumberTexts::marketStats(const QList<FeedOverviewStat> &stats)
{
    static const std::pair<const char *, const char16_t *> entries[] = {
        {"latest_market_value", u"最新市值"},
        {"ytd_change", u"今年以来涨跌幅"},
        {"peer_alpha", u"对比同行α"},
    };
    QList<Stat> result;
    for (const auto &[key, defaultLabel] : entries) {
        const QString wanted = QString::fromLatin1(key);
        // Each table entry yields a row, in table order, with "--" as its value when no stat
        // supplies one.
        Stat stat{wanted, QString::fromUtf16(defaultLabel), QStringLiteral("--"), QString()};
        for (const FeedOverviewStat &candidate : stats) {
            if (candidate.key.trimmed().toLower() != wanted)
                continue;
            if (!candidate.label.trimmed().isEmpty())
                stat.label = candidate.label;
            if (!candidate.value.trimmed().isEmpty())
                stat.value = candidate.value;
            stat.tone = candidate.tone;
            // The first stat with a matching key wins; later duplicates are ignored.
            break;
        }
        result.append(stat);
    }
    return result;
}

int MarketValueNumberTexts::direction(const std::optional<StockMarketSnapshot> &snapshot)
{
    if (snapshot && snapshot->isRising())
        return 1;
    if (snapshot && snapshot->isFalling())
        return -1;
    // A missing snapshot counts as flat.
    return 0;
}

} // namespace tvr
