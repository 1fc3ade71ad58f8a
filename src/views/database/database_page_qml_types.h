#pragma once

#include "views_models/database/database_page_controller.h"
#include "views_models/database/database_source_detail_state.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct DatabasePageControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DatabasePageController)
    QML_NAMED_ELEMENT(DatabasePageController)
};

struct DatabaseSourceDetailStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DatabaseSourceDetailState)
    QML_NAMED_ELEMENT(DatabaseSourceDetailState)
};

} // namespace tvr
