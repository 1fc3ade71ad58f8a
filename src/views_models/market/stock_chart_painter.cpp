/*
 * Paints one chart frame from a snapshot of its inputs. fromState copies the chart state's values
 * and shares its prepared data; paint then builds a Frame that fixes the layout once and draws
 * into it. The frame lays down the grid, then the time or K-line content with its labels and
 * crosshair, and the empty text last, so the order of calls is the stacking order. The painter
 * keeps nothing from one paint to the next: shouldRepaint compares two snapshots to tell whether
 * drawing again is needed. Positions and ranges come from the geometry functions, so that painting
 * and pointer lookup agree.
 */
#include "views_models/market/stock_chart_painter.h"

#include "design/chart_colors.h"
#include "views_models/market/stock_chart_format.h"
#include "views_models/market/stock_chart_state.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <limits>
#include <optional>

namespace tvr {

using namespace stock_chart;

namespace {

constexpr double kExtremaEpsilon = 0.000001;

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

bool samePosition(const std::optional<QPointF> &a, const std::optional<QPointF> &b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

// NaN is a regular value here, for a first visible index that follows the newest candle; plain ==
// would make two such snapshots differ and repaint without need.
bool sameDouble(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// One paint pass: the inputs, the canvas and the layout it draws into.
class Frame
{
public:
    // Keeps a reference to the inputs and the bare painter pointer, so a frame must not outlive
    // the paint call that makes it. in.data is dereferenced at once in K-line mode; the
    // StockChartPainter constructor sees to it that it isn't null. The K-line layout depends on
    // the visible candles, the time layout on the size alone.
    Frame(const StockChartPainter::Inputs &in, QPainter *p, QSizeF size)
        : in(in)
        , p(p)
        , size(size)
        , layout(in.mode == StockChartMode::Kline
                     ? resolveKlineLayout(size, in.data->klinePoints, in.candleWidth, in.firstVisibleIndex)
                     : ChartLayout(size, in.mode))
        , rise(QColor::fromRgba(StockChartPainter::kRise))
        , fall(in.palette.success)
        , series(StockChartPainter::seriesColours(in.palette))
    {
    }

    void paint()
    {
        drawGrid();
        if (in.mode == StockChartMode::Time)
            paintTimeChart();
        else
            paintKlineChart();
        if (!in.emptyText.isEmpty())
            drawEmptyState();
    }

private:
    const StockChartPainter::Inputs &in;
    QPainter *p;
    QSizeF size;
    ChartLayout layout;
    QColor rise;
    QColor fall;
    StockChartPainter::SeriesColours series;

    const QRectF &price() const { return layout.priceRect; }
    const QRectF &volume() const { return layout.volumeRect; }

    // topLeft is the top of the line box, not the baseline. With a line of 11, an ascent of 12 and
    // a descent of 3 the glyphs overhang by 2 above and below, and the baseline lies 10 below the
    // top. Returns the advance, which the MA legend uses to place its next entry. The painter's
    // font and pen stay changed afterwards.
    double drawText(const QString &text, QPointF topLeft, const QColor &color, double nominalSize, int weight = 500)
    {
        const QFont font = chartFont(nominalSize, weight);
        const QFontMetricsF &metrics = chartFontMetrics(nominalSize, weight);
        const double lineHeight = chartLineHeight(nominalSize);
        const double baseline =
            topLeft.y() + (lineHeight - (metrics.ascent() + metrics.descent())) / 2 + metrics.ascent();
        p->setFont(font);
        p->setPen(color);
        p->drawText(QPointF(topLeft.x(), baseline), text);
        return metrics.horizontalAdvance(text);
    }

    void strokeLine(QPointF a, QPointF b, const QColor &color, double width)
    {
        p->setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        p->drawLine(a, b);
    }

    void drawDashedLine(QPointF from, QPointF to, const QColor &color, double opacity = 0.62)
    {
        const QPointF delta = to - from;
        const double length = std::hypot(delta.x(), delta.y());
        // A zero length would divide by 0 below, and an infinite one would never end the loop.
        if (length <= 0 || !std::isfinite(length))
            return;
        const QPointF unit = delta / length;
        p->setPen(QPen(withOpacity(color, opacity), 1, Qt::SolidLine, Qt::FlatCap));
        // Dashes of 4 with gaps of 4, the last one cut at the end: a length of 10 gives 0-4 and
        // 8-10.
        for (double d = 0; d < length; d += 8)
            p->drawLine(from + unit * d, from + unit * std::min(d + 4, length));
    }

    void drawGrid()
    {
        // Two or four intervals make three or five lines, matching the three labels of the time
        // axis and the five of the K-line axis.
        const int rows = in.mode == StockChartMode::Time ? 2 : 4;
        // Whole pixels: antialiased, a line between two rows of pixels pales to half its colour.
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(QPen(chartGridColor(in.palette), 1));
        for (int k = 0; k <= rows; ++k) {
            const double y = price().top() + k * price().height() / rows;
            p->drawLine(QPointF(price().left(), y), QPointF(price().right(), y));
        }
        for (int k = 0; k <= 2; ++k) {
            const double x = price().left() + k * price().width() / 2;
            p->drawLine(QPointF(x, price().top()), QPointF(x, volume().bottom()));
        }
        p->drawLine(volume().topLeft(), volume().topRight());
        p->restore();
    }

    void drawVolumeBar(const QColor &color, const ChartRange &range, double value, double barWidth, double x)
    {
        if (!std::isfinite(value) || value <= 0)
            return;
        const double y = range.mapY(volume(), value);
        if (!std::isfinite(y))
            return;
        const double left = std::max(volume().left(), x - barWidth / 2);
        const double right = std::min(volume().right(), x + barWidth / 2);
        if (right > left)
            p->fillRect(QRectF(left, y, right - left, volume().bottom() - y), color);
    }

    // The K-line axis sits left of the plot, each label centred on its grid line.
    void drawPriceAxis(const ChartRange &range, int count)
    {
        const QStringList labels = axisLabels(range, count);
        for (int k = 0; k < labels.size(); ++k) {
            const double width = measureText(labels.at(k), 10);
            // count must be at least 2. The 6 lifts the text by about half its line, which brings
            // its middle near the grid line.
            const double top = price().top() + k * price().height() / (count - 1) - 6;
            const double x = price().left() - width - 4;
            // std::clamp needs its bounds in order, so a label wider than the canvas is put at 0
            // without it.
            drawText(labels.at(k), QPointF(width > size.width() ? 0 : std::clamp(x, 0.0, size.width() - width), top),
                     in.palette.textSecondary, 10);
        }
    }

    // Where drawText puts the glyphs of a text.
    static QRectF textBox(const QString &text, QPointF topLeft, double nominalSize, int weight = 500)
    {
        const QFontMetricsF &metrics = chartFontMetrics(nominalSize, weight);
        const double height = metrics.ascent() + metrics.descent();
        return QRectF(topLeft.x(), topLeft.y() + (chartLineHeight(nominalSize) - height) / 2,
                      metrics.horizontalAdvance(text), height);
    }

    // The time chart's labels lie at the plot's left (prices) and right
    // (percentages) edge, beside their grid line, never across it: inside the
    // plot where the day's lines leave that free, else on the line's other
    // side where there is room for it (the volume caption and the volume
    // plot keep theirs). Where the lines cross the label at its edge, it
    // moves along its grid line toward the middle line, as far as its half
    // of the plot goes, to the first place they leave free; only where there
    // is none, a plate of the surface keeps it clear of them at its edge.
    void drawTimeAxisLabel(int row, const QString &text, bool atRight, const QList<QPolygonF> &lines,
                           const QRectF &caption)
    {
        // With the previous close in the middle row, the top row stands for a gain and the bottom
        // row for a loss.
        const QColor color = row == 0 ? series.riseText : (row == 2 ? series.fallText : in.palette.textSecondary);
        const double width = measureText(text, 10);
        const double x = atRight ? price().right() - 4 - width : price().left() + 4;
        const QList<QRectF> boxes = timeAxisLabelBoxes(price(), row, x, width);
        // Outside the plot a place still counts if it stays below the canvas top, ends above the
        // volume plot and keeps off the volume caption.
        const auto fits = [&](const QRectF &candidate) {
            return price().contains(candidate)
                   || (candidate.top() >= layout.bounds.top() && candidate.bottom() < volume().top()
                       && !candidate.intersects(caption));
        };
        const auto clear = [&](const QRectF &candidate) {
            return std::none_of(lines.begin(), lines.end(),
                                [&](const QPolygonF &line) { return polylineCrossesBox(line, candidate); });
        };
        // Two pixels of air on either side of the middle line.
        const double travel = price().width() / 2 - 4 - width - 2;
        std::optional<QRectF> box;
        // Shift 0 is tried even when travel is negative. In a plot 400 wide a label 30 wide may
        // move up to 164, in steps of 4.
        for (double shift = 0; !box && shift <= std::max(0.0, travel); shift += 4) {
            // Both sides of the grid line are tried at one shift before the label moves on, so a
            // free place across the line at the edge wins over a shifted one inside.
            for (const QRectF &candidate : boxes) {
                const QRectF moved = candidate.translated(atRight ? -shift : shift, 0);
                if (fits(moved) && clear(moved)) {
                    box = moved;
                    break;
                }
            }
        }
        if (!box) {
            // The first place is inside the plot, which always has room.
            box = boxes.first();
            // The plate reaches 2 past the text at either end. The lines are drawn before the
            // labels, so it covers them.
            p->setPen(Qt::NoPen);
            p->setBrush(in.palette.surface);
            p->drawRoundedRect(box->adjusted(-2, 0, 2, 0), 2, 2);
            p->setBrush(Qt::NoBrush);
        }
        const QFontMetricsF &metrics = chartFontMetrics(10);
        // Undoes the centring in drawText, which takes the top of the line box while the box found
        // here holds the glyphs: with a line of 11 and glyphs 15 high the text is handed over 2
        // lower than the box.
        const double lineTop = box->top() - (chartLineHeight(10) - (metrics.ascent() + metrics.descent())) / 2;
        drawText(text, QPointF(box->left(), lineTop), color, 10);
    }

    QPointF volumeHeaderAt() const { return QPointF(price().left(), layout.volumeLabelY + 3); }

    void drawVolumeHeader(const QString &text)
    {
        // paintTimeChart measures this same prefix, size and weight for the caption box that the
        // axis labels avoid; change them in both places.
        drawText(QStringLiteral("成交量 ") + text, volumeHeaderAt(), in.palette.textSecondary, 10, 600);
    }

    void drawXAxisLabels(const QString &first, const QString &middle, const QString &last)
    {
        const QColor color = in.palette.textSecondary;
        drawText(first, QPointF(price().left(), layout.axisLabelY), color, 10);
        drawText(middle, QPointF(price().center().x() - measureText(middle, 10) / 2, layout.axisLabelY), color, 10);
        drawText(last, QPointF(price().right() - measureText(last, 10), layout.axisLabelY), color, 10);
    }

    // The vertical line runs through both plots, the horizontal one through the price plot alone.
    // A point whose value maps to no finite place gets no crosshair.
    void drawCrosshair(QPointF at)
    {
        if (!std::isfinite(at.x()) || !std::isfinite(at.y()))
            return;
        drawDashedLine(QPointF(at.x(), price().top()), QPointF(at.x(), volume().bottom()), in.palette.textBody);
        drawDashedLine(QPointF(price().left(), at.y()), QPointF(price().right(), at.y()), in.palette.textBody);
        p->setPen(Qt::NoPen);
        p->setBrush(withOpacity(in.palette.textBody, 0.58));
        p->drawEllipse(at, 3, 3);
        p->setBrush(Qt::NoBrush);
    }

    bool hoverInside() const
    {
        // A true result also means that hoverPosition holds a value, which drawTooltip
        // dereferences without a check.
        return in.hoverPosition && layout.bounds.contains(*in.hoverPosition);
    }

    void drawTooltip(const QStringList &lines)
    {
        const double width = 94;
        const double height = lines.size() * 17 + 10;
        // The box goes to the side away from the pointer, to keep it off the point being read.
        const double left = in.hoverPosition->x() >= price().center().x() ? price().left() + 8
                                                                           : price().right() - 8 - width;
        const QRectF box(left, price().top() + 8, width, height);
        p->setPen(QPen(in.palette.border, 0));
        p->setBrush(withOpacity(in.palette.surface, 0.94));
        p->drawRoundedRect(box, 6, 6);
        p->setBrush(Qt::NoBrush);
        for (int k = 0; k < lines.size(); ++k) {
            const QPointF at(box.left() + 8, price().top() + 15 + k * 17);
            if (k == 0)
                drawText(lines.at(k), at, in.palette.textBody, 10, 700);
            else
                drawText(lines.at(k), at, in.palette.textSecondary, 10);
        }
    }

    void paintTimeChart()
    {
        const QList<TimeTrendPoint> &points = in.data->timePoints;
        if (!in.showTimePoints || points.isEmpty())
            return;
        double high = -std::numeric_limits<double>::infinity();
        double low = std::numeric_limits<double>::infinity();
        double maxVolume = 0;
        double volumeSum = 0;
        for (const TimeTrendPoint &point : points) {
            high = std::max(high, point.price);
            low = std::min(low, point.price);
            // One NaN would turn the whole sum into NaN, so volumes that aren't finite are left
            // out.
            if (std::isfinite(point.volume)) {
                maxVolume = std::max(maxVolume, point.volume);
                volumeSum += point.volume;
            }
        }
        const double previousClose = in.previousClose;
        const ChartRange range = ChartRange::fromCenteredTimeValues(high, low, previousClose);
        const ChartRange volumeRange = ChartRange::fromZeroTo(maxVolume);
        // A bar takes 72% of its minute's slot but at least one pixel; a plot 484 wide gives 2 per
        // slot and bars of 1.44.
        const double barWidth = std::max(1.0, price().width() / kTimeSlots * 0.72);
        QPainterPath pricePath;
        QPainterPath averagePath;
        // The same points again as polygons: the paths are stroked, the polygons let
        // drawTimeAxisLabel find places free of both lines.
        QPolygonF priceLine;
        QPolygonF averageLine;
        for (int i = 0; i < points.size(); ++i) {
            const TimeTrendPoint &point = points.at(i);
            // The list index is the fallback slot for a label that isn't a trading minute; the
            // hover code below passes the same index and so lands on the same x.
            const double x = timeX(price(), timeSlotIndex(point.label, i));
            const QPointF pricePoint(x, range.mapY(price(), point.price));
            const QPointF averagePoint(x, range.mapY(price(), point.avgPrice > 0 ? point.avgPrice : point.price));
            priceLine.append(pricePoint);
            averageLine.append(averagePoint);
            if (i == 0) {
                pricePath.moveTo(pricePoint);
                averagePath.moveTo(averagePoint);
            } else {
                pricePath.lineTo(pricePoint);
                averagePath.lineTo(averagePoint);
            }
            // A bar is coloured against the minute before, the first against the previous close:
            // 10.02 after 10.00 is a rise. An unchanged price or no usable reference keeps the
            // highlight colour.
            const double reference = i > 0 && points.at(i - 1).price > 0 ? points.at(i - 1).price : previousClose;
            QColor color = in.palette.highlight;
            if (reference > 0 && std::isfinite(point.price)) {
                if (point.price > reference)
                    color = rise;
                else if (point.price < reference)
                    color = fall;
            }
            drawVolumeBar(color, volumeRange, point.volume, barWidth, x);
        }
        // A NaN close fails this test too, so without a usable close neither the dashed line nor
        // the percent labels below appear.
        if (previousClose > 0) {
            const double y = range.mapY(price(), previousClose);
            drawDashedLine(QPointF(price().left(), y), QPointF(price().right(), y), series.previousClose, 1);
        }
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(series.averageLine, 1.2));
        p->drawPath(averagePath);
        p->setPen(QPen(in.palette.highlight, 1.1));
        p->drawPath(pricePath);

        const QList<QPolygonF> lines{priceLine, averageLine};
        const QString volumeText = formatTimeVolume(volumeSum);
        // Measured before the header is drawn, since the axis labels have to know the space it
        // will take.
        const QRectF caption = textBox(QStringLiteral("成交量 ") + volumeText, volumeHeaderAt(), 10, 600);
        const QStringList prices = axisLabels(range, 3);
        for (int k = 0; k < prices.size(); ++k)
            drawTimeAxisLabel(k, prices.at(k), false, lines, caption);
        if (previousClose > 0) {
            const QStringList percents = percentAxisLabels(range, previousClose);
            for (int k = 0; k < percents.size(); ++k)
                drawTimeAxisLabel(k, percents.at(k), true, lines, caption);
        }
        drawVolumeHeader(volumeText);
        drawXAxisLabels(QStringLiteral("09:30"), QStringLiteral("11:30/13:00"), QStringLiteral("15:00"));

        if (hoverInside()) {
            const int index = nearestTimePointIndex(points, price(), in.hoverPosition->x());
            const TimeTrendPoint &point = points.at(index);
            drawCrosshair(QPointF(timeX(price(), timeSlotIndex(point.label, index)), range.mapY(price(), point.price)));
            drawTooltip(timeTooltipLines(point));
        }
    }

    void drawCandle(const ChartRange &range, const KlinePoint &point, double x)
    {
        // An unchanged candle counts as a rise, and its volume bar follows the same rule.
        const QColor color = point.close >= point.open ? rise : fall;
        strokeLine(QPointF(x, range.mapY(price(), point.high)), QPointF(x, range.mapY(price(), point.low)), color, 1);
        const double half = std::max(1.5, 0.32 * in.candleWidth);
        const double yOpen = range.mapY(price(), point.open);
        const double yClose = range.mapY(price(), point.close);
        const double top = std::min(yOpen, yClose);
        // With open equal to close the body would have no height; it gets at least one pixel.
        const double bottom = std::max({yOpen, yClose, top + 1});
        p->setPen(Qt::NoPen);
        p->setBrush(color);
        p->drawRoundedRect(QRectF(x - half, top, half * 2, bottom - top), 1, 1);
        p->setBrush(Qt::NoBrush);
    }

    void drawMaLine(const ChartRange &range, const QList<VisibleKlinePoint> &visible,
                    const StockChartData::Averages &averages, const QColor &color)
    {
        QPainterPath path;
        bool started = false;
        const int n = int(visible.size());
        for (const VisibleKlinePoint &v : visible) {
            // value() gives an empty optional for an index outside the averages, so a list shorter
            // than the candles ends the line instead of failing.
            const std::optional<double> value = averages.value(v.index);
            // Candles without an average are passed over, and the path joins their neighbours
            // directly.
            if (!value || !std::isfinite(*value))
                continue;
            const QPointF at(klineX(price(), n, v.slot, in.candleWidth), range.mapY(price(), *value));
            if (started) {
                path.lineTo(at);
            } else {
                path.moveTo(at);
                started = true;
            }
        }
        if (!started)
            return;
        p->setBrush(Qt::NoBrush);
        p->setPen(QPen(color, 1.1));
        p->drawPath(path);
    }

    void drawMaLegend(int index)
    {
        const struct
        {
            const char *name;
            const StockChartData::Averages &values;
            QColor color;
        } entries[] = {{"MA5", in.data->ma5, series.ma5},
                       {"MA10", in.data->ma10, series.ma10},
                       {"MA30", in.data->ma30, series.ma30}};
        double x = price().left() + 4;
        for (const auto &entry : entries) {
            const QString text = formatMaLegend(QLatin1String(entry.name), entry.values.value(index));
            const double width = measureText(text, 10, 600);
            // The first entry that doesn't fit ends the legend, so a narrow plot loses the longer
            // averages first.
            if (x + width > price().right())
                return;
            x += drawText(text, QPointF(x, price().top() + kMaLegendInset), entry.color, 10, 600)
                 + 10;
        }
    }

    void drawExtremaLabel(bool high, const QString &text, double x, double y)
    {
        const QSizeF textSize(measureText(text, 10, 700), chartLineHeight(10));
        // maLegendBottom is the reserved top, so the label of a high near the plot's top goes
        // below its leader instead of into the legend.
        const ExtremaLabelPlacement placement =
            placeExtremaLabel(price(), QPointF(x, y), textSize, high, maLegendBottom(price()));
        strokeLine(placement.leader.p1(), placement.leader.p2(), withOpacity(in.palette.textBody, 0.52), 1);
        drawText(text, placement.text.topLeft(), in.palette.textBody, 10, 700);
    }

    void drawHighLowLabels(const ChartRange &range, const QList<VisibleKlinePoint> &visible)
    {
        // visible must not be empty. The strict comparisons keep the leftmost candle when several
        // share the extreme.
        int highest = 0;
        int lowest = 0;
        for (int i = 1; i < visible.size(); ++i) {
            if (visible.at(i).point.high > visible.at(highest).point.high)
                highest = i;
            if (visible.at(i).point.low < visible.at(lowest).point.low)
                lowest = i;
        }
        const int n = int(visible.size());
        const KlinePoint &top = visible.at(highest).point;
        const KlinePoint &bottom = visible.at(lowest).point;
        drawExtremaLabel(true, formatPrice(top.high), klineX(price(), n, visible.at(highest).slot, in.candleWidth),
                         range.mapY(price(), top.high));
        // One candle holding both extremes at one price needs just the high's label; a second
        // would repeat the number.
        if (highest == lowest && top.high - bottom.low < kExtremaEpsilon)
            return;
        drawExtremaLabel(false, formatPrice(bottom.low), klineX(price(), n, visible.at(lowest).slot, in.candleWidth),
                         range.mapY(price(), bottom.low));
    }

    void paintKlineChart()
    {
        const QList<KlinePoint> &points = in.data->klinePoints;
        if (points.isEmpty())
            return;
        const QList<VisibleKlinePoint> visible =
            visibleKline(points, price().width(), in.candleWidth, in.firstVisibleIndex);
        if (visible.isEmpty())
            return;
        // The range comes from the visible candles alone, so panning can rescale the price axis.
        // Averages don't widen it and can run outside the plot.
        const ChartRange range = klinePriceRange(visible);
        double maxVolume = 0;
        double volumeSum = 0;
        for (const VisibleKlinePoint &v : visible) {
            if (std::isfinite(v.point.volume)) {
                maxVolume = std::max(maxVolume, v.point.volume);
                volumeSum += v.point.volume;
            }
        }
        const ChartRange volumeRange = ChartRange::fromZeroTo(maxVolume);
        const int n = int(visible.size());

        p->save();
        // Cuts partly shown candles at the sides and averages beyond the range. The clip is
        // dropped before the axis labels, which lie left of the plot.
        p->setClipRect(price());
        for (const VisibleKlinePoint &v : visible)
            drawCandle(range, v.point, klineX(price(), n, v.slot, in.candleWidth));
        drawMaLine(range, visible, in.data->ma5, series.ma5);
        drawMaLine(range, visible, in.data->ma10, series.ma10);
        drawMaLine(range, visible, in.data->ma30, series.ma30);
        p->restore();

        p->save();
        p->setClipRect(volume());
        const double barWidth = std::max(1.0, 0.58 * in.candleWidth);
        for (const VisibleKlinePoint &v : visible) {
            // x is taken from the price plot; the volume plot has the same left edge and width, so
            // a bar stands under its candle.
            drawVolumeBar(v.point.close >= v.point.open ? rise : fall, volumeRange, v.point.volume, barWidth,
                          klineX(price(), n, v.slot, in.candleWidth));
        }
        p->restore();

        // The legend shows the averages at the last visible candle and doesn't follow the pointer.
        drawMaLegend(visible.last().index);
        drawHighLowLabels(range, visible);
        drawPriceAxis(range, 5);
        drawVolumeHeader(formatCompactVolume(volumeSum));
        drawXAxisLabels(formatKlineDate(visible.first().point.day), formatKlineDate(visible.at(n / 2).point.day),
                        formatKlineDate(visible.last().point.day));

        if (hoverInside()) {
            // visible isn't empty here, so the result is a valid position. The crosshair snaps to
            // the candle's centre and its close, not to the pointer.
            const int nearest = nearestVisibleKlinePoint(price(), visible, in.hoverPosition->x(), in.candleWidth);
            const VisibleKlinePoint &v = visible.at(nearest);
            drawCrosshair(QPointF(klineX(price(), n, v.slot, in.candleWidth), range.mapY(price(), v.point.close)));
        }
    }

    void drawEmptyState()
    {
        const double width = measureText(in.emptyText, 11, 600);
        const QPointF centre = price().center();
        drawText(in.emptyText, QPointF(centre.x() - width / 2, centre.y() - 6), in.palette.textSecondary, 11, 600);
    }
};

} // namespace

StockChartPainter::StockChartPainter(Inputs inputs)
    : m_inputs(std::move(inputs))
{
    // Frame reads data without a check, so missing data becomes an empty set of lists, which
    // leaves just the grid and the empty text to paint.
    if (!m_inputs.data)
        m_inputs.data = std::make_shared<const StockChartData>();
}

StockChartPainter::SeriesColours StockChartPainter::seriesColours(const TvrPalette &palette)
{
    // The braces fill SeriesColours by position, so both lists must keep the order of its fields.
    if (palette.isDark) {
        return {QColor::fromRgba(kRise), palette.success,       QColor(0xD7, 0x8B, 0x22), QColor::fromRgba(kRise),
                QColor(0xD4, 0x67, 0xB0), QColor(0xF0, 0x9E, 0x46), palette.alert};
    }
    return {QColor(0xB4, 0x50, 0x2E), QColor(0x15, 0x80, 0x3D), QColor(0x9A, 0x64, 0x12), QColor(0xB4, 0x50, 0x2E),
            QColor(0xA5, 0x3D, 0x83), QColor(0xC2, 0x41, 0x0C), palette.alert};
}

StockChartPainter StockChartPainter::fromState(const StockChartState &state, const TvrPalette &palette)
{
    Inputs inputs;
    inputs.mode = state.mode();
    inputs.palette = palette;
    inputs.data = state.sharedData();
    inputs.showTimePoints = !state.showSuspended();
    inputs.previousClose = state.effectivePreviousClose();
    inputs.candleWidth = state.candleWidth();
    inputs.firstVisibleIndex = state.firstVisibleIndex();
    inputs.hoverPosition = state.hoverPosition();
    inputs.emptyText = state.emptyText();
    return StockChartPainter(std::move(inputs));
}

void StockChartPainter::paint(QPainter *painter, QSizeF size) const
{
    // Written as not greater than 0 so that a NaN size is turned away as well.
    if (!painter || !(size.width() > 0) || !(size.height() > 0))
        return;
    // Gives the caller's painter back with its own pen, brush, font and hints, which the frame
    // changes freely.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    Frame(m_inputs, painter, size).paint();
    painter->restore();
}

bool StockChartPainter::shouldRepaint(const StockChartPainter &old) const
{
    const Inputs &a = m_inputs;
    const Inputs &b = old.m_inputs;
    // data is compared by pointer, not by content: this is cheap, but changed lists must come in a
    // new object to be seen. A new input needs its own term here, or a change to it won't ask for
    // a repaint.
    return a.mode != b.mode || !(a.palette == b.palette) || a.data != b.data || a.showTimePoints != b.showTimePoints
           || !sameDouble(a.previousClose, b.previousClose) || a.candleWidth != b.candleWidth
           || !sameDouble(a.firstVisibleIndex, b.firstVisibleIndex) || !samePosition(a.hoverPosition, b.hoverPosition)
           || a.emptyText != b.emptyText;
}

} // namespace tvr
