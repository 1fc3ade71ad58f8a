#pragma once

#include "widgets/theme_transition_runner.h"

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// Paints an image everywhere outside a circle (an even-odd path of the item's
// rectangle and the circle): the old look around a growing hole.
class CircularRevealOverlay : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    // Follows the runner's snapshot: QImage has no QML type, so QML cannot bind it.
    Q_PROPERTY(tvr::ThemeTransitionRunner *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QPointF center READ center WRITE setCenter NOTIFY geometryOfHoleChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY geometryOfHoleChanged)

public:
    explicit CircularRevealOverlay(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    ThemeTransitionRunner *source() const { return m_source; }
    void setSource(ThemeTransitionRunner *source);
    QPointF center() const { return m_center; }
    void setCenter(QPointF center);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void sourceChanged();
    void geometryOfHoleChanged();

private:
    QImage m_image;
    QPointer<ThemeTransitionRunner> m_source;
    QMetaObject::Connection m_sourceConnection;
    QPointF m_center;
    qreal m_radius = 0;
};

} // namespace tvr
