/*
 * Registers the workbench page's types with QML through foreign structs. The view model and the
 * list models are uncreatable, so QML gets their instances only from C++, while the card, its tags
 * and its actions are value types. Two further registrations let QML index and iterate the tag and
 * action lists.
 */
#pragma once

#include "views_models/workbench/workbench_output_card_data.h"
#include "views_models/workbench/workbench_page_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct WorkbenchPageViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchPageViewModel)
    QML_NAMED_ELEMENT(WorkbenchPageViewModel)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

// QML wants value type names to begin with a lower-case letter, hence the spelling here and in the
// next two.
struct WorkbenchOutputCardDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchOutputCardData)
    QML_VALUE_TYPE(workbenchOutputCardData)
};

struct WorkbenchCardTagForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchCardTag)
    QML_VALUE_TYPE(workbenchCardTag)
};

struct WorkbenchCardActionForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchCardAction)
    QML_VALUE_TYPE(workbenchCardAction)
};

// The card's tag and menu lists as QML sequences.
struct WorkbenchCardTagListForeign
{
    Q_GADGET
    QML_FOREIGN(QList<tvr::WorkbenchCardTag>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tvr::WorkbenchCardTag)
};

struct WorkbenchCardActionListForeign
{
    Q_GADGET
    QML_FOREIGN(QList<tvr::WorkbenchCardAction>)
    QML_ANONYMOUS
    QML_SEQUENTIAL_CONTAINER(tvr::WorkbenchCardAction)
};

struct WorkbenchOutputCardListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchOutputCardListModel)
    QML_NAMED_ELEMENT(WorkbenchOutputCardListModel)
    QML_UNCREATABLE("Owned by WorkbenchPageViewModel")
};

struct WorkbenchAgentEntryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::WorkbenchAgentEntryListModel)
    QML_NAMED_ELEMENT(WorkbenchAgentEntryListModel)
    QML_UNCREATABLE("Owned by WorkbenchPageViewModel")
};

} // namespace tvr
