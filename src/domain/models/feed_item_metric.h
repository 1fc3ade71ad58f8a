#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// One figure shown on a feed card; `value` is kept exactly as sent.
struct FeedItemMetric
{
    QString key;
    QString label;
    Json value;
    QString displayValue;

    // Accepts an object or JSON text of one; anything else gives an empty metric.
    static FeedItemMetric fromJson(const Json &entry);

    bool operator==(const FeedItemMetric &) const = default;
};

} // namespace tvr
