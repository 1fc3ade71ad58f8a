/*
 * Draws prepared options as a pie, cartesian, heat map or radar chart, and finds the category or
 * slice under a point. superChartKind picks the branch, PreparedChartVisuals resolves palette,
 * slices and legend, and superChartPlaceholder tells when there is nothing to draw. paintLayers
 * asks it first, so the painting helpers may take non-empty data for granted. For cartesian charts
 * cartesianGeometry works out bars, lines and spans ahead of painting, and categoryAt reads the
 * same result. The chart and its hover overlay can be painted together or apart.
 */
#include "views_models/charts/super_chart_painter.h"

#include "design/chart_colors.h"
#include "views_models/charts/heat_map_chart_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tvr {

namespace {

// Share of a category's slot that its columns fill together; the rest is the gap to the next
// category.
constexpr double kColumnGroup = 0.72;
// Share of each column's part left free, applied only when several columns stand side by side.
constexpr double kColumnSpacing = 0.16;
constexpr double kBarRadius = 4;
// Bounds ticksOf, which stops after index 100, however small the interval is against the range.
constexpr int kMaxPaintedTicks = 100;
constexpr int kMaxSmoothRadarSpokes = 36;

QFont superChartFont(int weight = 400, int pixelSize = 10)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

// Multiplies instead of adding up, so rounding errors do not build up. The slack of a billionth of
// an interval lets the maximum in even if i * interval lands just above it: 0 to 1 by 0.25 gives
// 0, 0.25, 0.5, 0.75 and 1.
QList<double> ticksOf(const SuperChartYAxisSpec &spec)
{
    QList<double> ticks;
    // The negated comparisons turn away NaN as well as a zero interval or an empty range.
    if (!(spec.interval > 0) || !(spec.maximum > spec.minimum))
        return ticks;
    for (int i = 0; i <= kMaxPaintedTicks; ++i) {
        const double value = spec.minimum + i * spec.interval;
        if (value > spec.maximum + spec.interval * 1e-9)
            break;
        ticks << value;
    }
    return ticks;
}

// On an axis with text labels a value is an index into them, rounded to the nearest, and one off
// the list shows as a number. With the labels Low, Mid and High, 1.2 reads Mid and 5 reads 5.
QString axisLabel(const SuperChartYAxisSpec &spec, double value)
{
    if (!spec.labels.isEmpty()) {
        const double n = std::round(value);
        if (n >= 0 && n < double(spec.labels.size()))
            return spec.labels.at(qsizetype(n));
    }
    return formatAxisNumber(value);
}

// The widest tick label, at most 80, plus 8 of spacing: 50 gives 58. Wider labels are elided when
// painted.
double axisWidth(const SuperChartYAxisSpec &spec, const QFontMetricsF &metrics)
{
    double widest = 0;
    for (const double tick : ticksOf(spec))
        widest = std::max(widest, metrics.horizontalAdvance(axisLabel(spec, tick)));
    return std::min(widest, 80.0) + 8;
}

// Gives 0 at the axis minimum and 1 at its maximum, and goes beyond for values off the axis. On 20
// to 70, 45 gives 25 / 50 = 0.5. An axis without span gives 0 instead of dividing by zero.
double valueFraction(const SuperChartYAxisSpec &spec, double value)
{
    const double span = spec.maximum - spec.minimum;
    return span > 0 ? (value - spec.minimum) / span : 0;
}

// Needs at least one axis spec, since both front() and the clamp fail on an empty list. Horizontal
// bars share the first axis; elsewhere an index off the list goes to the nearest one.
const SuperChartYAxisSpec &yAxisSpecFor(const PreparedChartOptions &prepared, qsizetype series)
{
    if (prepared.isHorizontalBar)
        return prepared.yAxisSpecs.front();
    const int index = prepared.series.at(series).rawYAxisIndex;
    return prepared.yAxisSpecs.at(std::clamp(index, 0, int(prepared.yAxisSpecs.size()) - 1));
}

bool isLineSeries(const PreparedChartSeries &series)
{
    return series.type.contains(QLatin1String("line"));
}

// A natural cubic spline through the points, as Bézier segments.
QPainterPath naturalSpline(const QVector<QPointF> &points)
{
    QPainterPath path;
    const qsizetype n = points.size();
    if (n == 0)
        return path;
    path.moveTo(points.front());
    // Two points have no inner point to solve for, so they are joined by a straight line.
    if (n < 3) {
        for (qsizetype i = 1; i < n; ++i)
            path.lineTo(points.at(i));
        return path;
    }
    // Solve for the second derivatives of x(t) and y(t) with natural ends.
    const auto solve = [n](const QVector<double> &v) {
        // Solves m[i - 1] + 4 m[i] + m[i + 1] = rhs for the inner points: the first loop
        // eliminates downwards into c and d, the second substitutes back. The ends stay 0, which
        // makes the spline natural. c stays below 0.27, so denom never comes near zero. For the
        // values 0, 1, 0, rhs is -12 and m[1] = -12 / 4 = -3.
        QVector<double> m(n, 0.0), c(n, 0.0), d(n, 0.0);
        for (qsizetype i = 1; i < n - 1; ++i) {
            const double rhs = 6 * (v[i + 1] - 2 * v[i] + v[i - 1]);
            const double denom = 4 - c[i - 1];
            c[i] = 1 / denom;
            d[i] = (rhs - d[i - 1]) / denom;
        }
        for (qsizetype i = n - 2; i >= 1; --i)
            m[i] = d[i] - c[i] * m[i + 1];
        return m;
    };
    QVector<double> xs(n), ys(n);
    for (qsizetype i = 0; i < n; ++i) {
        xs[i] = points[i].x();
        ys[i] = points[i].y();
    }
    const QVector<double> mx = solve(xs);
    const QVector<double> my = solve(ys);
    // Control points lie at thirds of each segment, shifted by the second derivatives. For the
    // values 0, 1, 0 the first segment has m = 0 and -3, so c1 is at 1/3 + 3/18 = 0.5 and c2 at
    // 2/3 + 6/18 = 1.
    for (qsizetype i = 0; i < n - 1; ++i) {
        const QPointF c1(xs[i] + (xs[i + 1] - xs[i]) / 3 - (2 * mx[i] + mx[i + 1]) / 18,
                         ys[i] + (ys[i + 1] - ys[i]) / 3 - (2 * my[i] + my[i + 1]) / 18);
        const QPointF c2(xs[i] + 2 * (xs[i + 1] - xs[i]) / 3 - (mx[i] + 2 * mx[i + 1]) / 18,
                         ys[i] + 2 * (ys[i + 1] - ys[i]) / 3 - (my[i] + 2 * my[i + 1]) / 18);
        path.cubicTo(c1, c2, points[i + 1]);
    }
    return path;
}

// Rounds the two corners at one end only: the right ones of a horizontal bar, otherwise the top or
// the bottom ones. The radius is at most half the shorter side, so a bar 6 wide gets 3, and at
// half a pixel or less a plain rectangle is used.
QPainterPath roundedBar(const QRectF &rect, bool roundTop, bool horizontal)
{
    QPainterPath path;
    const double r = std::min({kBarRadius, rect.width() / 2, rect.height() / 2});
    if (r <= 0.5) {
        path.addRect(rect);
        return path;
    }
    if (horizontal) {
        // Rounded at the right end.
        path.moveTo(rect.topLeft());
        path.lineTo(rect.right() - r, rect.top());
        path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
        path.lineTo(rect.right(), rect.bottom() - r);
        path.quadTo(rect.bottomRight(), QPointF(rect.right() - r, rect.bottom()));
        path.lineTo(rect.bottomLeft());
        path.closeSubpath();
    } else if (roundTop) {
        path.moveTo(rect.bottomLeft());
        path.lineTo(rect.left(), rect.top() + r);
        path.quadTo(rect.topLeft(), QPointF(rect.left() + r, rect.top()));
        path.lineTo(rect.right() - r, rect.top());
        path.quadTo(rect.topRight(), QPointF(rect.right(), rect.top() + r));
        path.lineTo(rect.bottomRight());
        path.closeSubpath();
    } else {
        path.moveTo(rect.topLeft());
        path.lineTo(rect.topRight());
        path.lineTo(rect.right(), rect.bottom() - r);
        path.quadTo(rect.bottomRight(), QPointF(rect.right() - r, rect.bottom()));
        path.lineTo(rect.left() + r, rect.bottom());
        path.quadTo(rect.bottomLeft(), QPointF(rect.left(), rect.bottom() - r));
        path.closeSubpath();
    }
    return path;
}

// PreparedChartVisuals::from has raised negative values to 0, so a sum of 0 means that no slice
// has any size. Callers test for that before they divide.
double pieTotal(const QList<PieChartDatum> &data)
{
    double total = 0;
    for (const PieChartDatum &d : data)
        total += d.value;
    return total;
}

// Fits the box to its widest line, up to 220, and places it up and to the right of the anchor,
// pushed back inside the chart. Two lines, the wider one 100, give a box of 116 by 40.
void drawTooltip(QPainter *painter, const TvrPalette &colors, QSizeF size, QPointF anchor, const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    const QFont font = superChartFont(600);
    const QFontMetricsF metrics(font);
    double width = 0;
    for (const QString &line : lines)
        width = std::min(220.0, std::max(width, metrics.horizontalAdvance(line)));
    const QSizeF box(width + 16, 14.0 * double(lines.size()) + 12);
    // The inner max keeps the upper bound at 0 or more when the box is larger than the chart, as
    // std::clamp needs; the box then starts at the edge.
    const QPointF topLeft(std::clamp(anchor.x() + 10, 0.0, std::max(0.0, size.width() - box.width())),
                          std::clamp(anchor.y() - box.height() - 6, 0.0, std::max(0.0, size.height() - box.height())));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(withAlpha(colors.textPrimary, 0.88));
    painter->drawRoundedRect(QRectF(topLeft, box), 6, 6);
    painter->setFont(font);
    painter->setPen(colors.canvas);
    for (qsizetype i = 0; i < lines.size(); ++i)
        painter->drawText(QRectF(topLeft.x() + 8, topLeft.y() + 6 + 14.0 * double(i), width, 14),
                          Qt::AlignVCenter | Qt::AlignLeft,
                          metrics.elidedText(lines.at(i), Qt::ElideRight, width));
    painter->restore();
}

// Paints from the back forwards: grid, axis labels, series, data labels. Bars and lines come ready
// in g, and only text positions are worked out here. g must have been built from the same prepared
// options, because its lists are read by series and axis index.
void paintCartesian(QPainter *painter, QSizeF size, const SuperChartPainter::Inputs &inputs,
                    const CartesianGeometry &g)
{
    const PreparedChartOptions &prepared = *inputs.prepared;
    const TvrPalette &colors = inputs.palette;
    const QFont font = superChartFont();
    const QFontMetricsF metrics(font);
    painter->save();
    painter->setFont(font);

    // Grid lines and value labels.
    const SuperChartYAxisSpec &primary = prepared.yAxisSpecs.front();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(chartGridColor(colors), 1));
    // Grid lines follow the first axis alone; further axes get labels only.
    for (const double tick : ticksOf(primary)) {
        const double f = valueFraction(primary, tick);
        if (g.horizontal) {
            const double x = g.plot.left() + f * g.plot.width();
            painter->drawLine(QPointF(x, g.plot.top()), QPointF(x, g.plot.bottom()));
        } else {
            const double y = g.plot.bottom() - f * g.plot.height();
            painter->drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
        }
    }
    painter->setPen(colors.textTertiary);
    if (g.horizontal) {
        // Far enough left for the first label to pass the overlap test.
        double lastRight = -1e9;
        for (const double tick : ticksOf(primary)) {
            const QString text = axisLabel(primary, tick);
            const double w = metrics.horizontalAdvance(text);
            double x = g.plot.left() + valueFraction(primary, tick) * g.plot.width() - w / 2;
            // Labels at the ends are pushed back into the chart, which can bring them closer to a
            // neighbour, so the overlap test has to come after this.
            x = std::clamp(x, 0.0, std::max(0.0, size.width() - w));
            if (x < lastRight + 4)
                continue;
            painter->drawText(QRectF(x, g.plot.bottom() + 4, w + 1, 14), Qt::AlignCenter, text);
            lastRight = x + w;
        }
    } else {
        // Axes stack outwards from the plot, each taking its reserved width off the running edge
        // on its side. With two left axes of 58 and 42 the plot starts at 4 + 58 + 42 = 104; the
        // first column then runs from 46 to 100 and the second from 4 to 42.
        double leftEdge = g.plot.left();
        double rightEdge = g.plot.right();
        for (qsizetype a = 0; a < prepared.yAxisSpecs.size(); ++a) {
            const SuperChartYAxisSpec &spec = prepared.yAxisSpecs.at(a);
            const double width = g.leftAxisWidths.value(a);
            const QRectF column = spec.opposite ? QRectF(rightEdge + 4, 0, width - 4, size.height())
                                                : QRectF(leftEdge - width, 0, width - 4, size.height());
            if (spec.opposite)
                rightEdge += width;
            else
                leftEdge -= width;
            // Ticks go up in value and so up the screen: each label must end above the one drawn
            // before. The huge start lets the first one through.
            double lastTop = 1e9;
            for (const double tick : ticksOf(spec)) {
                double y = g.plot.bottom() - valueFraction(spec, tick) * g.plot.height() - 7;
                y = std::clamp(y, 0.0, std::max(0.0, size.height() - 14));
                if (y + 14 > lastTop)
                    continue;
                painter->drawText(QRectF(column.left(), y, column.width(), 14),
                                  Qt::AlignVCenter | (spec.opposite ? Qt::AlignLeft : Qt::AlignRight),
                                  metrics.elidedText(axisLabel(spec, tick), Qt::ElideRight, column.width()));
                lastTop = y;
            }
        }
    }

