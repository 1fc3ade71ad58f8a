#pragma once

#include "views_models/market/kline_tooltip_content.h"
#include "views_models/market/stock_chart_input.h"
#include "views_models/market/stock_chart_painter.h"
#include "views_models/market/stock_chart_state.h"

#include <QPointF>
#include <QPointer>
#include <QQuickWindow>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tvr {

// The painted canvas of the market chart with its pointer handling: a long
// press (mouse held or finger) sets the crosshair, which follows the pointer
// while held; a horizontal drag pans the candles; the wheel zooms them and is
// then taken; a tap elsewhere in the window clears the crosshair. Pinch zoom
// comes from StockMarketChart.qml's PinchHandler through beginPinch/updatePinch.
class StockMarketChartItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // "time" (intraday) or "kline" (candles).
    Q_PROPERTY(QString mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(tvr::StockChartInput chartData READ chartData WRITE setChartData NOTIFY chartDataChanged)
    Q_PROPERTY(double previousClose READ previousClose WRITE setPreviousClose NOTIFY previousCloseChanged)
    Q_PROPERTY(bool suspended READ suspended WRITE setSuspended NOTIFY suspendedChanged)
    Q_PROPERTY(int longPressInterval READ longPressInterval WRITE setLongPressInterval NOTIFY
                   longPressIntervalChanged)

    Q_PROPERTY(bool showSuspended READ showSuspended NOTIFY viewChanged)
    Q_PROPERTY(double candleWidth READ candleWidth NOTIFY viewChanged)
    Q_PROPERTY(double firstVisibleIndex READ firstVisibleIndex NOTIFY viewChanged)
    Q_PROPERTY(bool crosshairActive READ crosshairActive NOTIFY viewChanged)
    Q_PROPERTY(QPointF crosshairPosition READ crosshairPosition NOTIFY viewChanged)
    Q_PROPERTY(bool klineTooltipVisible READ klineTooltipVisible NOTIFY viewChanged)
    Q_PROPERTY(bool klineTooltipAtLeft READ klineTooltipAtLeft NOTIFY viewChanged)
    Q_PROPERTY(tvr::KlineTooltipContent klineTooltip READ klineTooltip NOTIFY viewChanged)
    // The colours of rising and falling figures written over the chart (the
    // K-line card's change), as the painter writes its own labels.
    Q_PROPERTY(QColor riseTextColor READ riseTextColor NOTIFY themeChanged)
    Q_PROPERTY(QColor fallTextColor READ fallTextColor NOTIFY themeChanged)
    // How many times the canvas was painted; tests and the benchmark read it.
    Q_PROPERTY(int paintCount READ paintCount NOTIFY painted)

public:
    explicit StockMarketChartItem(QQuickItem *parent = nullptr);

    QString mode() const;
    void setMode(const QString &mode);
    StockChartInput chartData() const { return m_chartData; }
    void setChartData(const StockChartInput &data);
    double previousClose() const { return m_previousClose; }
    void setPreviousClose(double value);
    bool suspended() const { return m_suspended; }
    void setSuspended(bool suspended);
    int longPressInterval() const { return m_longPress.interval(); }
    void setLongPressInterval(int interval);

    bool showSuspended() const { return m_state.showSuspended(); }
    double candleWidth() const { return m_state.candleWidth(); }
    double firstVisibleIndex() const { return m_state.firstVisibleIndex(); }
    bool crosshairActive() const { return m_state.hoverPosition().has_value(); }
    QPointF crosshairPosition() const { return m_state.hoverPosition().value_or(QPointF()); }
    bool klineTooltipVisible() const { return m_tooltipVisible; }
    bool klineTooltipAtLeft() const { return m_tooltipAtLeft; }
    KlineTooltipContent klineTooltip() const { return m_tooltip; }
    int paintCount() const { return m_paintCount; }
    QColor riseTextColor() const;
    QColor fallTextColor() const;

    const StockChartState &state() const { return m_state; }

    Q_INVOKABLE void beginPinch(QPointF focal);
    Q_INVOKABLE void updatePinch(qreal scale, QPointF focal);
    Q_INVOKABLE void clearCrosshair();
    // Places the crosshair as a long press there would (previews, keyboard use).
    Q_INVOKABLE void pointAt(QPointF position);

    void paint(QPainter *painter) override;

signals:
    void modeChanged();
    void chartDataChanged();
    void previousCloseChanged();
    void suspendedChanged();
    void longPressIntervalChanged();
    void viewChanged();
    void themeChanged();
    void painted();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void classBegin() override;
    void componentComplete() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Press { None, Pending, LongPress, Drag };

    void applyInputs();
    // Re-derives the tooltip and repaints when the painter's inputs differ.
    void refresh();
    void onLongPress();
    // The one-finger press (pending, long press or pan) ends without a tap.
    void endPress();
    // Touch points down inside the chart.
    int touchPointsInside(const QTouchEvent &event) const;

    StockChartState m_state;
    StockChartMode m_mode = StockChartMode::Time;
    StockChartInput m_chartData;
    double m_previousClose = 0;
    bool m_suspended = false;
    // False between classBegin and componentComplete: QML sets the inputs one by one.
    bool m_complete = true;

    QTimer m_longPress;
    Press m_press = Press::None;
    QPointF m_pressPosition;
    QPointF m_lastPosition;

    std::optional<StockChartPainter> m_lastPainter;
    bool m_tooltipVisible = false;
    bool m_tooltipAtLeft = false;
    KlineTooltipContent m_tooltip;
    int m_paintCount = 0;
    QPointer<QQuickWindow> m_filteredWindow;
};

} // namespace tvr
