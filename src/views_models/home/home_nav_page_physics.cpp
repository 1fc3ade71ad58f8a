#include "views_models/home/home_nav_page_physics.h"

#include <algorithm>
#include <cmath>

namespace tvr {

int HomeNavPagePhysics::settlePage(qreal position, qreal dragDistance, qreal velocity, int pageCount)
{
    if (pageCount <= 0)
        return 0;
    qreal page = position;
    const bool fling = std::abs(velocity) >= kMinFlingVelocity && std::abs(dragDistance) >= kMinFlingDistance;
    if (fling) {
        // A finger moving right scrolls towards the previous page.
        page += velocity > 0 ? -0.5 : 0.5;
    }
    return std::clamp(int(std::lround(page)), 0, pageCount - 1);
}

} // namespace tvr
