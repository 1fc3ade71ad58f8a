/*
 * Exposes three view-model types to QML through QML_FOREIGN, so the registration stands apart from
 * the types themselves. QML can create the selection view model; the two list models can only be
 * named there, and their instances reach QML from C++.
 */
#pragma once

#include "views_models/workbench/workbench_material_selection_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The material page's own state; the page creates one.
struct WorkbenchMaterialSelectionViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchMaterialSelectionViewModel)
    QML_NAMED_ELEMENT(WorkbenchMaterialSelectionViewModel)
};

struct WorkbenchAnnouncementListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchAnnouncementListModel)
    QML_NAMED_ELEMENT(WorkbenchAnnouncementListModel)
    QML_UNCREATABLE("Owned by WorkbenchMaterialSelectionViewModel")
};

struct WorkbenchMaterialListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchMaterialListModel)
    QML_NAMED_ELEMENT(WorkbenchMaterialListModel)
    QML_UNCREATABLE("Owned by WorkbenchMaterialSelectionViewModel")
};

} // namespace tvr
