/*
 * Paints a heat map in two layers, the chart and the hover shade with its tooltip, and finds the
 * cell under a point. Both layers and cellAt take their grid from HeatMapLayout::resolve, so what
 * is drawn and what is hit agree as long as cellAt is given the area that chartArea returns. Cell
 * colours come from heatMapColor, whose scale the colour bar repeats. No state is kept between
 * calls.
 */
#include "views_models/charts/heat_map_chart_painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tvr {

namespace {

// Sized in pixels, since the text boxes it is drawn in have fixed pixel heights.
QFont labelFont(int weight)
{
    QFont font;
    font.setPixelSize(10);
    font.setWeight(QFont::Weight(weight));
    return font;
}

// Undoes the sRGB curve for one channel from 0 to 1, because luminance weights hold only for
// linear light. Near black the curve is a straight line, above that a power: 0.5 gives about
// 0.214.
double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// One line, cut at the width without an ellipsis mark.
void drawCutText(QPainter *painter, const QRectF &box, const QString &text, Qt::Alignment alignment)
{
    painter->save();
    painter->setClipRect(box);
    painter->drawText(box, int(alignment) | Qt::TextSingleLine, text);
    painter->restore();
}

// What both layers are drawn in: the chart area and its grid; none without rows or columns.
struct GridFrame
{
    QSizeF area;
    HeatMapLayout layout;
};

// Callers test this one optional before they touch the options: a frame exists only if the options
// do and both axes have labels.
std::optional<GridFrame> gridFrame(const HeatMapChartPainter::Inputs &inputs, QSizeF size)
{
    if (!inputs.options || inputs.options->data.xLabels.isEmpty() || inputs.options->data.yLabels.isEmpty())
        return std::nullopt;
    const QSizeF area = HeatMapChartPainter::chartArea(*inputs.options, size);
    return GridFrame{area, HeatMapLayout::resolve(area, inputs.options->data.xLabels, inputs.options->data.yLabels)};
}

} // namespace

// Gives the y labels a column on the left, the x labels a strip below and the cells the rest. An
// area of 400 by 300 with narrow y labels and 10 columns has left = 34 + 12 = 46, a plot 400 - 46
// - 6 = 348 wide and 300 - 26 - 6 = 268 high, and cells 34.8 wide.
HeatMapLayout HeatMapLayout::resolve(QSizeF area, const QStringList &xLabels, const QStringList &yLabels)
{
    HeatMapLayout layout;
    // Past 84 pixels y labels are cut when drawn, so long ones cannot crowd out the grid.
    const double labelColumn = std::clamp(maxLabelWidth(yLabels), 34.0, 84.0);
    const double left = labelColumn + 12;
    const double top = 4;
    // At least one pixel, here and for the height, keeps the cell sizes above 0; cellAt and the
    // label strides divide by them.
    const double width = std::max(1.0, area.width() - left - 6);
    layout.xLabelReserve = xLabels.size() < 15 ? 26 : 34;
    const double height = std::max(1.0, area.height() - layout.xLabelReserve - 6);
    layout.plotRect = QRectF(left, top, width, height);
    // An empty list counts as one cell, which avoids a division by zero.
    layout.cellWidth = width / double(std::max<qsizetype>(1, xLabels.size()));
    layout.cellHeight = height / double(std::max<qsizetype>(1, yLabels.size()));
    return layout;
}

QRectF HeatMapLayout::cellRect(int column, int row) const
{
    return QRectF(plotRect.left() + column * cellWidth, plotRect.top() + row * cellHeight, cellWidth, cellHeight);
}

