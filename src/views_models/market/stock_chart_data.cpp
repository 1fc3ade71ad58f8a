/*
 * Prepares raw chart series for drawing. prepare() drops points with unusable prices, sorts the
 * candles by day and only then computes the moving averages, because these depend on the order.
 * Each average list has one entry per kept candle, so an index means the same candle in all of
 * them.
 */
#include "views_models/market/stock_chart_data.h"

#include <algorithm>
#include <cmath>

namespace tvr {

namespace {

bool isPositive(double value)
{
    // The finite test is needed for infinity, which is greater than 0.
    return std::isfinite(value) && value > 0;
}

bool isAsciiDigit(QChar c)
{
    // QChar::isDigit() also accepts digits of other scripts; the sort key takes only 0 to 9.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Days with a key by key, then the days without one by their trimmed text: a
// strict weak order (comparing by key only when both have one is not, and
// std::sort may then run off the range).
bool dayLess(const std::optional<int> &keyA, const QString &textA, const std::optional<int> &keyB,
             const QString &textB)
{
    if (keyA && keyB)
        return *keyA < *keyB;
    // Exactly one of the two has a key here, and that one goes first.
    if (keyA.has_value() != keyB.has_value())
        return keyA.has_value();
    return textA < textB;
}

} // namespace

StockChartData StockChartData::prepare(const TimeTrendSeries &series, const QList<KlinePoint> &klinePoints)
{
    StockChartData data;
    for (const TimeTrendPoint &point : series.points) {
        if (isPositive(point.price))
            data.timePoints.append(point);
    }

    struct Keyed
    {
        std::optional<int> key;
        QString text;
        KlinePoint point;
    };
    // The key and trimmed text travel with each candle through the sort. The sort is stable, so
    // candles of the same day keep the order they arrived in.
    std::vector<Keyed> candles;
    candles.reserve(klinePoints.size());
    for (const KlinePoint &point : klinePoints) {
        if (isValidKlinePoint(point))
            candles.push_back({klineDaySortKey(point.day), point.day.trimmed(), point});
    }
    // Keys are computed once per candle, not per comparison.
    std::stable_sort(candles.begin(), candles.end(),
                     [](const Keyed &a, const Keyed &b) { return dayLess(a.key, a.text, b.key, b.text); });
    data.klinePoints.reserve(qsizetype(candles.size()));
    for (Keyed &candle : candles)
        data.klinePoints.append(std::move(candle.point));

    // A list shorter than the period yields only empty entries, still one per candle.
    data.ma5 = movingAverages(data.klinePoints, 5);
    data.ma10 = movingAverages(data.klinePoints, 10);
    data.ma30 = movingAverages(data.klinePoints, 30);
    return data;
}

bool StockChartData::isValidKlinePoint(const KlinePoint &point)
{
    return isPositive(point.open) && isPositive(point.close) && isPositive(point.low) && isPositive(point.high);
}

// Reads year, month and day as eight digits with at most one other character between the groups:
// "2025-03-09" and "20250309" both give 20250309. "2025-3-9" gives nothing, because the month
// needs two digits. Text after the day is ignored, and month and day are not checked against the
// calendar.
std::optional<int> StockChartData::klineDaySortKey(const QString &day)
{
    const QString text = day.trimmed();
    int pos = 0;
    QString digits;
    auto takeDigits = [&](int count) {
        for (int i = 0; i < count; ++i, ++pos) {
            if (pos >= text.size() || !isAsciiDigit(text.at(pos)))
                return false;
            digits.append(text.at(pos));
        }
        return true;
    };
    auto skipSeparator = [&] {
        if (pos < text.size() && !isAsciiDigit(text.at(pos)))
            ++pos;
    };
    if (!takeDigits(4))
        return std::nullopt;
    skipSeparator();
    if (!takeDigits(2))
        return std::nullopt;
    skipSeparator();
    if (!takeDigits(2))
        return std::nullopt;
    // Eight digits are at most 99999999, which fits an int.
    return digits.toInt();
}

// The same order as in prepare(), for two raw day texts; both keys are worked out on each call.
bool StockChartData::klineDayLess(const QString &a, const QString &b)
{
    return dayLess(klineDaySortKey(a), a.trimmed(), klineDaySortKey(b), b.trimmed());
}

// Keeps a running sum, so the cost does not grow with the period. Closes 1, 2, 3, 4 with period 3
// give two empty entries, then 6 / 3 = 2 and (10 - 1) / 3 = 3.
StockChartData::Averages StockChartData::movingAverages(const QList<KlinePoint> &points, int period)
{
    Averages averages;
    averages.reserve(points.size());
    double sum = 0;
    for (int i = 0; i < points.size(); ++i) {
        sum += points.at(i).close;
        // The close that has just left the window is taken out before the average is read.
        if (i >= period)
            sum -= points.at(i - period).close;
        if (period <= 0 || i + 1 < period)
            averages.append(std::nullopt);
        else
            averages.append(sum / period);
    }
    return averages;
}

} // namespace tvr
