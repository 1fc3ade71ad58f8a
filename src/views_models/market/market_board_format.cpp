/*
 * Formats prices and change rates and picks a direction and colour for a rate. Rate text,
 * direction and colour all pass through roundedToCents(), so a rate shown as zero is also flat and
 * neutral in colour.
 */
#include "views_models/market/market_board_format.h"

#include <cmath>

namespace tvr {

double roundedToCents(double value)
{
    if (std::isnan(value))
        return 0;
    if (!std::isfinite(value))
        return value;
    // Rounding goes through the same text conversion as the display, so the result is exactly the
    // number the reader sees.
    return QString::number(value, 'f', 2).toDouble() + 0.0; // + 0.0 turns -0 into 0
}

QString formatMarketRate(double rate)
{
    const double shown = roundedToCents(rate);
    const QString digits = QString::number(shown, 'f', 2);
    return (shown > 0 ? QStringLiteral("+") : QString()) + digits + QStringLiteral("%");
}

QString formatMarketPrice(double price)
{
    // Written as a negation so that not a number, which fails every comparison, also gives the
    // dash.
    if (!(price > 0) || !std::isfinite(price))
        return QStringLiteral("-");
    const QString fixed = QString::number(price, 'f', 2);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = fixed.left(dot);
    QString grouped;
    grouped.reserve(whole.size() + whole.size() / 3);
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: 1234567.8 has 7 whole
        // digits, so commas fall before i = 1 and i = 4, giving "1,234,567.80".
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.append(QLatin1Char(','));
        grouped.append(whole.at(i));
    }
    return grouped + fixed.mid(dot);
}

int marketChangeDirection(double rate)
{
    const double shown = roundedToCents(rate);
    if (shown == 0)
        return 0;
    return shown > 0 ? 1 : -1;
}

QColor marketChangeColor(const TvrPalette &palette, double rate)
{
    switch (marketChangeDirection(rate)) {
    case 1:
        return palette.accentText;
    case -1:
        return palette.successText;
    // Direction 0, which includes a rate that is not a number.
    default:
        return palette.textSecondary;
    }
}

} // namespace tvr
