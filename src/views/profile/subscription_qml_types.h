/*
 * Registers the subscription page's view model, the section list it owns and the value type for an
 * item row.
 */
#pragma once

#include "views_models/profile/notification_subscription_settings_view_model.h"
#include "views_models/profile/subscription_section_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The subscription page's own state; the page creates one.
struct NotificationSubscriptionSettingsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::NotificationSubscriptionSettingsViewModel)
    QML_NAMED_ELEMENT(NotificationSubscriptionSettingsViewModel)
};

struct SubscriptionSectionListModelForeign
{
    // A page gets the sections through its view model, never by declaring this type.
    Q_GADGET
    QML_FOREIGN(tvr::SubscriptionSectionListModel)
    QML_NAMED_ELEMENT(SubscriptionSectionListModel)
    QML_UNCREATABLE("Owned by NotificationSubscriptionSettingsViewModel")
};

struct SubscriptionItemRowForeign
{
    // Registered as a value type so that QML can read a row's properties by name.
    Q_GADGET
    QML_FOREIGN(tvr::SubscriptionItemRow)
    QML_VALUE_TYPE(subscriptionItemRow)
};

} // namespace tvr
