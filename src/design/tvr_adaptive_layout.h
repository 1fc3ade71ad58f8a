#pragma once

#include <QObject>

namespace tvr {

// Paddings, gaps and dialog widths for one window width.
class TvrAdaptiveLayout
{
    Q_GADGET
    Q_PROPERTY(qreal width MEMBER width CONSTANT)
    Q_PROPERTY(qreal horizontalPadding READ horizontalPadding CONSTANT)
    Q_PROPERTY(qreal dialogMaxWidth READ dialogMaxWidth CONSTANT)
    Q_PROPERTY(qreal sectionGap READ sectionGap CONSTANT)
public:
    TvrAdaptiveLayout() = default;
    explicit TvrAdaptiveLayout(qreal windowWidth) : width(windowWidth) {}

    qreal width = 0;

    qreal horizontalPadding() const;
    // Unbounded (infinity) below 900.
    qreal dialogMaxWidth() const;
    qreal sectionGap() const;
};

// The spacing steps, scaled like every spacing.
class TvrSpacing
{
public:
    static constexpr qreal kSteps[] = {4, 8, 12, 16, 20, 24, 32};

    static qreal x1();
    static qreal x2();
    static qreal x3();
    static qreal x4();
    static qreal x5();
    static qreal x6();
    static qreal x8();
};

} // namespace tvr