    // Category axis line and labels; a label that would overlap a drawn one is skipped.
    painter->setPen(QPen(chartGridColor(colors), 1));
    if (g.horizontal)
        painter->drawLine(g.plot.topLeft(), g.plot.bottomLeft());
    else
        painter->drawLine(g.plot.bottomLeft(), g.plot.bottomRight());
    painter->setPen(colors.textTertiary);
    const qsizetype n = prepared.categories.size();
    // Index range of the categories in view. The upper end has one to spare, and the position
    // tests in the loops drop what falls outside the plot.
    const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor(g.firstCategory)));
    const qsizetype last = std::min<qsizetype>(n, qsizetype(std::ceil(g.firstCategory + g.plot.width() / std::max(g.slot, 1e-9))) + 1);
    if (g.horizontal) {
        // Rows run down the plot, so their number comes from its height, where last is taken from
        // the width.
        const qsizetype lastRow = std::min<qsizetype>(n, qsizetype(std::ceil(g.firstCategory + g.plot.height() / std::max(g.slot, 1e-9))) + 1);
        double lastBottom = -1e9;
        // Labels closer than a line apart would be skipped anyway: only those a line apart are tried.
        const qsizetype rowStride = std::max<qsizetype>(1, qsizetype(std::ceil(14 / std::max(g.slot, 1e-9))));
        // Starting on a multiple of the stride keeps the same categories labelled while the window
        // slides. With first = 7 and a stride of 3 the loop starts at 6, skips it as out of view,
        // and then tries 9.
        for (qsizetype i = first - first % rowStride; i < lastRow; i += rowStride) {
            if (i < first)
                continue;
            const double centre = g.plot.top() + (double(i) - g.firstCategory + 0.5) * g.slot;
            if (centre < g.plot.top() - 1 || centre > g.plot.bottom() + 1 || centre - 7 < lastBottom)
                continue;
            const double width = g.plot.left() - 8;
            painter->drawText(QRectF(2, centre - 7, width - 2, 14), Qt::AlignVCenter | Qt::AlignRight,
                              metrics.elidedText(prepared.categories.at(i), Qt::ElideRight, width - 2));
            lastBottom = centre + 7;
        }
    } else {
        double lastRight = -1e9;
        // Thousands of categories: only labels at least the narrowest label width apart are tried.
        const qsizetype stride = std::max<qsizetype>(1, qsizetype(std::ceil(24 / std::max(g.slot, 1e-9))));
        // The same fixed multiples as for rows: a slot of 5 gives a stride of ceil(24 / 5) = 5, so
        // categories 0, 5 and 10 are tried, 25 pixels apart.
        for (qsizetype i = first - first % stride; i < last; i += stride) {
            const double centre = g.plot.left() + (double(i) - g.firstCategory + 0.5) * g.slot;
            if (i < first || centre < g.plot.left() - 1 || centre > g.plot.right() + 1)
                continue;
            const QString text = metrics.elidedText(prepared.categories.at(i), Qt::ElideRight, g.categoryLabelWidth);
            const double w = metrics.horizontalAdvance(text);
            // Held to the chart, not to the plot, so the labels at the ends may hang over the
            // plot's sides.
            double x = std::clamp(centre - w / 2, 0.0, std::max(0.0, size.width() - w));
            if (x < lastRight + 4)
                continue;
            painter->drawText(QRectF(x, g.plot.bottom() + 4, w + 1, 14), Qt::AlignCenter, text);
            lastRight = x + w;
        }
    }

    // Series.
    painter->setClipRect(g.plot.adjusted(-1, -6, 1, 1));
    // Spans a pixel line wide (more categories than pixels) fill whole pixels.
    const bool pixelLines = g.slot < 1;
    painter->setRenderHint(QPainter::Antialiasing, !pixelLines);
    for (qsizetype s = 0; s < prepared.series.size(); ++s) {
        const PreparedChartSeries &series = prepared.series.at(s);
        // Horizontal charts draw even a line series as bars; cartesianGeometry makes the same
        // choice, so the shapes looked up below exist.
        const bool line = !g.horizontal && isLineSeries(series);
        const QColor color = QColor::fromRgba(seriesColor(series, s, inputs.visuals.chartPalette, line));
        // Here cartesianGeometry has put each series, line or not, into columns and left its line
        // path empty.
        if (pixelLines) {
            for (const QRectF &rect : g.columns.value(s))
                painter->fillRect(rect, color);
        } else if (line) {
            painter->setBrush(Qt::NoBrush);
            painter->setPen(QPen(color, 1));
            painter->drawPath(g.lines.value(s));
        } else {
            painter->setPen(Qt::NoPen);
            painter->setBrush(color);
            for (const QRectF &rect : g.columns.value(s)) {
                // Rounded corners would not show on a bar this small, and a plain fill costs less
                // than a path.
                if (rect.width() < 3 || rect.height() < 3)
                    painter->fillRect(rect, color);
                else
                    painter->drawPath(roundedBar(rect, true, g.horizontal));
            }
        }
    }

    painter->setRenderHint(QPainter::Antialiasing, true);

    // Data labels at the outer end of their point, vertical charts only.
    if (!g.horizontal) {
        painter->setPen(colors.textSecondary);
        for (qsizetype s = 0; s < prepared.series.size(); ++s) {
            if (!prepared.series.at(s).showLabels || s >= prepared.seriesData.size())
                continue;
            const SuperChartYAxisSpec &spec = yAxisSpecFor(prepared, s);
            double lastRight = -1e9;
            // At least 12 pixels between the labels tried: a slot of 5 gives a stride of 3.
            const qsizetype stride = std::max<qsizetype>(1, qsizetype(std::ceil(12 / std::max(g.slot, 1e-9))));
            for (qsizetype i = first - first % stride; i < last && i < n; i += stride) {
                if (i < first)
                    continue;
                const double centre = g.plot.left() + (double(i) - g.firstCategory + 0.5) * g.slot;
                if (centre < g.plot.left() || centre > g.plot.right())
                    continue;
                const double value = prepared.seriesData.at(s).at(i).value;
                const QString text = axisLabel(spec, value);
                const double w = metrics.horizontalAdvance(text);
                if (centre - w / 2 < lastRight + 2)
                    continue;
                const double y = g.plot.bottom() - valueFraction(spec, value) * g.plot.height();
                // Above the point from zero up, below it for negative values, so that the label
                // stays clear of a bar drawn from zero.
                const double top = value >= 0 ? y - 15 : y + 1;
                painter->drawText(QRectF(centre - w / 2, top, w + 1, 14), Qt::AlignCenter, text);
                lastRight = centre + w / 2;
            }
        }
    }
    painter->restore();
}

