#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>

namespace tvr::test {

// One text as drawn: where its baseline starts, in which font and colour.
struct RecordedText
{
    QString text;
    QPointF baseline;
    QFont font;
    QColor colour;
};

// One filled shape: its bounds and its brush colour.
struct RecordedFill
{
    QRectF bounds;
    QColor colour;
};

// A paint device that keeps the texts drawn on it, the pen colour of every line,
// path and polygon outline, the bounds and colour of every filled path, polygon
// and rectangle (and counts the shapes), so a test can read what a painter drew
// instead of guessing from pixels. No transform is applied: the
// painters under test draw in item coordinates.
class RecordingPaintEngine : public QPaintEngine
{
public:
    RecordingPaintEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {
    }

    QStringList texts;
    QList<RecordedText> placedTexts;
    QList<QColor> strokes;
    QList<RecordedFill> fills;
    int shapes = 0;

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            m_brush = state.brush();
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++shapes; }
    void drawPath(const QPainterPath &path) override
    {
        ++shapes;
        stroke(1);
        fill(path.boundingRect());
    }
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override
    {
        ++shapes;
        stroke(1);
        if (mode != PolylineMode)
            fill(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawLines(const QLineF *, int count) override
    {
        shapes += count;
        stroke(count);
    }
    void drawRects(const QRectF *rects, int count) override
    {
        shapes += count;
        for (int i = 0; i < count; ++i)
            fill(rects[i]);
    }
    void drawEllipse(const QRectF &) override { ++shapes; }
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        texts.append(item.text());
        placedTexts.append({item.text(), p, item.font(), m_pen.color()});
    }
    Type type() const override { return QPaintEngine::User; }

private:
    void stroke(int count)
    {
        if (m_pen.style() == Qt::NoPen)
            return;
        for (int i = 0; i < count; ++i)
            strokes.append(m_pen.color());
    }

    void fill(const QRectF &bounds)
    {
        if (m_brush.style() != Qt::NoBrush)
            fills.append({bounds, m_brush.color()});
    }

    QPen m_pen;
    QBrush m_brush;
};

class RecordingPaintDevice : public QPaintDevice
{
public:
    RecordingPaintDevice(int width, int height)
        : m_width(width)
        , m_height(height)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }
    const QStringList &texts() const { return m_engine.texts; }
    const QList<RecordedText> &placedTexts() const { return m_engine.placedTexts; }
    const QList<QColor> &strokes() const { return m_engine.strokes; }
    const QList<RecordedFill> &fills() const { return m_engine.fills; }
    int shapes() const { return m_engine.shapes; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_width;
        case PdmHeight:
            return m_height;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    int m_width;
    int m_height;
    mutable RecordingPaintEngine m_engine;
};

} // namespace tvr::test
