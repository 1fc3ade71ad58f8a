#pragma once

#include "views_models/home/home_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The home screen's state, created by the home page for its own life.
struct HomeViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeViewModel)
    QML_NAMED_ELEMENT(HomeViewModel)
};

} // namespace tvr
