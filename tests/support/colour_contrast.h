#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

// Legibility checks of drawn colours: the contrast ratio of the web's
// accessibility guidelines (4.5 for body text), with translucent fills laid
// over what lies beneath them first.
namespace tvr::test {

inline QColor over(const QColor &top, const QColor &base)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + base.redF() * (1 - a), top.greenF() * a + base.greenF() * (1 - a),
                            top.blueF() * a + base.blueF() * (1 - a));
}

inline qreal relativeLuminance(const QColor &c)
{
    const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

inline qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = relativeLuminance(a);
    const qreal lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The contrast of a colour, translucent or not, laid over an opaque backdrop.
inline qreal contrastOver(const QColor &colour, const QColor &backdrop)
{
    const QColor ground(backdrop.red(), backdrop.green(), backdrop.blue());
    return contrastRatio(over(colour, ground), ground);
}

} // namespace tvr::test
