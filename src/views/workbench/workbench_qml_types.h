#pragma once

#include "views_models/workbench/workbench_output_card_data.h"
#include "views_models/workbench/workbench_page_controller.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct WorkbenchPageControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchPageController)
    QML_NAMED_ELEMENT(WorkbenchPageController)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct WorkbenchOutputCardDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchOutputCardData)
    QML_VALUE_TYPE(workbenchOutputCardData)
};

struct WorkbenchOutputCardListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchOutputCardListModel)
    QML_NAMED_ELEMENT(WorkbenchOutputCardListModel)
    QML_UNCREATABLE("Owned by WorkbenchPageController")
};

struct WorkbenchAgentEntryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchAgentEntryListModel)
    QML_NAMED_ELEMENT(WorkbenchAgentEntryListModel)
    QML_UNCREATABLE("Owned by WorkbenchPageController")
};

} // namespace tvr
