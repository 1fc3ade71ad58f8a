#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One minute of the intraday series.
struct TimeTrendPoint
{
    QString label;   // HH:MM for display
    QString rawTime; // as received
    double price = 0;
    double avgPrice = 0;
    double change = 0;
    double changePercent = 0; // in percent
    double volume = 0;

    static TimeTrendPoint fromMap(const Json &map, const Json &time);
    // Positions: time, price, average price, volume, change, change percent.
    static TimeTrendPoint fromNode(const Json &node);

    // "0930" and "09:30" give "09:30"; anything not four digits long stays as it is.
    static QString formatTime(const QString &text);
    // Values of at most 1 in magnitude are fractions and become percent.
    static double normalizeChangePercent(const Json *value);

    bool operator==(const TimeTrendPoint &) const = default;
};

} // namespace tvr
