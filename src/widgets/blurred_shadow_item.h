#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// One box shadow behind a rounded rectangle of this item's size: the shape
// grown by `spread` and blurred with a Gaussian of `blur` / 2 (as a CSS box
// shadow), so its edge fades out smoothly instead of in bands. A small image
// of one corner's worth of shadow is computed once per look and stretched as
// nine patches, which every scene-graph backend draws (software included).
class BlurredShadowItem : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY lookChanged)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY lookChanged)
    Q_PROPERTY(qreal spread READ spread WRITE setSpread NOTIFY lookChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY lookChanged)
    // The shadowed item is opaque over its whole rounded shape: the shadow's
    // middle, which lies under it, is not drawn. (The software renderer blends
    // every pixel it is given, hidden or not.)
    Q_PROPERTY(bool shapeCovered READ shapeCovered WRITE setShapeCovered NOTIFY lookChanged)

public:
    explicit BlurredShadowItem(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    qreal spread() const { return m_spread; }
    void setSpread(qreal spread);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool shapeCovered() const { return m_shapeCovered; }
    void setShapeCovered(bool covered);

    // The nine-patch source: a rounded square of corner `radius` inset by the
    // blur's reach on every side, blurred; its middle row and column are the
    // straight edge's profile. `scale` is the device pixel ratio.
    struct Patch
    {
        QImage image;
        qreal reach = 0;  // how far the shadow reaches outside the shape
        qreal corner = 0; // the corner patch's side: reach + radius + reach
    };
    static Patch makePatch(const QColor &color, qreal radius, qreal blur, qreal scale);

signals:
    void lookChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QColor m_color = Qt::transparent;
    qreal m_blur = 0;
    qreal m_spread = 0;
    qreal m_radius = 0;
    bool m_shapeCovered = false;
};

} // namespace tvr
