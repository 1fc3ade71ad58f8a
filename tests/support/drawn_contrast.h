#pragma once

#include "support/colour_contrast.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QQuickItem>
#include <QRegularExpression>
#include <QString>

#include <algorithm>

// The contrast of text as it is drawn: every visible text item under a root,
// its colour (and the colours its rich text names) against the fills that lie
// under its centre, laid over each other in paint order.
namespace tvr::test {

struct DrawnText
{
    QQuickItem *item = nullptr;
    QString what;       // the text and the colour measured, for messages
    QColor colour;      // opaque: the text's colour laid over its backdrop
    QColor backdrop;    // opaque
    qreal ratio = 0;
    qreal needed = 4.5; // 3 for large text and for icons
};

namespace drawn_detail {

inline qreal effectiveOpacity(QQuickItem *item)
{
    qreal opacity = 1;
    for (QQuickItem *i = item; i; i = i->parentItem())
        opacity *= i->opacity();
    return opacity;
}

inline bool visibleOnScreen(QQuickItem *item)
{
    return item->isVisible() && effectiveOpacity(item) > 0.01 && item->width() > 0 && item->height() > 0;
}

// Children in the order they are painted: by z, then as declared.
inline QList<QQuickItem *> paintOrder(QQuickItem *item)
{
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    return children;
}

inline bool isText(QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
}

// A glyph of the icon font: a meaningful icon needs 3:1, as any graphic.
inline bool isIcon(QQuickItem *item)
{
    for (const QMetaObject *m = item->metaObject(); m; m = m->superClass()) {
        if (QByteArray(m->className()).startsWith("TvrIcon"))
            return true;
    }
    return false;
}

// Large text (24 px, or 18.66 px bold) needs 3:1.
inline bool isLarge(QQuickItem *item)
{
    const QFont font = item->property("font").value<QFont>();
    const qreal px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96 / 72;
    return px >= 24 || (px >= 18.66 && font.weight() >= QFont::Bold);
}

inline void collect(QQuickItem *item, const QPointF &probe, QList<QQuickItem *> &fills, QQuickItem *target, bool &done)
{
    if (done || !item->isVisible())
        return;
    if (item == target) {
        done = true;
        return;
    }
    const QRectF bounds = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    if (item->inherits("QQuickRectangle") && bounds.contains(probe)) {
        const QColor colour = item->property("color").value<QColor>();
        if (colour.alpha() > 0)
            fills.append(item);
    }
    for (QQuickItem *child : paintOrder(item))
        collect(child, probe, fills, target, done);
}

} // namespace drawn_detail

// What lies under `text`'s centre, painted before it below `root`, over `ground`.
inline QColor backdropOf(QQuickItem *root, QQuickItem *text, const QColor &ground)
{
    const QPointF probe = text->mapToScene(QPointF(text->width() / 2, text->height() / 2));
    QList<QQuickItem *> fills;
    bool done = false;
    drawn_detail::collect(root, probe, fills, text, done);
    QColor backdrop(ground.red(), ground.green(), ground.blue());
    for (QQuickItem *fill : fills) {
        QColor colour = fill->property("color").value<QColor>();
        colour.setAlphaF(colour.alphaF() * drawn_detail::effectiveOpacity(fill));
        backdrop = over(colour, backdrop);
    }
    return backdrop;
}

// Every visible text under `root` (the window's content item, so that popups
// count too) with the contrast of each colour it is drawn in.
inline QList<DrawnText> drawnTexts(QQuickItem *root, const QColor &ground)
{
    static const QRegularExpression named(QStringLiteral("color\\s*[:=]\\s*[\"\\']?(#[0-9a-fA-F]{6}\\b)"));
    QList<DrawnText> out;
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item->isVisible())
            continue;
        pending.append(item->childItems());
        // A control that cannot act is exempt, as is what lies off the window.
        if (!drawn_detail::isText(item) || !drawn_detail::visibleOnScreen(item) || !item->isEnabled())
            continue;
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        if (!root->mapRectToScene(QRectF(0, 0, root->width(), root->height())).contains(centre))
            continue;
        const QString text = item->property("text").toString();
        if (text.trimmed().isEmpty())
            continue;
        const QColor backdrop = backdropOf(root, item, ground);
        const qreal opacity = drawn_detail::effectiveOpacity(item);
        const qreal needed = drawn_detail::isIcon(item) || drawn_detail::isLarge(item) ? 3 : 4.5;
        QList<QColor> colours{item->property("color").value<QColor>()};
        // Rich text may colour its own runs.
        if (item->property("textFormat").toInt() != 0 /* PlainText */) {
            for (auto it = named.globalMatch(text); it.hasNext();)
                colours.append(QColor(it.next().captured(1)));
        }
        for (QColor colour : colours) {
            colour.setAlphaF(colour.alphaF() * opacity);
            const QColor drawn = over(colour, backdrop);
            out.append({item, text.left(40) + QStringLiteral(" in ") + colour.name(QColor::HexArgb), drawn, backdrop,
                        contrastRatio(drawn, backdrop), needed});
        }
    }
    return out;
}

} // namespace tvr::test