// The crosshair and the tooltip of the active category.
void paintCartesianOverlay(QPainter *painter, QSizeF size, const SuperChartPainter::Inputs &inputs,
                           const CartesianGeometry &g)
{
    const PreparedChartOptions &prepared = *inputs.prepared;
    const TvrPalette &colors = inputs.palette;
    const qsizetype n = prepared.categories.size();
    painter->save();

    // Crosshair in the full-screen view only.
    if (inputs.expanded && inputs.pointer && g.plot.contains(*inputs.pointer)) {
        QPen dash(withAlpha(colors.textSecondary, 0.56), 1, Qt::CustomDashLine);
        // Dash lengths count in pen widths, here one pixel: 5 drawn, 4 left out.
        dash.setDashPattern({5, 4});
        painter->setPen(dash);
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->drawLine(QPointF(inputs.pointer->x(), g.plot.top()), QPointF(inputs.pointer->x(), g.plot.bottom()));
        painter->drawLine(QPointF(g.plot.left(), inputs.pointer->y()), QPointF(g.plot.right(), inputs.pointer->y()));
    }

    // An index outside the categories draws no tooltip, which keeps the lookups below in range.
    if (inputs.activeCategory && *inputs.activeCategory >= 0 && *inputs.activeCategory < n) {
        const int i = *inputs.activeCategory;
        QStringList lines{prepared.categories.at(i)};
        // Each value is read through its own series' axis, so one on an axis with text labels
        // shows its label, not the number.
        for (qsizetype s = 0; s < prepared.series.size() && s < prepared.seriesData.size(); ++s)
            lines << seriesLabel(prepared.series.at(s), s) + QStringLiteral(": ")
                         + axisLabel(yAxisSpecFor(prepared, s), prepared.seriesData.at(s).at(i).value);
        // Without a pointer the tooltip is anchored at the middle of the category's slot, halfway
        // along the value axis.
        const double centre = (g.horizontal ? g.plot.top() : g.plot.left()) + (i - g.firstCategory + 0.5) * g.slot;
        const QPointF anchor = inputs.pointer.value_or(g.horizontal ? QPointF(g.plot.center().x(), centre)
                                                                    : QPointF(centre, g.plot.center().y()));
        drawTooltip(painter, colors, size, anchor, lines);
    }
    painter->restore();
}

