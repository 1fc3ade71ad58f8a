/*
 * Turns the numbers and day texts of the chart into the strings its axes, legend and tooltip show.
 * The number functions share one convention: a NaN or infinite value gives the missing marker
 * instead of digits. The two day formatters trim their text, try it as an ISO day through
 * parseIsoDay, then as eight digits, and otherwise hand it back, so a day in another form still
 * shows. No call leaves state behind for the next.
 */
#include "views_models/market/stock_chart_format.h"

#include <QTime>

#include <cmath>

namespace tvr::stock_chart {

namespace {

const QString kMissing = QStringLiteral("--");

// Eight characters that read as an integer (yyyyMMdd).
bool isEightDigitDay(const QString &text)
{
    if (text.size() != 8)
        return false;
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

} // namespace

QString formatPrice(double value)
{
    if (!std::isfinite(value))
        return kMissing;
    return QString::number(value, 'f', 2);
}

QString formatPercentLabel(double value)
{
    if (!std::isfinite(value))
        return kMissing;
    return (value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value, 'f', 2) + QLatin1Char('%');
}

// Units switch at 100 million and at ten thousand: 25600 gives 2.6万. A negative value fails both
// tests and prints as a plain rounded number.
QString formatCompactVolume(double value)
{
    if (!std::isfinite(value))
        return kMissing;
    if (value >= 100000000)
        return QString::number(value / 100000000, 'f', 1) + QStringLiteral("亿");
    if (value >= 10000)
        return QString::number(value / 10000, 'f', 1) + QStringLiteral("万");
    return QString::number(value, 'f', 0);
}

// The unit is chosen by magnitude while the signed value is printed, so -25600 reads -2.56万手.
QString formatTimeVolume(double value)
{
    if (!std::isfinite(value))
        return kMissing;
    const double magnitude = std::abs(value);
    if (magnitude >= 100000000)
        return QString::number(value / 100000000, 'f', 2) + QStringLiteral("亿手");
    if (magnitude >= 10000)
        return QString::number(value / 10000, 'f', 2) + QStringLiteral("万手");
    return QString::number(value, 'f', 2) + QStringLiteral("手");
}

QDate parseIsoDay(const QString &text)
{
    if (text.size() < 10)
        return {};
    const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!day.isValid() || text.size() == 10)
        return day;
    // Text after the day is accepted only when a space or a T sets it off; another character there
    // makes the whole text invalid.
    const QChar separator = text.at(10);
    if (separator != QLatin1Char(' ') && separator != QLatin1Char('T'))
        return {};
    // The time part must read as one too, with or without seconds.
    const QString time = text.mid(11).section(QLatin1Char('.'), 0, 0).left(8);
    // left(5) also lets a time with an offset through: 15:00+08:00 fails the first pattern and
    // passes as 15:00.
    const bool timeOk = QTime::fromString(time, QStringLiteral("HH:mm:ss")).isValid()
                        || QTime::fromString(time.left(5), QStringLiteral("HH:mm")).isValid();
    return timeOk ? day : QDate();
}

QString formatKlineDate(const QString &day)
{
    const QString text = day.trimmed();
    if (text.size() >= 10 && text.contains(QLatin1Char('-'))) {
        const QDate date = parseIsoDay(text);
        if (date.isValid())
            return date.toString(QStringLiteral("MM-dd"));
    }
    if (isEightDigitDay(text))
        return text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
    return text;
}

QString formatKlineTooltipDate(const QString &day)
{
    const QString text = day.trimmed();
    if (text.size() >= 10 && text.contains(QLatin1Char('-'))) {
        const QDate date = parseIsoDay(text);
        if (date.isValid())
            return date.toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (isEightDigitDay(text))
        return text.left(4) + QLatin1Char('-') + text.mid(4, 2) + QLatin1Char('-') + text.mid(6, 2);
    return text;
}

QString formatMaLegend(const QString &name, std::optional<double> value)
{
    return name + QLatin1Char(':') + (value && std::isfinite(*value) ? formatPrice(*value) : kMissing);
}

QStringList timeTooltipLines(const TimeTrendPoint &point)
{
    // A missing average, 0 or NaN, falls back to the price, as the average line does in the
    // painter.
    const double average = point.avgPrice > 0 ? point.avgPrice : point.price;
    return {point.label, QStringLiteral("价 ") + formatPrice(point.price), QStringLiteral("均 ") + formatPrice(average),
            QStringLiteral("量 ") + formatTimeVolume(point.volume)};
}

} // namespace tvr::stock_chart