// Measures in the weight the axis labels are painted in; with another weight the column would not
// match the text.
double HeatMapLayout::maxLabelWidth(const QStringList &labels)
{
    const QFontMetricsF metrics(labelFont(600));
    double widest = 0;
    for (const QString &label : labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    return widest;
}

// Interpolates between neighbouring scale colours, alpha included. With 3 colours, a range of 0 to
// 100 and the value 75, t = 0.75 and p = 1.5, so i = 1, j = 2 and f = 0.5: halfway between the
// second and the third colour.
QColor heatMapColor(const QList<QRgb> &scale, double value, double max, double min)
{
    if (scale.isEmpty())
        return QColor::fromRgba(0xFFD97706);
    // Written as a negation so that a NaN bound ends here along with an empty range; either would
    // spoil the division below.
    if (scale.size() == 1 || !(max > min))
        return QColor::fromRgba(scale.last());
    const double t = std::isfinite(value) ? std::clamp((value - min) / (max - min), 0.0, 1.0) : 0.0;
    const double p = t * double(scale.size() - 1);
    const int i = std::clamp(int(std::floor(p)), 0, int(scale.size()) - 1);
    // At t = 1, i is the last index already; j is held to it and f is 0, so the last colour comes
    // out exactly.
    const int j = std::clamp(i + 1, 0, int(scale.size()) - 1);
    const double f = p - i;
    const QRgb a = scale.at(i);
    const QRgb b = scale.at(j);
    const auto mix = [f](int x, int y) { return int(std::lround(x + (y - x) * f)); };
    return QColor(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                  mix(qAlpha(a), qAlpha(b)));
}

// Whole numbers show no decimals, others exactly two: 3 gives 3, and 2.5 gives 2.50.
QString formatHeatMapNumber(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("--");
    if (value == std::round(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', 2);
}

// The threshold applies to linear light, so it sits high on the usual scale: a grey needs channels
// of about 0.77 to count as light.
bool heatMapLabelIsDark(QColor fill)
{
    const double luminance =
        0.2126 * linear(fill.redF()) + 0.7152 * linear(fill.greenF()) + 0.0722 * linear(fill.blueF());
    return luminance > 0.55;
}

// The colour bar takes 8 + 34 = 42 pixels, so a height of 300 leaves 258. A height below 42 gives
// 0, not a negative area.
QSizeF HeatMapChartPainter::chartArea(const PreparedHeatMapOptions &options, QSizeF size)
{
    if (!options.hasVisualMap)
        return size;
    return QSizeF(size.width(), std::max(0.0, size.height() - kVisualMapGap - kVisualMapHeight));
}

// Works out the column and row by arithmetic, then searches the cells in order. insideGrid, if
// given, is set on either outcome, so the caller can tell a gap in the data from a point off the
// grid.
std::optional<HeatMapChartCell> HeatMapChartPainter::cellAt(const PreparedHeatMapOptions &options, QSizeF area,
                                                            QPointF point, bool *insideGrid)
{
    const HeatMapChartData &data = options.data;
    const HeatMapLayout layout = HeatMapLayout::resolve(area, data.xLabels, data.yLabels);
    // Compared as reals first: a point far out (or not a number) has no integer position.
    const double x = std::floor((point.x() - layout.plotRect.left()) / layout.cellWidth);
    const double y = std::floor((point.y() - layout.plotRect.top()) / layout.cellHeight);
    const bool inside = x >= 0 && x < double(data.xLabels.size()) && y >= 0 && y < double(data.yLabels.size());
    if (insideGrid)
        *insideGrid = inside;
    if (!inside)
        return std::nullopt;
    const int column = int(x);
    const int row = int(y);
    for (const HeatMapChartCell &cell : data.cells) {
        if (cell.xIndex == column && cell.yIndex == row)
            return cell;
    }
    return std::nullopt;
}

// Aims 10 right of the pointer and 58 above it, then pushes the box back into the area. In 400 by
// 260, a pointer at (390, 20) gives x = min(400, 268) = 268 and y = 0. The inner max matters
// because std::clamp is undefined when its upper bound lies below the lower one.
QPointF HeatMapChartPainter::tooltipTopLeft(QPointF pointer, QSizeF area)
{
    return QPointF(std::clamp(pointer.x() + 10, 0.0, std::max(0.0, area.width() - kTooltipWidth)),
                   std::clamp(pointer.y() - 58, 0.0, std::max(0.0, area.height() - kTooltipHeight)));
}

// Draws the cells, then the axis labels, then the colour bar. The active cell and the pointer are
// left to paintOverlay, so this layer does not depend on them.
void HeatMapChartPainter::paint(QPainter *painter, QSizeF size, const Inputs &inputs)
{
    const std::optional<GridFrame> frame = gridFrame(inputs, size);
    if (!frame)
        return;
    const PreparedHeatMapOptions &options = *inputs.options;
    const HeatMapChartData &data = options.data;
    const TvrPalette &colors = inputs.palette;
    const QSizeF area = frame->area;
    const HeatMapLayout &layout = frame->layout;
    const int columns = int(data.xLabels.size());
    const int rows = int(data.yLabels.size());
    painter->save();
    // Smoothed edges at fractional positions would leave faint seams between neighbouring cells.
    painter->setRenderHint(QPainter::Antialiasing, false);

    QColor odd = colors.surface;
    odd.setAlphaF(0.2f);
    QColor even = colors.surfaceMuted;
    even.setAlphaF(0.38f);
    const QColor muted = colors.surfaceMuted;
    const auto cellFill = [&](const HeatMapChartCell &cell) {
        // A value that is not a number paints muted and reads "--".
        return std::isfinite(cell.value) ? heatMapColor(data.palette, cell.value, data.max, data.min) : muted;
    };
    // Cells carry their own indices; one off the label lists would be written outside the image
    // below.
    const auto onGrid = [&](const HeatMapChartCell &cell) {
        return cell.xIndex >= 0 && cell.xIndex < columns && cell.yIndex >= 0 && cell.yIndex < rows;
    };
    // One decision for the whole grid, as the cells all have the same size.
    const bool labelsFit = options.showLabels && layout.cellWidth >= 20 && layout.cellHeight >= 16;
    if (!labelsFit) {
        // Without labels a cell is a plain fill: one image pixel per cell, scaled onto the
        // grid without smoothing, paints the same as a fill per cell (a full grid at the
        // limit is 100,000 of them) at the cost of one image.
        QImage grid(columns, rows, QImage::Format_ARGB32_Premultiplied);
        grid.fill(Qt::transparent);
        if (options.showSplitArea) {
            // The image format holds premultiplied pixels, so colours written straight to its scan
            // lines must be premultiplied first.
            const QRgb oddPixel = qPremultiply(odd.rgba());
            const QRgb evenPixel = qPremultiply(even.rgba());
            for (int r = 0; r < rows; ++r) {
                QRgb *line = reinterpret_cast<QRgb *>(grid.scanLine(r));
                for (int c = 0; c < columns; ++c)
                    line[c] = (r + c) % 2 ? oddPixel : evenPixel;
            }
        }
        for (const HeatMapChartCell &cell : data.cells) {
            if (!onGrid(cell))
                continue;
            const QRgb fill = qPremultiply(cellFill(cell).rgba());
            QRgb &pixel = reinterpret_cast<QRgb *>(grid.scanLine(cell.yIndex))[cell.xIndex];
            // Source over what the split area left there.
            const int keep = 255 - qAlpha(fill);
            // Adding 127 before the division rounds to the nearest: a destination of 100 with keep
            // = 128 adds 12927 / 255 = 50.
            const auto over = [&](int source, int destination) { return source + (destination * keep + 127) / 255; };
            pixel = qRgba(over(qRed(fill), qRed(pixel)), over(qGreen(fill), qGreen(pixel)),
                          over(qBlue(fill), qBlue(pixel)), over(qAlpha(fill), qAlpha(pixel)));
        }
        // Smoothing would blend neighbouring cells when the small image is stretched.
        painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter->drawImage(layout.plotRect, grid);
    } else {
        if (options.showSplitArea) {
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < columns; ++c)
                    painter->fillRect(layout.cellRect(c, r), (r + c) % 2 ? odd : even);
            }
        }
        painter->setFont(labelFont(700));
        for (const HeatMapChartCell &cell : data.cells) {
            if (!onGrid(cell))
                continue;
            const QRectF rect = layout.cellRect(cell.xIndex, cell.yIndex);
            const QColor fill = cellFill(cell);
            painter->fillRect(rect, fill);
            const QString text = !std::isfinite(cell.value)
                ? QStringLiteral("--")
                : (cell.label.isEmpty() ? formatHeatMapNumber(cell.value) : cell.label);
            if (text.isEmpty())
                continue;
            // Light cells stay light in the dark theme too: their ink is the light theme's body text.
            QColor ink = heatMapLabelIsDark(fill) ? TvrPalette::light().textBody : QColor(Qt::white);
            ink.setAlphaF(0.92f);
            painter->setPen(ink);
            // Leaves 2 pixels free at each side of the cell; longer text is cut there.
            const double width = std::max(0.0, rect.width() - 4);
            drawCutText(painter, QRectF(rect.center().x() - width / 2, rect.top(), width, rect.height()), text,
                        Qt::AlignCenter);
        }
    }

    // Axis labels: x labels under their columns, y labels ending left of the grid; where
    // columns or rows are closer than kSmallestLabelPitch only every few is tried.
    painter->setFont(labelFont(600));
    painter->setPen(colors.textTertiary);
    // An x label may reach 5 pixels past its column on either side.
    const double xWidth = layout.cellWidth + 10;
    // Columns 2 pixels wide give ceil(6 / 2) = 3, so every third one is labelled; from 6 pixels up
    // each is.
    const int columnStride = std::max(1, int(std::ceil(kSmallestLabelPitch / layout.cellWidth)));
    for (int c = 0; c < columns; c += columnStride) {
        const double centre = layout.plotRect.left() + (c + 0.5) * layout.cellWidth;
        drawCutText(painter, QRectF(centre - xWidth / 2, layout.plotRect.bottom() + 7, xWidth, 14), data.xLabels.at(c),
                    Qt::AlignHCenter | Qt::AlignTop);
    }
    painter->setPen(colors.textSecondary);
    // Since the box ends 8 pixels before the grid, this width makes it start 2 pixels from the
    // chart's left edge.
    const double yWidth = std::max(28.0, layout.plotRect.left() - 10);
    const int rowStride = std::max(1, int(std::ceil(kSmallestLabelPitch / layout.cellHeight)));
    for (int r = 0; r < rows; r += rowStride) {
        const double centre = layout.plotRect.top() + (r + 0.5) * layout.cellHeight;
        drawCutText(painter, QRectF(layout.plotRect.left() - 8 - yWidth, centre - 8, yWidth, 16), data.yLabels.at(r),
                    Qt::AlignRight | Qt::AlignVCenter);
    }

    // On again for the rounded corners of the colour bar.
    painter->setRenderHint(QPainter::Antialiasing, true);
    if (options.hasVisualMap) {
        const double top = area.height() + kVisualMapGap;
        const QString minText = formatHeatMapNumber(data.min);
        const QString maxText = formatHeatMapNumber(data.max);
        QFont caption;
        caption.setPixelSize(12);
        painter->setFont(caption);
        const QFontMetricsF metrics(caption);
        const double minWidth = metrics.horizontalAdvance(minText);
        const double maxWidth = metrics.horizontalAdvance(maxText);
        // The bar and its captions are centred as one block. Captions 10 and 30 wide give 10 + 8 +
        // 136 + 8 + 30 = 192, which in a width of 400 starts at x = 104.
        const double total = minWidth + 8 + 136 + 8 + maxWidth;
        double x = (size.width() - total) / 2;
        const double middle = top + kVisualMapHeight / 2;
        painter->setPen(colors.textTertiary);
        painter->drawText(QRectF(x, top, minWidth + 1, kVisualMapHeight), Qt::AlignVCenter | Qt::AlignLeft, minText);
        x += minWidth + 8;
        const QRectF bar(x, middle - 5, 136, 10);
        QLinearGradient gradient(bar.topLeft(), bar.topRight());
        if (data.palette.isEmpty()) {
            gradient.setColorAt(0, colors.highlight);
            gradient.setColorAt(1, colors.highlight);
        } else {
            // Stops are spread evenly, matching heatMapColor, so the bar shows the colours the
            // cells get: three colours sit at 0, 0.5 and 1. A single colour goes to 0, which
            // avoids dividing by n - 1 = 0.
            const qsizetype n = data.palette.size();
            for (qsizetype i = 0; i < n; ++i)
                gradient.setColorAt(n == 1 ? 0 : double(i) / double(n - 1), QColor::fromRgba(data.palette.at(i)));
        }
        painter->setBrush(gradient);
        painter->setPen(QPen(colors.borderSubtle, 1));
        painter->drawRoundedRect(bar, 5, 5);
        x += 136 + 8;
        painter->setPen(colors.textTertiary);
        painter->drawText(QRectF(x, top, maxWidth + 1, kVisualMapHeight), Qt::AlignVCenter | Qt::AlignLeft, maxText);
    }
    painter->restore();
}

// Does nothing without an active cell. The shade also needs the cell to lie on the grid, and the
// tooltip needs a pointer.
void HeatMapChartPainter::paintOverlay(QPainter *painter, QSizeF size, const Inputs &inputs)
{
    const std::optional<GridFrame> frame = gridFrame(inputs, size);
    if (!frame || !inputs.activeCell)
        return;
    const HeatMapChartData &data = inputs.options->data;
    const HeatMapChartCell &cell = *inputs.activeCell;
    const TvrPalette &colors = inputs.palette;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    if (cell.xIndex >= 0 && cell.xIndex < data.xLabels.size() && cell.yIndex >= 0 && cell.yIndex < data.yLabels.size())
        painter->fillRect(frame->layout.cellRect(cell.xIndex, cell.yIndex), QColor(0, 0, 0, 20));

    painter->setRenderHint(QPainter::Antialiasing, true);
    if (inputs.pointer) {
        const QPointF topLeft = tooltipTopLeft(*inputs.pointer, frame->area);
        QStringList lines;
        if (!inputs.options->seriesName.isEmpty())
            lines << inputs.options->seriesName;
        // value() gives an empty string for an index off the list, where at() would assert.
        lines << data.yLabels.value(cell.yIndex) + QStringLiteral(" / ") + data.xLabels.value(cell.xIndex);
        lines << (!std::isfinite(cell.value) ? QStringLiteral("--")
                                              : (cell.label.isEmpty() ? formatHeatMapNumber(cell.value) : cell.label));
        // Three lines give 16 + 42 = 58 and two give 44, both within kTooltipHeight, the room
        // tooltipTopLeft keeps free.
        const double height = 8 * 2 + 14.0 * double(lines.size());
        const QRectF box(topLeft, QSizeF(kTooltipWidth, std::min(height, kTooltipHeight)));
        QColor shadow = colors.overlayShadow.isEmpty() ? QColor(0, 0, 0, 40) : colors.overlayShadow.front().color;
        painter->setPen(Qt::NoPen);
        painter->setBrush(shadow);
        painter->drawRoundedRect(box.translated(0, 2), 8, 8);
        // The tooltip inverts the theme: the text colour as its fill, the canvas colour as its
        // ink.
        QColor fill = colors.textPrimary;
        fill.setAlphaF(0.9f);
        painter->setBrush(fill);
        painter->drawRoundedRect(box, 8, 8);
        painter->setPen(colors.canvas);
        painter->setFont(labelFont(600));
        for (qsizetype i = 0; i < lines.size(); ++i)
            drawCutText(painter, QRectF(box.left() + 10, box.top() + 8 + 14.0 * double(i), 112, 14), lines.at(i),
                        Qt::AlignLeft | Qt::AlignVCenter);
    }
    painter->restore();
}

} // namespace tvr
