#pragma once

#include "views_models/push/push_debug_launcher_model.h"
#include "views_models/push/push_target_list_model.h"
#include "views_models/push/push_target_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// Each push landing page creates its own.
struct PushTargetViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PushTargetViewModel)
    QML_NAMED_ELEMENT(PushTargetViewModel)
};

struct PushTargetListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PushTargetListModel)
    QML_NAMED_ELEMENT(PushTargetListModel)
    QML_UNCREATABLE("Owned by PushTargetViewModel")
};

// The push debug sheet's files; the sheet creates its own.
struct PushDebugLauncherModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PushDebugLauncherModel)
    QML_NAMED_ELEMENT(PushDebugLauncherModel)
};

} // namespace tvr
