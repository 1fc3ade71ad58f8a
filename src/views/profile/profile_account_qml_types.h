/*
 * Registers the state behind the account security, cancellation, about and personal-information
 * pages. Each page declares its view model, so the state starts afresh with the page and ends with
 * it. The personal-information view model also owns a list model, and the item type is registered
 * as a value.
 */
#pragma once

#include "views_models/profile/about_us_view_model.h"
#include "views_models/profile/account_cancellation_view_model.h"
#include "views_models/profile/account_security_view_model.h"
#include "views_models/profile/personal_info_collection_view_model.h"
#include "views_models/profile/personal_info_collection_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The account, about and personal-information pages' own state; each page creates its own.
struct AccountSecurityViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AccountSecurityViewModel)
    QML_NAMED_ELEMENT(AccountSecurityViewModel)
};

struct AccountCancellationViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AccountCancellationViewModel)
    QML_NAMED_ELEMENT(AccountCancellationViewModel)
};

struct AboutUsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::AboutUsViewModel)
    QML_NAMED_ELEMENT(AboutUsViewModel)
};

struct PersonalInfoCollectionViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PersonalInfoCollectionViewModel)
    QML_NAMED_ELEMENT(PersonalInfoCollectionViewModel)
};

struct PersonalInfoCollectionListModelForeign
{
    // Can be named as a property type in QML but not declared there; the instance comes from its
    // view model.
    Q_GADGET
    QML_FOREIGN(tvr::PersonalInfoCollectionListModel)
    QML_NAMED_ELEMENT(PersonalInfoCollectionListModel)
    QML_UNCREATABLE("Owned by PersonalInfoCollectionViewModel")
};

struct PersonalInfoCollectionItemForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PersonalInfoCollectionItem)
    QML_VALUE_TYPE(personalInfoCollectionItem)
};

} // namespace tvr
