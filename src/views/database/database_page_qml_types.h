/*
 * Registers two view models with QML through foreign structs, which need no registration macros in
 * the classes themselves; neither is marked uncreatable.
 */
#pragma once

#include "views_models/database/database_page_view_model.h"
#include "views_models/database/database_source_detail_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct DatabasePageViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DatabasePageViewModel)
    QML_NAMED_ELEMENT(DatabasePageViewModel)
};

struct DatabaseSourceDetailViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DatabaseSourceDetailViewModel)
    QML_NAMED_ELEMENT(DatabaseSourceDetailViewModel)
};

} // namespace tvr
