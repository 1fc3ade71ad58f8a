#pragma once

#include "domain/models/kline_point.h"
#include "domain/models/time_trend_series.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// The chart's prepared lists, built once per input change and shared by every
// paint: time points with a usable price, valid candles oldest first and their
// moving averages (index-aligned with the candles).
struct StockChartData
{
    using Averages = QList<std::optional<double>>;

    QList<TimeTrendPoint> timePoints;
    QList<KlinePoint> klinePoints;
    Averages ma5;
    Averages ma10;
    Averages ma30;

    static StockChartData prepare(const TimeTrendSeries &series, const QList<KlinePoint> &klinePoints);

    // Open, close, low and high all finite and above 0.
    static bool isValidKlinePoint(const KlinePoint &point);
    // yyyyMMdd of a text that starts with four digits, an optional separator,
    // two digits, an optional separator and two digits; none otherwise.
    static std::optional<int> klineDaySortKey(const QString &day);
    // A strict weak order: keyed days by key, then the days without a key by text.
    static bool klineDayLess(const QString &a, const QString &b);
    static Averages movingAverages(const QList<KlinePoint> &points, int period);
};

} // namespace tvr