// Draws a ring from 48 to 96 percent of half the shorter side. sliceAt repeats these shares and
// the start at the top; if they change in one place only, hover picks the wrong slice.
void paintPie(QPainter *painter, QSizeF size, const SuperChartPainter::Inputs &inputs)
{
    const QList<PieChartDatum> &data = inputs.visuals.pieData;
    const double total = pieTotal(data);
    if (!(total > 0))
        return;
    const double available = std::min(size.width(), size.height()) / 2;
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double outer = available * 0.96;
    const double inner = available * 0.48;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    double angle = 90; // from the top, clockwise
    const QRectF outerRect(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerRect(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    for (const PieChartDatum &d : data) {
        // Qt measures angles counter-clockwise from three o'clock, so clockwise slices need a
        // negative sweep. 25 of 100 gives -90, from 90 down to 0: the upper right quarter.
        const double sweep = -360.0 * d.value / total;
        if (sweep == 0)
            continue;
        QPainterPath path;
        // The outer arc runs forwards and the inner one back. arcTo joins the two with a straight
        // edge, and closeSubpath adds the other side.
        path.arcMoveTo(outerRect, angle);
        path.arcTo(outerRect, angle, sweep);
        path.arcTo(innerRect, angle + sweep, -sweep);
        path.closeSubpath();
        painter->setBrush(QColor::fromRgba(d.color));
        painter->drawPath(path);
        angle += sweep;
    }
    painter->restore();
}

// Shows the slice's name, value and share to one decimal: 1 of 3 reads 33.3%. Without a pointer
// the tooltip is anchored at the chart's centre.
void paintPieOverlay(QPainter *painter, QSizeF size, const SuperChartPainter::Inputs &inputs)
{
    const QList<PieChartDatum> &data = inputs.visuals.pieData;
    const double total = pieTotal(data);
    if (!(total > 0))
        return;
    const QPointF centre(size.width() / 2, size.height() / 2);
    if (inputs.activeSlice && *inputs.activeSlice >= 0 && *inputs.activeSlice < data.size()) {
        const PieChartDatum &d = data.at(*inputs.activeSlice);
        drawTooltip(painter, inputs.palette, size, inputs.pointer.value_or(centre),
                    {d.name, formatAxisNumber(d.value) + QStringLiteral(" (")
                                 + QString::number(100.0 * d.value / total, 'f', 1) + QStringLiteral("%)")});
    }
}

// Draws rings and spokes first, then the names, then one closed outline per data item, later items
// over earlier ones. prepared->radar is dereferenced untested, because paintLayers returns before
// this when it is not set.
void paintRadar(QPainter *painter, QSizeF size, const SuperChartPainter::Inputs &inputs)
{
    const PreparedRadarOptions &radar = *inputs.prepared->radar;
    const int n = int(radar.indicators.size());
    const RadarGeometry geometry = RadarGeometry::resolve(size, n);
    const TvrPalette &colors = inputs.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(chartGridColor(colors), 1));
    painter->setBrush(Qt::NoBrush);
    // Rings are polygons with a corner on each spoke, at quarters of the radius.
    for (int ring = 1; ring <= 4; ++ring) {
        QPolygonF polygon;
        for (int k = 0; k < n; ++k)
            polygon << geometry.point(k, geometry.radius * ring / 4);
        painter->drawPolygon(polygon);
    }
    for (int k = 0; k < n; ++k)
        painter->drawLine(geometry.centre, geometry.point(k, geometry.radius));

    const QFont font = superChartFont(500);
    painter->setFont(font);
    painter->setPen(colors.textSecondary);
    const QFontMetricsF metrics(font);
    for (int k = 0; k < n; ++k) {
        const QPointF outer = geometry.point(k, geometry.radius);
        // Names wrap at 72 pixels. The measured box is needed before drawing, since names on the
        // left and the top are placed by their far edge.
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, 72, 200), Qt::TextWordWrap,
                                                   radar.indicators.at(k).name);
        // Names on the right half start past the spoke's end, those on the left stop before it.
        // The 1e-9 keeps a vertical spoke, whose cosine may come out a hair under 0, on the right
        // side.
        const double left = outer.x() >= geometry.centre.x() - 1e-9 ? outer.x() + 8 : outer.x() - bounds.width() - 4;
        const double top = outer.y() >= geometry.centre.y() - 1e-9 ? outer.y() + 4 : outer.y() - bounds.height() - 2;
        painter->drawText(QRectF(left, top, bounds.width() + 1, bounds.height()), Qt::TextWordWrap,
                          radar.indicators.at(k).name);
    }

    // Antialiased fills and strokes of many-spoked polygons cost tens of milliseconds each
    // at full screen; their edges are too short for steps to show.
    painter->setRenderHint(QPainter::Antialiasing, n <= kMaxSmoothRadarSpokes);
    for (qsizetype i = 0; i < radar.data.size(); ++i) {
        const PreparedChartDataItem &item = radar.data.at(i);
        if (!item.values)
            continue;
        // An item may hold more or fewer values than there are indicators; only the matching ones
        // are drawn.
        const int count = std::min(n, int(item.values->size()));
        if (count == 0)
            continue;
        QPainterPath path;
        for (int k = 0; k < count; ++k) {
            const double max = radar.indicators.at(k).max;
            // Each value is scaled by its own indicator's maximum and held to 0 to 1, so no vertex
            // leaves the outer ring: 30 of 40 at a radius of 100 lands at 75. Without a positive
            // maximum the vertex stays at the centre.
            const double ratio = max > 0 ? std::clamp(item.values->at(k) / max, 0.0, 1.0) : 0.0;
            const QPointF vertex = geometry.point(k, geometry.radius * ratio);
            if (k == 0)
                path.moveTo(vertex);
            else
                path.lineTo(vertex);
        }
        path.closeSubpath();
        const QColor color = QColor::fromRgba(dataItemColor(item, i, inputs.visuals.chartPalette));
        // Scales the colour's own alpha, so a half transparent colour fills at 0.07, and items
        // beneath show through.
        painter->fillPath(path, withAlpha(color, 0.14 * color.alphaF()));
        painter->strokePath(path, QPen(color, 2));
    }
    painter->restore();
}

