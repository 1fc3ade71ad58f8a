#pragma once

#include "design/tvr_palette.h"

#include <QColor>
#include <QString>

namespace tvr {

// The value as its two decimals read, so that text, sign and colour agree:
// -0.004 is 0 (never -0), not a number is 0, an infinity stays.
double roundedToCents(double value);
// "+1.23%", "-0.50%", "0.00%": two decimals, a plus only above 0. A rate that
// rounds to zero reads "0.00%", without a sign.
QString formatMarketRate(double rate);
// "-" for 0 and below; otherwise two decimals with "," between thousands.
QString formatMarketPrice(double price);
// 1 rise, 0 no change (or not a number), -1 fall, as the rate reads at two
// decimals: a change that rounds to zero is flat.
int marketChangeDirection(double rate);
// The change's text colour; no change in the secondary text colour.
QColor marketChangeColor(const TvrPalette &palette, double rate);

} // namespace tvr
