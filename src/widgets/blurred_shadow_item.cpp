#include "widgets/blurred_shadow_item.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>

#include <algorithm>
#include <cmath>
#include <vector>

namespace tvr {

namespace {

// The middle band of the patch, in logical pixels: its inner pixel is sampled,
// so no filter ever mixes it with neighbours of another value.
constexpr qreal kShadowBand = 3;

void blurAlphaLine(const std::vector<float> &kernel, const float *in, float *out, int count, int stride)
{
    const int half = int(kernel.size() / 2);
    for (int i = 0; i < count; ++i) {
        float sum = 0;
        const int from = std::max(0, i - half);
        const int to = std::min(count - 1, i + half);
        for (int j = from; j <= to; ++j)
            sum += in[j * stride] * kernel[std::size_t(j - i + half)];
        out[i * stride] = sum;
    }
}

struct ShadowPatchKey
{
    QRgb color;
    int radius; // in quarter pixels
    int blur;   // in quarter pixels
    int scale;  // in hundredths
    bool operator==(const ShadowPatchKey &) const = default;
};

size_t qHash(const ShadowPatchKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.color, key.radius, key.blur, key.scale);
}

// The node: the nine patches and the one texture they share.
class BlurredShadowNode : public QSGNode
{
public:
    ~BlurredShadowNode() override { delete texture; }
    QSGTexture *texture = nullptr;
    BlurredShadowItem::Patch patch;
    ShadowPatchKey key{0, -1, -1, -1};
    QSGImageNode *patches[9] = {};
};

} // namespace

BlurredShadowItem::BlurredShadowItem(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, true);
}

void BlurredShadowItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit lookChanged();
    update();
}

void BlurredShadowItem::setBlur(qreal blur)
{
    if (qFuzzyCompare(m_blur, blur))
        return;
    m_blur = blur;
    emit lookChanged();
    update();
}

void BlurredShadowItem::setSpread(qreal spread)
{
    if (qFuzzyCompare(m_spread, spread))
        return;
    m_spread = spread;
    emit lookChanged();
    update();
}

void BlurredShadowItem::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit lookChanged();
    update();
}

void BlurredShadowItem::setShapeCovered(bool covered)
{
    if (m_shapeCovered == covered)
        return;
    m_shapeCovered = covered;
    emit lookChanged();
    update();
}

void BlurredShadowItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size() || (m_shapeCovered && newGeometry.topLeft() != oldGeometry.topLeft()))
        update();
}

BlurredShadowItem::Patch BlurredShadowItem::makePatch(const QColor &color, qreal radius, qreal blur, qreal scale)
{
    Patch patch;
    const qreal sigma = std::max<qreal>(0, blur) / 2;
    patch.reach = std::ceil(3 * sigma);
    patch.corner = 2 * patch.reach + std::max<qreal>(0, radius);
    const qreal side = 2 * patch.corner + kShadowBand;
    const int pixels = std::max(1, int(std::ceil(side * scale)));

    // The shape, antialiased, as coverage.
    QImage shape(pixels, pixels, QImage::Format_Alpha8);
    shape.fill(0);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(scale, scale);
        QPainterPath path;
        path.addRoundedRect(QRectF(patch.reach, patch.reach, side - 2 * patch.reach, side - 2 * patch.reach),
                            radius, radius);
        painter.fillPath(path, QColor(0, 0, 0, 255));
    }

    std::vector<float> alpha(std::size_t(pixels) * pixels);
    for (int y = 0; y < pixels; ++y) {
        const uchar *line = shape.constScanLine(y);
        for (int x = 0; x < pixels; ++x)
            alpha[std::size_t(y) * pixels + x] = line[x] / 255.0f;
    }

    const qreal sigmaPixels = sigma * scale;
    if (sigmaPixels > 0.2) {
        const int half = int(std::ceil(3 * sigmaPixels));
        std::vector<float> kernel(std::size_t(2 * half + 1));
        float total = 0;
        for (int i = -half; i <= half; ++i) {
            const float w = float(std::exp(-(i * i) / (2 * sigmaPixels * sigmaPixels)));
            kernel[std::size_t(i + half)] = w;
            total += w;
        }
        for (float &w : kernel)
            w /= total;
        std::vector<float> pass(alpha.size());
        for (int y = 0; y < pixels; ++y)
            blurAlphaLine(kernel, &alpha[std::size_t(y) * pixels], &pass[std::size_t(y) * pixels], pixels, 1);
        for (int x = 0; x < pixels; ++x)
            blurAlphaLine(kernel, &pass[std::size_t(x)], &alpha[std::size_t(x)], pixels, pixels);
    }

    patch.image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    const float a = float(color.alphaF());
    for (int y = 0; y < pixels; ++y) {
        auto *line = reinterpret_cast<QRgb *>(patch.image.scanLine(y));
        for (int x = 0; x < pixels; ++x) {
            const float coverage = std::clamp(alpha[std::size_t(y) * pixels + x], 0.0f, 1.0f) * a;
            const QColor pixel = QColor::fromRgbF(color.redF(), color.greenF(), color.blueF(), coverage);
            line[x] = qPremultiply(pixel.rgba());
        }
    }
    return patch;
}

