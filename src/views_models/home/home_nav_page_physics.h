#pragma once

#include <QtGlobal>

namespace tvr {

// The home tab pager's swipe rules: a tab changes only after a long, fast
// swipe, so vertical scrolling and small sideways movements inside a tab do
// not flip tabs.
struct HomeNavPagePhysics
{
    // A drag starts only after this much travel.
    static constexpr qreal kDragStartDistance = 28;
    // A release counts as a fling only with this much travel ...
    static constexpr qreal kMinFlingDistance = 96;
    // ... and at least this finger speed (logical pixels per second).
    static constexpr qreal kMinFlingVelocity = 900;

    // The page the pager settles on when the finger lifts. `position` is the
    // pager's fractional page, `dragDistance` the finger's horizontal travel
    // and `velocity` its speed at release (positive to the right).
    static int settlePage(qreal position, qreal dragDistance, qreal velocity, int pageCount);
};

} // namespace tvr