// Where a value lies along the value axis, a little past the plot at most.
double valuePosition(const CartesianGeometry &g, const SuperChartYAxisSpec &spec, double value)
{
    // Values off the axis end 5 percent of the plot past its edge, which keeps coordinates bounded
    // while the shape still runs over the edge. In a plot 200 high with its bottom at 210, the
    // lowest y is 210 + 10 = 220.
    const double f = std::clamp(valueFraction(spec, value), -0.05, 1.05);
    return g.horizontal ? g.plot.left() + f * g.plot.width() : g.plot.bottom() - f * g.plot.height();
}

// A series' colour has no transparency whatever the theme (the theme palettes are opaque).
bool seriesIsOpaque(const PreparedChartOptions &prepared, qsizetype s, bool line)
{
    // Without option colours one opaque black takes the theme palette's place, as only the alpha
    // is read from the result.
    const QList<QRgb> palette = prepared.optionColors.isEmpty() ? QList<QRgb>{0xFF000000} : prepared.optionColors;
    return qAlpha(seriesColor(prepared.series.at(s), s, palette, line)) == 255;
}

// More categories than pixel lines: each series is one span a pixel line along the value
// axis, from its lowest to its highest value there (a column from zero, a line joined to
// its value at the previous line), filled without antialiasing. Later series lie over
// earlier ones, so what an opaque later span covers is left out of the earlier ones: each
// pixel is filled about once however many series there are.
template<typename CentreOf>
void pixelLineSpans(CartesianGeometry &g, const PreparedChartOptions &prepared, qsizetype first, qsizetype last,
                    const CentreOf &centreOf)
{
    // One series' extent on one pixel line: line counts pixels along the category axis, from and
    // to are positions along the value axis, with from at or below to.
    struct Span
    {
        int line;
        double from;
        double to;
    };
    const qsizetype count = prepared.series.size();
    QList<QList<Span>> spans(count);
    int lowest = std::numeric_limits<int>::max();
    int highest = std::numeric_limits<int>::min();
    for (qsizetype s = 0; s < count && s < prepared.seriesData.size(); ++s) {
        const SuperChartYAxisSpec &spec = yAxisSpecFor(prepared, s);
        const QList<ChartSeriesDatum> &points = prepared.seriesData.at(s);
        const auto valuePos = [&](double value) { return valuePosition(g, spec, value); };
        const double zero = valuePos(std::clamp(0.0, spec.minimum, spec.maximum));
        const bool line = !g.horizontal && isLineSeries(prepared.series.at(s));
        std::optional<double> previous;
        // Gathers the categories that share a pixel line: j stops at the first one on another
        // line, and the next round starts there. A slot of 0.25 puts about four in a group.
        for (qsizetype i = first; i < last;) {
            const int pixel = int(std::floor(centreOf(i)));
            double lo = points.at(i).value, hi = lo, lastValue = lo;
            qsizetype j = i + 1;
            for (; j < last && int(std::floor(centreOf(j))) == pixel; ++j) {
                const double v = points.at(j).value;
                lo = std::min(lo, v);
                hi = std::max(hi, v);
                lastValue = v;
            }
            double from = std::min(valuePos(lo), valuePos(hi));
            double to = std::max(valuePos(lo), valuePos(hi));
            if (line) {
                // Stretches the span to where the previous pixel line ended: 80 to 100 after an
                // end at 120 becomes 80 to 120. Otherwise a steep line would break up into loose
                // pieces.
                if (previous) {
                    from = std::min(from, *previous);
                    to = std::max(to, *previous);
                }
                // The last value of the group, not its extremes, because the line goes on from
                // there.
                previous = valuePos(lastValue);
                // A flat stretch still shows as a pixel.
                if (to - from < 1) {
                    // Widens around the middle: 50.2 to 50.4 becomes 49.8 to 50.8.
                    from = (from + to) / 2 - 0.5;
                    to = from + 1;
                }
            } else {
                from = std::min(from, zero);
                to = std::max(to, zero);
            }
            spans[s] << Span{pixel, from, to};
            lowest = std::min(lowest, pixel);
            highest = std::max(highest, pixel);
            i = j;
        }
    }
    g.lines = QList<QPainterPath>(count);
    g.columns = QList<QVector<QRectF>>(count);
    // Without a single span the limits are still crossed, and the size computed below would be
    // meaningless. Both lists already hold one empty entry per series.
    if (lowest > highest)
        return;
    // The stretches of each pixel line already covered by later series, sorted and apart.
    QList<QList<std::pair<double, double>>> covered(highest - lowest + 1);
    // Runs from the topmost series down, so covered already holds what lies over the current one.
    for (qsizetype s = count - 1; s >= 0; --s) {
        const bool opaque = seriesIsOpaque(prepared, s, !g.horizontal && isLineSeries(prepared.series.at(s)));
        QVector<QRectF> &rects = g.columns[s];
        for (const Span &span : std::as_const(spans.at(s))) {
            const auto piece = [&](double from, double to) {
                rects << (g.horizontal ? QRectF(QPointF(from, span.line), QPointF(to, span.line + 1))
                                       : QRectF(QPointF(span.line, from), QPointF(span.line + 1, to)));
            };
            QList<std::pair<double, double>> &stretches = covered[span.line - lowest];
            // Walks the covered stretches and emits the gaps between them. For a span from 10 to
            // 50 with 20 to 30 covered, it emits 10 to 20, moves at to 30, and leaves 30 to 50 for
            // the piece after the loop.
            double at = span.from;
            for (const auto &[from, to] : std::as_const(stretches)) {
                if (to <= at)
                    continue;
                if (from >= span.to)
                    break;
                if (from > at)
                    piece(at, from);
                at = std::max(at, to);
                if (at >= span.to)
                    break;
            }
            if (at < span.to)
                piece(at, span.to);
            // A translucent series hides nothing, so it must not enter covered: the series under
            // it still have to be painted there.
            if (!opaque)
                continue;
            // Merge the span into the covered stretches.
            double from = span.from;
            double to = span.to;
            QList<std::pair<double, double>> merged;
            merged.reserve(stretches.size() + 1);
            bool placed = false;
            for (const auto &stretch : std::as_const(stretches)) {
                // Stretches that overlap or touch the span are absorbed into it, the others are
                // kept in order. With 0 to 10 and 20 to 30 covered, a span from 10 to 15 leaves 0
                // to 15 and 20 to 30. The gap search above depends on this order.
                if (stretch.second < from) {
                    merged << stretch;
                } else if (stretch.first > to) {
                    if (!placed) {
                        merged << std::pair(from, to);
                        placed = true;
                    }
                    merged << stretch;
                } else {
                    from = std::min(from, stretch.first);
                    to = std::max(to, stretch.second);
                }
            }
            // No kept stretch lies after the span, so it goes last.
            if (!placed)
                merged << std::pair(from, to);
            stretches = merged;
        }
    }
}

} // namespace

// The order settles cases where several tests match: pie comes before the cartesian flag, that
// before the heat map flag, and radar last. Pie and radar are found by substring, so a longer type
// name that contains one of them matches too.
SuperChartKind superChartKind(const PreparedChartOptions &prepared)
{
    if (prepared.type.contains(QLatin1String("pie")))
        return SuperChartKind::pie;
    if (prepared.isCartesian)
        return SuperChartKind::cartesian;
    if (prepared.isHeatMap)
        return SuperChartKind::heatMap;
    if (prepared.type.contains(QLatin1String("radar")))
        return SuperChartKind::radar;
    return SuperChartKind::unsupported;
}

