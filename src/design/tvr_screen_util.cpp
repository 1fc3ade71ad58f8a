/*
 * Keeps the current window metrics and derives font and spacing scales from them. The static
 * functions are pure and take a width; fontValue() and spacingValue() apply the stored one. Every
 * setter ends in setMetrics(), which alone decides whether listeners are told.
 */
#include "design/tvr_screen_util.h"

#include <QtGlobal>

#include <algorithm>

#include <cmath>

namespace tvr {

TvrScreenUtil::TvrScreenUtil(QObject *parent)
    : QObject(parent)
{
}

TvrScreenUtil &TvrScreenUtil::instance()
{
    static TvrScreenUtil util;
    return util;
}

qreal TvrScreenUtil::fontScaleForWidth(qreal width)
{
    // Large phones read slightly bigger text, very small ones slightly smaller;
    // tablets and desktops are not scaled.
    constexpr qreal kLargePhoneBoost = 1.06;
    if (width >= 600)
        return 1.0;
    // Fades the boost out towards tablets: 1.06 just above 430, 1.03 at 515, 1.0 at 600.
    if (width > 430)
        return 1.0 + (kLargePhoneBoost - 1.0) * std::clamp((600.0 - width) / 170.0, 0.0, 1.0);
    // Grows with the width up to the cap: 400 gives about 1.026, and 430 is held at 1.06, where
    // the branch above takes over without a jump.
    if (width > 390)
        return std::clamp(width / 390.0, 1.0, kLargePhoneBoost);
    if (width >= kDesignWidth)
        return 1.0;
    return std::clamp(width / kDesignWidth, 0.95, 1.0);
}

qreal TvrScreenUtil::spacingScaleForWidth(qreal width)
{
    if (width >= kDesignWidth)
        return 1.0;
    return std::clamp(width / kDesignWidth, 0.9, 1.0);
}

qreal TvrScreenUtil::clampTextScale(qreal factor)
{
    // Written as !(factor > 0) so that NaN is caught along with zero and negatives.
    if (!(factor > 0) || !std::isfinite(factor))
        return kMinTextScale;
    return std::clamp(factor, kMinTextScale, kMaxTextScale);
}

bool TvrScreenUtil::shouldRebuildForMetrics(const ScreenMetrics &before, const ScreenMetrics &after)
{
    const auto scaler = [](qreal factor) { return factor > 0 ? factor : 1.0; };
    // qFuzzyCompare is relative and unsuited to zero, so both widths are shifted by 1.
    return !qFuzzyCompare(before.width + 1, after.width + 1)
        || before.isPortrait() != after.isPortrait()
        || !qFuzzyCompare(before.devicePixelRatio, after.devicePixelRatio)
        || !qFuzzyCompare(scaler(before.textScaleFactor), scaler(after.textScaleFactor));
}

qreal TvrScreenUtil::fontValue(qreal value) const
{
    return isInitialized() ? resolveFontSize(value, m_metrics.width) : value;
}

qreal TvrScreenUtil::spacingValue(qreal value) const
{
    return isInitialized() ? resolveSpacing(value, m_metrics.width) : value;
}

void TvrScreenUtil::setMetrics(const ScreenMetrics &metrics)
{
    const bool rebuild = shouldRebuildForMetrics(m_metrics, metrics);
    // Stored even when nobody is notified, and before the signal, so listeners read the new
    // values.
    m_metrics = metrics;
    if (rebuild)
        emit metricsChanged();
}

void TvrScreenUtil::setScreenWidth(qreal width)
{
    // Start from a copy so the other metrics survive.
    ScreenMetrics next = m_metrics;
    next.width = width;
    setMetrics(next);
}

void TvrScreenUtil::setTextScaleFactor(qreal factor)
{
    ScreenMetrics next = m_metrics;
    next.textScaleFactor = factor;
    setMetrics(next);
}

} // namespace tvr
