#pragma once

#include "views_models/profile/about_us_state.h"
#include "views_models/profile/account_cancellation_controller.h"
#include "views_models/profile/account_security_state.h"
#include "views_models/profile/personal_info_collection_controller.h"
#include "views_models/profile/personal_info_collection_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The account, about and personal-information pages' own state; each page creates its own.
struct AccountSecurityStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AccountSecurityState)
    QML_NAMED_ELEMENT(AccountSecurityState)
};

struct AccountCancellationControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AccountCancellationController)
    QML_NAMED_ELEMENT(AccountCancellationController)
};

struct AboutUsStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AboutUsState)
    QML_NAMED_ELEMENT(AboutUsState)
};

struct PersonalInfoCollectionControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PersonalInfoCollectionController)
    QML_NAMED_ELEMENT(PersonalInfoCollectionController)
};

struct PersonalInfoCollectionListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PersonalInfoCollectionListModel)
    QML_NAMED_ELEMENT(PersonalInfoCollectionListModel)
    QML_UNCREATABLE("Owned by PersonalInfoCollectionController")
};

struct PersonalInfoCollectionItemForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PersonalInfoCollectionItem)
    QML_VALUE_TYPE(personalInfoCollectionItem)
};

} // namespace tvr
