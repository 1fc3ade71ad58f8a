#pragma once

#include "domain/models/kline_point.h"
#include "domain/models/time_trend_series.h"

#include <QList>
#include <QMetaType>
#include <QObject>

namespace tvr {

// The data a market chart draws, handed through QML as one value. `revision`
// is its identity: the chart prepares its lists again (and returns to the
// newest candles) only when the revision changes, so a copy made by a QML
// rebinding or an unchanged snapshot refresh keeps pan, zoom and crosshair.
// The owner bumps the revision whenever it hands in new series or candles
// (a change of length alone also counts as new data).
class StockChartInput
{
    Q_GADGET
    Q_PROPERTY(qint64 revision MEMBER revision)
    Q_PROPERTY(int timePointCount READ timePointCount)
    Q_PROPERTY(int klinePointCount READ klinePointCount)

public:
    qint64 revision = 0;
    TimeTrendSeries series;
    QList<KlinePoint> klinePoints;

    int timePointCount() const { return int(series.points.size()); }
    int klinePointCount() const { return int(klinePoints.size()); }

    bool operator==(const StockChartInput &) const = default;
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::StockChartInput)
