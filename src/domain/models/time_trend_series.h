#pragma once

#include "common/json.h"
#include "domain/models/time_trend_point.h"

#include <QList>
#include <QString>

namespace tvr {

// The intraday series of one trading day.
struct TimeTrendSeries
{
    double previousClose = 0;
    QList<TimeTrendPoint> points;
    QString tradeStatus;

    // A map, or JSON text of one, read by fromMap; anything else the empty series.
    static TimeTrendSeries fromResponse(Json value);
    // Reads "nodes" rows when there are any, else "data"/"list"/"items" maps
    // paired with "timeZ"/"times" by position.
    static TimeTrendSeries fromMap(const Json &map);

    // The given previous close unless the points clearly imply another one
    // (some servers send the opening price in its place).
    static double resolvePreviousClose(const QList<TimeTrendPoint> &points, double given);
    static double derivePreviousClose(const QList<TimeTrendPoint> &points);

    bool isSuspended() const;
    bool operator==(const TimeTrendSeries &) const = default;
};

} // namespace tvr
