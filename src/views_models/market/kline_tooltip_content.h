#pragma once

#include "domain/models/kline_point.h"

#include <QObject>
#include <QString>

#include <optional>

namespace tvr {

// The texts of the K-line tooltip card for one candle, measured against the
// close before it (or the candle's own open for the oldest candle).
class KlineTooltipContent
{
    Q_GADGET
    Q_PROPERTY(QString date MEMBER date CONSTANT)
    Q_PROPERTY(QString accessibleName MEMBER accessibleName CONSTANT)
    Q_PROPERTY(QString open MEMBER open CONSTANT)
    Q_PROPERTY(QString high MEMBER high CONSTANT)
    Q_PROPERTY(QString low MEMBER low CONSTANT)
    Q_PROPERTY(QString close MEMBER close CONSTANT)
    Q_PROPERTY(QString change MEMBER change CONSTANT)
    Q_PROPERTY(QString changeRate MEMBER changeRate CONSTANT)
    Q_PROPERTY(QString volume MEMBER volume CONSTANT)
    Q_PROPERTY(int direction MEMBER direction CONSTANT)

public:
    QString date;
    QString accessibleName;
    QString open;
    QString high;
    QString low;
    QString close;
    QString change;
    QString changeRate;
    QString volume;
    // 1 rise, -1 fall, 0 unchanged or not a number: picks the change rows' colour.
    int direction = 0;

    static KlineTooltipContent from(const KlinePoint &point, std::optional<double> previousClose);

    bool operator==(const KlineTooltipContent &) const = default;
};

} // namespace tvr
