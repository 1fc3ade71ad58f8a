/*
 * Builds the display texts of one candle's tooltip in a single pass. The change, its rate, the
 * sign and the direction all derive from one reference price, so they agree with each other.
 */
#include "views_models/market/kline_tooltip_content.h"

#include "views_models/market/stock_chart_format.h"

#include <cmath>

namespace tvr {

KlineTooltipContent KlineTooltipContent::from(const KlinePoint &point, std::optional<double> previousClose)
{
    using namespace stock_chart;
    // With a previous close of 10 and a close of 10.5, the change is 0.5 and the rate 5, shown as
    // "+5.00%". A missing or non-positive previous close falls back to the open.
    const double reference = previousClose && *previousClose > 0 ? *previousClose : point.open;
    const double change = point.close - reference;
    // A reference of 0 or below gives rate 0 instead of a division by zero.
    const double rate = reference > 0 ? change / reference * 100 : 0;
    // Only the plus is added by hand; a negative number brings its own minus.
    const QString sign = change > 0 ? QStringLiteral("+") : QString();

    KlineTooltipContent content;
    content.date = formatKlineTooltipDate(point.day);
    content.accessibleName = QStringLiteral("K线数据 ") + content.date;
    content.open = formatPrice(point.open);
    content.high = formatPrice(point.high);
    content.low = formatPrice(point.low);
    content.close = formatPrice(point.close);
    content.change = sign + formatPrice(change);
    content.changeRate = std::isfinite(rate) ? sign + QString::number(rate, 'f', 2) + QLatin1Char('%') : QStringLiteral("--");
    content.volume = formatCompactVolume(point.volume);
    content.direction = change > 0 ? 1 : (change < 0 ? -1 : 0);
    return content;
}

} // namespace tvr