// The chart's own colours replace the theme's as a whole. The result is never empty, which
// PreparedChartVisuals::from relies on when it takes an index modulo the list's size.
QList<QRgb> superChartPalette(const PreparedChartOptions &prepared, const TvrPalette &palette)
{
    if (!prepared.optionColors.isEmpty())
        return prepared.optionColors;
    return {palette.highlight.rgba(), TvrPalette::kAccent, palette.success.rgba(), palette.neutralAccent.rgba(),
            palette.warning.rgba(), TvrPalette::kAccent};
}

// The first colour set wins: the preferred style's, the other style's, the series' own, then the
// palette by index, starting over at its end. With six palette colours, the series at index 7
// takes entry 1.
QRgb seriesColor(const PreparedChartSeries &series, qsizetype index, const QList<QRgb> &palette, bool preferLineStyle)
{
    const std::optional<QRgb> first = preferLineStyle ? series.lineStyleColor : series.itemStyleColor;
    const std::optional<QRgb> second = preferLineStyle ? series.itemStyleColor : series.lineStyleColor;
    if (first)
        return *first;
    if (second)
        return *second;
    if (series.color)
        return *series.color;
    return palette.isEmpty() ? TvrPalette::kAccent : palette.at(index % palette.size());
}

// Unnamed series are numbered from 1, so index 0 reads 系列1.
QString seriesLabel(const PreparedChartSeries &series, qsizetype index)
{
    return series.name.isEmpty() ? QStringLiteral("系列%1").arg(index + 1) : series.name;
}

// Gives at most two decimals and drops trailing zeros: 2.5 is printed as 2.50 and cut to 2.5,
// while 3.001 is printed as 3.00 and cut to 3.
QString formatAxisNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    if (value == std::round(value))
        return QString::number(value, 'f', 0);
    QString text = QString::number(value, 'f', 2);
    // Static, so the pattern is compiled once and not for each label.
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    const QRegularExpressionMatch match = trailing.match(text);
    if (match.hasMatch())
        text.truncate(match.capturedStart());
    return text;
}

// A label gets its category's share of the extent less 12 of spacing, but at least 24: 600 over 10
// categories gives 48, over 100 it gives 24. At that minimum labels can be wider than their slots,
// so painting must still skip some.
std::optional<double> categoryMaximumLabelWidth(qsizetype count, std::optional<double> extent)
{
    if (count <= 0 || !extent || !std::isfinite(*extent))
        return std::nullopt;
    return std::max(24.0, *extent / double(count) - 12);
}

// Resolves the palette first, since the colours below may fall back to it, then the slices, whose
// names and colours the pie legend repeats, and the legend last.
PreparedChartVisuals PreparedChartVisuals::from(const PreparedChartOptions &prepared, const TvrPalette &palette)
{
    PreparedChartVisuals visuals;
    visuals.chartPalette = superChartPalette(prepared, palette);
    const QList<QRgb> &colors = visuals.chartPalette;
    const bool pie = prepared.type.contains(QLatin1String("pie"));
    const bool radar = !pie && prepared.type.contains(QLatin1String("radar"));
    if (pie) {
        for (qsizetype i = 0; i < prepared.pieData.size(); ++i) {
            const PreparedChartDataItem &item = prepared.pieData.at(i);
            // std::max with 0.0 first turns NaN into 0 as well as negative values, so the slice
            // sizes add up to a usable total.
            visuals.pieData << PieChartDatum{item.name.isEmpty() ? QStringLiteral("未命名") : item.name,
                                             std::max(0.0, item.value), dataItemColor(item, i, colors)};
        }
    }
    // Heat map cells are coloured by value, not by series, so there are no legend items to build.
    if (superChartKind(prepared) == SuperChartKind::heatMap)
        return visuals;
    QList<ChartLegendItem> items;
    if (pie) {
        for (const PieChartDatum &d : std::as_const(visuals.pieData))
            items << ChartLegendItem{d.name, d.color};
    } else if (radar) {
        const QList<PreparedChartDataItem> data = prepared.radar ? prepared.radar->data : QList<PreparedChartDataItem>();
        // Unnamed items get no entry, but i still counts them, which keeps the colours in step
        // with paintRadar.
        for (qsizetype i = 0; i < data.size(); ++i) {
            if (!data.at(i).name.isEmpty())
                items << ChartLegendItem{data.at(i).name, dataItemColor(data.at(i), i, colors)};
        }
    } else {
        for (qsizetype i = 0; i < prepared.series.size(); ++i) {
            const PreparedChartSeries &series = prepared.series.at(i);
            items << ChartLegendItem{seriesLabel(series, i), seriesColor(series, i, colors, isLineSeries(series))};
        }
    }
    if (prepared.legendNames && !prepared.legendNames->isEmpty()) {
        // By hash: a map may name thousands of entries over thousands of series.
        QHash<QString, qsizetype> byLabel;
        // The first item with a given label wins, so names that occur twice in the legend list
        // share its colour.
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!byLabel.contains(items.at(i).label))
                byLabel.insert(items.at(i).label, i);
        }
        // The options' legend list decides which entries show and in what order. A name that no
        // item bears still gets an entry, coloured by its place in the list.
        QList<ChartLegendItem> named;
        for (qsizetype i = 0; i < prepared.legendNames->size(); ++i) {
            const QString &name = prepared.legendNames->at(i);
            const auto found = byLabel.constFind(name);
            named << (found != byLabel.constEnd() ? items.at(*found) : ChartLegendItem{name, colors.at(i % colors.size())});
        }
        items = named;
    }
    visuals.legendItems = items;
    return visuals;
}

// An empty result means there is something to draw, and painting leans on it: from there on a pie
// has a total above 0, a cartesian chart has categories and an axis, and heatMap and radar are
// set. visuals must come from the same options, because the pie is judged by its slices.
std::optional<SuperChartPlaceholder> superChartPlaceholder(const PreparedChartOptions &prepared,
                                                           const PreparedChartVisuals &visuals)
{
    switch (superChartKind(prepared)) {
    case SuperChartKind::pie: {
        if (visuals.pieData.isEmpty() || !(pieTotal(visuals.pieData) > 0))
            return SuperChartPlaceholder{QStringLiteral("\uf044"), QStringLiteral("暂无饼图数据"), true};
        return std::nullopt;
    }
    case SuperChartKind::cartesian:
        if (prepared.exceedsLimits || prepared.categories.isEmpty() || prepared.yAxisSpecs.isEmpty())
            return SuperChartPlaceholder{QStringLiteral("\uf22b"), QStringLiteral("暂无图表数据"), true};
        return std::nullopt;
    case SuperChartKind::heatMap:
        if (prepared.exceedsLimits || !prepared.heatMap || prepared.heatMap->data.cells.isEmpty())
            return SuperChartPlaceholder{QStringLiteral("\ue9b0"), QStringLiteral("暂无热力图数据"), true};
        return std::nullopt;
    case SuperChartKind::radar:
        if (!prepared.radar || prepared.radar->indicators.isEmpty() || prepared.radar->data.isEmpty())
            return SuperChartPlaceholder{QStringLiteral("\uf04e"), QStringLiteral("暂无雷达图数据"), true};
        return std::nullopt;
    case SuperChartKind::unsupported:
        break;
    }
    return SuperChartPlaceholder{QStringLiteral("\uf22b"), QStringLiteral("当前图表类型暂未适配"), false};
}

