#pragma once

#include "views_models/profile/notification_subscription_settings_controller.h"
#include "views_models/profile/subscription_section_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The subscription page's own state; the page creates one.
struct NotificationSubscriptionSettingsControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::NotificationSubscriptionSettingsController)
    QML_NAMED_ELEMENT(NotificationSubscriptionSettingsController)
};

struct SubscriptionSectionListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SubscriptionSectionListModel)
    QML_NAMED_ELEMENT(SubscriptionSectionListModel)
    QML_UNCREATABLE("Owned by NotificationSubscriptionSettingsController")
};

struct SubscriptionItemRowForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SubscriptionItemRow)
    QML_VALUE_TYPE(subscriptionItemRow)
};

} // namespace tvr
