#pragma once

#include <QObject>

namespace tvr {

// The window metrics that the scaling follows.
struct ScreenMetrics
{
    qreal width = 0;
    qreal height = 0;
    qreal devicePixelRatio = 1;
    // The platform's text scale factor; 0 means none was given (no scaling).
    qreal textScaleFactor = 0;

    bool isPortrait() const { return height >= width; }
};

// Font sizes and spacings scaled against the 375 x 812 design by the window
// width. Widths and heights are never scaled. The process-wide instance holds
// the current window metrics; until it has a width above 0 nothing scales.
class TvrScreenUtil : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qreal screenWidth READ screenWidth WRITE setScreenWidth NOTIFY metricsChanged)
    Q_PROPERTY(qreal textScaleFactor READ textScaleFactor WRITE setTextScaleFactor NOTIFY metricsChanged)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY metricsChanged)
    Q_PROPERTY(qreal fontScale READ fontScale NOTIFY metricsChanged)
    Q_PROPERTY(qreal spacingScale READ spacingScale NOTIFY metricsChanged)
    Q_PROPERTY(bool initialized READ isInitialized NOTIFY metricsChanged)

public:
    static constexpr qreal kDesignWidth = 375;
    static constexpr qreal kDesignHeight = 812;
    static constexpr qreal kMinTextScale = 1.0;
    static constexpr qreal kMaxTextScale = 1.2;

    static TvrScreenUtil &instance();

    static qreal fontScaleForWidth(qreal width);
    static qreal spacingScaleForWidth(qreal width);
    static qreal resolveSpacing(qreal value, qreal width) { return value * spacingScaleForWidth(width); }
    static qreal resolveFontSize(qreal value, qreal width) { return value * fontScaleForWidth(width); }
    // The platform text scale is held within 1.0 ... 1.2 so layouts stay intact.
    static qreal clampTextScale(qreal factor);
    static bool shouldRebuildForMetrics(const ScreenMetrics &before, const ScreenMetrics &after);

    // Scaled by the current window width once metrics are known; unchanged before.
    Q_INVOKABLE qreal fontValue(qreal value) const;
    Q_INVOKABLE qreal spacingValue(qreal value) const;

    bool isInitialized() const { return m_metrics.width > 0; }
    qreal screenWidth() const { return m_metrics.width; }
    qreal textScaleFactor() const { return m_metrics.textScaleFactor; }
    qreal textScale() const { return clampTextScale(m_metrics.textScaleFactor); }
    qreal fontScale() const { return isInitialized() ? fontScaleForWidth(m_metrics.width) : 1.0; }
    qreal spacingScale() const { return isInitialized() ? spacingScaleForWidth(m_metrics.width) : 1.0; }
    const ScreenMetrics &metrics() const { return m_metrics; }

    void setMetrics(const ScreenMetrics &metrics);
    void setScreenWidth(qreal width);
    void setTextScaleFactor(qreal factor);

signals:
    void metricsChanged();

private:
    explicit TvrScreenUtil(QObject *parent = nullptr);
    ScreenMetrics m_metrics;
};

} // namespace tvr