// The radius is 28 percent of the shorter side, which leaves room for the names around the rings:
// 300 by 200 gives 56.
RadarGeometry RadarGeometry::resolve(QSizeF size, int spokes)
{
    return {QPointF(size.width() / 2, size.height() / 2), 0.28 * std::min(size.width(), size.height()), spokes};
}

// Spoke 0 points straight up and the others follow clockwise, because y grows downwards. With 4
// spokes, spoke 1 has the angle 90 - 90 = 0 degrees and points right. Without spokes the direction
// is up, which avoids dividing by zero.
QPointF RadarGeometry::point(int spoke, double distance) const
{
    const double angle = spokes > 0 ? spoke * 2 * M_PI / spokes - M_PI / 2 : -M_PI / 2;
    return centre + QPointF(std::cos(angle), std::sin(angle)) * distance;
}

// Works in a fixed order: the visible window, margins from label widths, the slot per category,
// then bars and lines in pixels. The size and window are recorded so that paintLayers can tell
// whether a geometry still fits. Without categories or axes the result holds little more than
// those two, and its lists stay empty.
CartesianGeometry SuperChartPainter::cartesianGeometry(const PreparedChartOptions &prepared, QSizeF size,
                                                       CategoryWindow window)
{
    CartesianGeometry g;
    g.size = size;
    g.window = window;
    g.horizontal = prepared.isHorizontalBar;
    const qsizetype n = prepared.categories.size();
    if (n == 0 || prepared.yAxisSpecs.isEmpty())
        return g;
    // A count of 0 or less means all categories. Otherwise at least 2 are shown, or 1 if there is
    // only one: of 100 categories, a count of 0.5 becomes 2 and 500 becomes 100.
    const double visible = window.count > 0 ? std::clamp(window.count, std::min(2.0, double(n)), double(n)) : double(n);
    // A start that is not a number (a zoom around an undefined focus) is the first category.
    const double start = std::isnan(window.start) ? 0.0 : std::clamp(window.start, 0.0, double(n) - visible);
    g.firstCategory = start;
    const QFontMetricsF metrics(superChartFont());

    double left = 4;
    double right = 8;
    const bool anyLabels = std::any_of(prepared.series.begin(), prepared.series.end(),
                                       [](const auto &s) { return s.showLabels; });
    const double top = anyLabels && !g.horizontal ? 16 : 8;
    const double bottom = 22;
    if (g.horizontal) {
        double widest = 0;
        // Measuring only the first 2000 names bounds the cost; a wider name further on is elided
        // when painted.
        const qsizetype sample = std::min<qsizetype>(n, 2000);
        for (qsizetype i = 0; i < sample; ++i)
            widest = std::max(widest, metrics.horizontalAdvance(prepared.categories.at(i)));
        // Names get at most 35 percent of the width, so a long one cannot squeeze out the bars:
        // 400 wide allows 140, plus 10 of margin.
        left = std::min(widest, size.width() * 0.35) + 10;
        right = 12;
    } else {
        for (const SuperChartYAxisSpec &spec : prepared.yAxisSpecs) {
            const double width = axisWidth(spec, metrics);
            // Kept in axis order whichever side the axis is on, since paintCartesian looks the
            // widths up by axis index.
            g.leftAxisWidths << width;
            if (spec.opposite)
                right += width;
            else
                left += width;
        }
    }
    // At least one pixel each way, so the slot stays above 0 even when the margins use up the
    // whole size.
    g.plot = QRectF(left, top, std::max(1.0, size.width() - left - right), std::max(1.0, size.height() - top - bottom));
    const double extent = g.horizontal ? g.plot.height() : g.plot.width();
    // Pixels per category, the scale for all positions along the category axis: 300 pixels over 12
    // visible ones give 25.
    g.slot = extent / visible;
    g.categoryLabelWidth = categoryMaximumLabelWidth(qsizetype(std::ceil(visible)), g.plot.width()).value_or(g.plot.width());

    // Takes in one category beyond the window at each end, so that lines run on to the plot's edge
    // instead of stopping at the last visible centre. A window of 10 from 10 covers the indices 9
    // to 20.
    const qsizetype first = std::max<qsizetype>(0, qsizetype(std::floor(start)) - 1);
    const qsizetype last = std::min<qsizetype>(n, qsizetype(std::ceil(start + visible)) + 1);
    // Counts from the window's start, which may be fractional: with a slot of 25 and a start of 2,
    // category 3 is centred (3 - 2 + 0.5) * 25 = 37.5 past the plot's edge.
    const auto centreOf = [&](qsizetype i) {
        return (g.horizontal ? g.plot.top() : g.plot.left()) + (double(i) - start + 0.5) * g.slot;
    };

    QList<qsizetype> columnSeries;
    for (qsizetype s = 0; s < prepared.series.size(); ++s) {
        if (g.horizontal || !isLineSeries(prepared.series.at(s)))
            columnSeries << s;
    }
    // A slot of 100 with two column series gives a group of 72, parts of 36 and columns of 36 *
    // 0.84 = 30.24. A single column fills all 72.
    const double groupWidth = g.slot * kColumnGroup;
    const double perColumn = columnSeries.isEmpty() ? 0 : groupWidth / double(columnSeries.size());
    const double columnWidth = columnSeries.size() > 1 ? perColumn * (1 - kColumnSpacing) : perColumn;

    // Below a pixel per category, separate bars and vertices cannot be told apart, so spans per
    // pixel line replace both.
    if (g.slot < 1) {
        pixelLineSpans(g, prepared, first, last, centreOf);
        return g;
    }
    for (qsizetype s = 0; s < prepared.series.size(); ++s) {
        QPainterPath linePath;
        QVector<QRectF> rects;
        // A series without data still adds an empty entry to both lists; without it, later series
        // would be painted with the wrong shapes.
        if (s >= prepared.seriesData.size()) {
            g.lines << linePath;
            g.columns << rects;
            continue;
        }
        const SuperChartYAxisSpec &spec = yAxisSpecFor(prepared, s);
        // Read at category indices below, so the list must be as long as categories.
        const QList<ChartSeriesDatum> &points = prepared.seriesData.at(s);
        const auto valuePos = [&](double value) { return valuePosition(g, spec, value); };
        // Bars grow from zero, or from the nearer end of the axis when zero is off it: on an axis
        // from 20 to 80 they start at 20.
        const double zero = valuePos(std::clamp(0.0, spec.minimum, spec.maximum));
        if (!g.horizontal && isLineSeries(prepared.series.at(s))) {
            QVector<QPointF> vertices;
            for (qsizetype i = first; i < last; ++i)
                vertices << QPointF(centreOf(i), valuePos(points.at(i).value));
            // A curve needs three points, and below 4 pixels a category it could hardly be told
            // from straight segments.
            const bool smooth = vertices.size() >= 3 && g.slot >= 4;
            if (smooth) {
                linePath = naturalSpline(vertices);
            } else if (!vertices.isEmpty()) {
                linePath.addPolygon(QPolygonF(vertices));
            }
        } else {
            const qsizetype position = columnSeries.indexOf(s);
            // Distance from the category's centre to this column's near edge. With a group of 72
            // and two columns of 30.24, the first gets -36 + 2.88 = -33.12 and the second 2.88, so
            // the pair is centred.
            const double offset = -groupWidth / 2 + position * perColumn + (perColumn - columnWidth) / 2;
            if (columnWidth >= 1) {
                for (qsizetype i = first; i < last; ++i) {
                    const double c = centreOf(i) + offset;
                    const double v = valuePos(points.at(i).value);
                    // The smaller coordinate must come first, or QRectF gets a negative width or
                    // height; values on either side of zero make the min and max necessary.
                    rects << (g.horizontal ? QRectF(QPointF(std::min(zero, v), c), QPointF(std::max(zero, v), c + columnWidth))
                                           : QRectF(QPointF(c, std::min(zero, v)), QPointF(c + columnWidth, std::max(zero, v))));
                }
            } else {
                // Thinner than a pixel: one bar per pixel line, reaching the furthest value there.
                qsizetype i = first;
                while (i < last) {
                    const int line = int(std::floor(centreOf(i)));
                    // Keeps the value furthest from zero together with its sign: of 3, -8 and 5
                    // the bar shows -8.
                    double far = points.at(i).value;
                    qsizetype j = i + 1;
                    while (j < last && int(std::floor(centreOf(j))) == line) {
                        if (std::abs(points.at(j).value) > std::abs(far))
                            far = points.at(j).value;
                        ++j;
                    }
                    const double v = valuePos(far);
                    rects << (g.horizontal ? QRectF(QPointF(std::min(zero, v), line), QPointF(std::max(zero, v), line + 1))
                                           : QRectF(QPointF(line, std::min(zero, v)), QPointF(line + 1, std::max(zero, v))));
                    i = j;
                }
            }
        }
        g.lines << linePath;
        g.columns << rects;
    }
    return g;
}

