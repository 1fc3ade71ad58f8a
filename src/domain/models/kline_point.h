#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One K-line bar.
struct KlinePoint
{
    QString day;
    double open = 0;
    double close = 0;
    double low = 0;
    double high = 0;
    double volume = 0;

    // A list is read by position, anything else as a map (a non-map as an empty one).
    static KlinePoint fromValue(const Json &value);
    static KlinePoint fromMap(const Json &map);
    // Positions: day, open, high, low, close, volume (high before low).
    static KlinePoint fromList(const Json &list);

    bool operator==(const KlinePoint &) const = default;
};

} // namespace tvr
