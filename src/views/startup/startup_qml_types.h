#pragma once

#include "views_models/startup/startup_agreement_gate_state.h"
#include "views_models/startup/startup_subscription_prompt_controller.h"
#include "views_models/startup/startup_update_gate_controller.h"
#include "views_models/update/app_update_dialog_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// Made by the agreement gate for its own life.
struct StartupAgreementGateStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StartupAgreementGateState)
    QML_NAMED_ELEMENT(StartupAgreementGateState)
};

// Made by the update gate for its own life.
struct StartupUpdateGateControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StartupUpdateGateController)
    QML_NAMED_ELEMENT(StartupUpdateGateController)
};

// Handed to the update dialog by whoever shows it.
struct AppUpdateDialogViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AppUpdateDialogViewModel)
    QML_NAMED_ELEMENT(AppUpdateDialogViewModel)
    QML_UNCREATABLE("Made by the one who shows the dialog")
};

// Made by the subscription prompt gate for its own life.
struct StartupSubscriptionPromptControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StartupSubscriptionPromptController)
    QML_NAMED_ELEMENT(StartupSubscriptionPromptController)
};

} // namespace tvr
