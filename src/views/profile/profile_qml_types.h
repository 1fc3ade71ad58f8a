#pragma once

#include "views_models/profile/notification_settings_controller.h"
#include "views_models/profile/profile_page_controller.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The notification settings page's own state; the page creates one.
struct NotificationSettingsControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::NotificationSettingsController)
    QML_NAMED_ELEMENT(NotificationSettingsController)
};

// The profile page's own state; the page creates one.
struct ProfilePageControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ProfilePageController)
    QML_NAMED_ELEMENT(ProfilePageController)
};

} // namespace tvr