QSGNode *BlurredShadowItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<BlurredShadowNode *>(oldNode);
    const QRectF shape(-m_spread, -m_spread, width() + 2 * m_spread, height() + 2 * m_spread);
    if (!window() || shape.width() <= 0 || shape.height() <= 0 || m_color.alpha() == 0) {
        delete node;
        return nullptr;
    }

    const qreal radius = std::clamp(m_radius + m_spread, qreal(0), std::min(shape.width(), shape.height()) / 2);
    const qreal scale = window()->effectiveDevicePixelRatio();
    const ShadowPatchKey key{m_color.rgba(), int(std::round(radius * 4)), int(std::round(m_blur * 4)),
                       int(std::round(scale * 100))};
    if (!node) {
        node = new BlurredShadowNode;
        for (QSGImageNode *&patch : node->patches) {
            patch = window()->createImageNode();
            // The patch is made at the window's scale, so texels meet pixels
            // one to one: nearest draws what linear does, but for a sub-pixel
            // shift of the blur at fractional positions. The software renderer
            // fetches linear stretches bilinearly, handing each tall edge to
            // worker threads, in every frame that moves a card.
            patch->setFiltering(QSGTexture::Nearest);
            node->appendChildNode(patch);
        }
    }
    if (!(node->key == key) || !node->texture) {
        static QMutex cacheLock;
        static QHash<ShadowPatchKey, Patch> cache;
        {
            QMutexLocker locker(&cacheLock);
            auto found = cache.constFind(key);
            if (found == cache.constEnd()) {
                if (cache.size() > 64)
                    cache.clear();
                found = cache.insert(key, makePatch(m_color, key.radius / 4.0, key.blur / 4.0, key.scale / 100.0));
            }
            node->patch = found.value();
        }
        delete node->texture;
        node->texture = window()->createTextureFromImage(node->patch.image);
        node->key = key;
        for (QSGImageNode *patch : node->patches)
            patch->setTexture(node->texture);
    }

    // Target and source edges of the three columns and rows. A shape smaller
    // than two corners takes as much of each corner as fits; the cut falls
    // inside the shape, which the shadowed item covers.
    const Patch &patch = node->patch;
    const QRectF outer = shape.adjusted(-patch.reach, -patch.reach, patch.reach, patch.reach);
    const qreal pixels = patch.image.width();
    const qreal px = pixels / (2 * patch.corner + kShadowBand);
    const qreal cornerX = std::min(patch.corner, outer.width() / 2);
    const qreal cornerY = std::min(patch.corner, outer.height() / 2);
    const qreal middle = (patch.corner + 1) * px;
    const qreal xs[4] = {outer.left(), outer.left() + cornerX, outer.right() - cornerX, outer.right()};
    const qreal ys[4] = {outer.top(), outer.top() + cornerY, outer.bottom() - cornerY, outer.bottom()};
    const qreal us[4] = {0, cornerX * px, pixels - cornerX * px, pixels};
    const qreal vs[4] = {0, cornerY * px, pixels - cornerY * px, pixels};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            QSGImageNode *image = node->patches[row * 3 + column];
            const QRectF target(QPointF(xs[column], ys[row]), QPointF(xs[column + 1], ys[row + 1]));
            const QRectF source(QPointF(column == 1 ? middle : us[column], row == 1 ? middle : vs[row]),
                                QPointF(column == 1 ? middle + px : us[column + 1],
                                        row == 1 ? middle + px : vs[row + 1]));
            image->setRect(target);
            image->setSourceRect(source);
        }
    }
    // The middle runs from the corners' inner edges, a reach and a radius in
    // from this item's edges: under the shadowed shape while the shadow is
    // offset by no more than its reach.
    if (m_shapeCovered && std::abs(x()) <= patch.reach && std::abs(y()) <= patch.reach) {
        QSGImageNode *middle = node->patches[4];
        middle->setRect(QRectF());
    }
    return node;
}

} // namespace tvr