// Reverses the geometry's mapping: the distance along the axis over the slot, plus the window's
// start. With a slot of 25 and a start of 2, 60 pixels in gives floor(2.4 + 2) = 4. A margin of 2
// pixels around the plot still counts, but an index off the list gives none.
std::optional<int> SuperChartPainter::categoryAt(const CartesianGeometry &g, const PreparedChartOptions &prepared,
                                                 QPointF point)
{
    if (prepared.categories.isEmpty() || g.slot <= 0 || !g.plot.adjusted(-2, -2, 2, 2).contains(point))
        return std::nullopt;
    const double along = g.horizontal ? point.y() - g.plot.top() : point.x() - g.plot.left();
    const int index = int(std::floor(along / g.slot + g.firstCategory));
    if (index < 0 || index >= prepared.categories.size())
        return std::nullopt;
    return index;
}

// Reverses paintPie: a point within the ring becomes an angle, and the slices are walked until
// their running end passes it. The hole and the outside give no slice.
std::optional<int> SuperChartPainter::sliceAt(const PreparedChartVisuals &visuals, QSizeF size, QPointF point)
{
    const double total = pieTotal(visuals.pieData);
    if (!(total > 0))
        return std::nullopt;
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double available = std::min(size.width(), size.height()) / 2;
    const QPointF d = point - centre;
    const double distance = std::hypot(d.x(), d.y());
    if (distance < available * 0.48 || distance > available * 0.96)
        return std::nullopt;
    // Clockwise from the top, in degrees.
    double angle = std::atan2(d.x(), -d.y()) * 180 / M_PI;
    // atan2 gives -180 to 180, with the left half negative; this moves it to 180 to 360. A point
    // straight left gives -90, hence 270.
    if (angle < 0)
        angle += 360;
    double start = 0;
    for (qsizetype i = 0; i < visuals.pieData.size(); ++i) {
        const double sweep = 360.0 * visuals.pieData.at(i).value / total;
        // The strict comparison passes over slices of size 0 and gives a point on a border to the
        // next slice.
        if (angle < start + sweep)
            return int(i);
        start += sweep;
    }
    // Rounding can leave the last end a hair below an angle close to 360; such a point belongs to
    // the last slice.
    return int(visuals.pieData.size()) - 1;
}

// Gives the same picture as paintChart followed by paintOverlay, in one call.
void SuperChartPainter::paint(QPainter *painter, QSizeF size, const Inputs &inputs, const CartesianGeometry *geometry)
{
    paintLayers(painter, size, inputs, geometry, Layer::chart | Layer::overlay);
}

void SuperChartPainter::paintChart(QPainter *painter, QSizeF size, const Inputs &inputs,
                                   const CartesianGeometry *geometry)
{
    paintLayers(painter, size, inputs, geometry, Layer::chart);
}

void SuperChartPainter::paintOverlay(QPainter *painter, QSizeF size, const Inputs &inputs,
                                     const CartesianGeometry *geometry)
{
    paintLayers(painter, size, inputs, geometry, Layer::overlay);
}

// The one gate for all painting: without options, with an empty size or where a placeholder is
// due, it draws nothing. layers is a bit mask of Layer values, and the chart comes before the
// overlay so that tooltips lie on top.
void SuperChartPainter::paintLayers(QPainter *painter, QSizeF size, const Inputs &inputs,
                                    const CartesianGeometry *geometry, int layers)
{
    if (!inputs.prepared || size.isEmpty())
        return;
    const PreparedChartOptions &prepared = *inputs.prepared;
    // Must stay ahead of the switch, whose branches take first elements and dereference optionals
    // without further tests.
    if (superChartPlaceholder(prepared, inputs.visuals))
        return;
    const bool chart = layers & Layer::chart;
    const bool overlay = layers & Layer::overlay;
    switch (superChartKind(prepared)) {
    case SuperChartKind::pie:
        if (chart)
            paintPie(painter, size, inputs);
        if (overlay)
            paintPieOverlay(painter, size, inputs);
        break;
    case SuperChartKind::cartesian: {
        std::optional<CartesianGeometry> built;
        // A geometry passed in is used only if it was built for this size and window; otherwise a
        // new one is built, and built keeps it alive through the painting below. The options are
        // not compared, so a caller that keeps a geometry must drop it when they change.
        if (!geometry || geometry->size != size || geometry->window.start != inputs.window.start
            || geometry->window.count != inputs.window.count)
            geometry = &built.emplace(cartesianGeometry(prepared, size, inputs.window));
        if (chart)
            paintCartesian(painter, size, inputs, *geometry);
        if (overlay)
            paintCartesianOverlay(painter, size, inputs, *geometry);
        break;
    }
    case SuperChartKind::heatMap: {
        // Borrows the heat map options by pointer, so prepared must outlive both calls below.
        const HeatMapChartPainter::Inputs heat{&*prepared.heatMap, inputs.palette, inputs.activeCell, inputs.pointer};
        if (chart)
            HeatMapChartPainter::paint(painter, size, heat);
        if (overlay)
            HeatMapChartPainter::paintOverlay(painter, size, heat);
        break;
    }
    case SuperChartKind::radar:
        // A radar chart has no overlay, so asking for that layer alone draws nothing.
        if (chart)
            paintRadar(painter, size, inputs);
        break;
    case SuperChartKind::unsupported:
        break;
    }
}

} // namespace tvr
