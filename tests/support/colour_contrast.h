#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

namespace tvr::test {

// The contrast ratio (1 to 21) of a colour laid over an opaque backdrop, from
// their relative luminances; a translucent colour is blended first.
inline double contrastOver(const QColor &colour, const QColor &backdrop)
{
    const double a = colour.alphaF();
    const auto channel = [a](double over, double under) {
        const double c = a * over + (1 - a) * under;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    const auto luminance = [&](const QColor &top) {
        return 0.2126 * channel(top.redF(), backdrop.redF()) + 0.7152 * channel(top.greenF(), backdrop.greenF())
               + 0.0722 * channel(top.blueF(), backdrop.blueF());
    };
    const double upper = luminance(colour);
    const double lower = luminance(QColor(backdrop.red(), backdrop.green(), backdrop.blue()));
    return (std::max(upper, lower) + 0.05) / (std::min(upper, lower) + 0.05);
}

} // namespace tvr::test
