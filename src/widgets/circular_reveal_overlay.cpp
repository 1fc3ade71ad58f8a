/*
 * Holds an image, a centre and a radius, and asks for a repaint when a setter changes them. The
 * image is either set directly or taken from a runner, whose snapshot is fetched again at each
 * snapshotChanged. Painting stretches that image over the item in a single path fill.
 */
#include "widgets/circular_reveal_overlay.h"

#include <QPainter>
#include <QPainterPath>

namespace tvr {

CircularRevealOverlay::CircularRevealOverlay(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    setAntialiasing(true);
}

void CircularRevealOverlay::setImage(const QImage &image)
{
    m_image = image;
    emit imageChanged();
    update();
}

void CircularRevealOverlay::setSource(ThemeTransitionRunner *source)
{
    if (m_source == source)
        return;
    // Left connected, the old runner's signals would keep triggering setImage with the new
    // runner's snapshot.
    disconnect(m_sourceConnection);
    m_source = source;
    if (source)
        m_sourceConnection = connect(source, &ThemeTransitionRunner::snapshotChanged, this,
                                     [this] { setImage(m_source ? m_source->snapshot() : QImage()); });
    // Fetched at once, since the signal only reports later changes; a null source clears the
    // image, and paint then draws nothing.
    setImage(source ? source->snapshot() : QImage());
    emit sourceChanged();
}

void CircularRevealOverlay::setCenter(QPointF center)
{
    if (m_center == center)
        return;
    m_center = center;
    emit geometryOfHoleChanged();
    update();
}

void CircularRevealOverlay::setRadius(qreal radius)
{
    // The comparison is relative: against 0 only an exact 0 is equal, so a hole starting to grow
    // is never skipped.
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit geometryOfHoleChanged();
    update();
}

void CircularRevealOverlay::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addRect(QRectF(0, 0, width(), height()));
    if (m_radius > 0)
        path.addEllipse(m_center, m_radius, m_radius);

    // A texture brush avoids a separate clip pass over the whole image.
    QBrush brush(m_image);
    const QSizeF imageSize = m_image.deviceIndependentSize();
    // Proportions are not kept: a 400 by 300 image in an 800 by 450 item is scaled by 2 across and
    // 1.5 down. The check prevents a division by zero.
    if (imageSize.width() > 0 && imageSize.height() > 0)
        brush.setTransform(QTransform::fromScale(width() / imageSize.width(), height() / imageSize.height()));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->drawPath(path);
}

} // namespace tvr
