#pragma once

#include "views_models/profile/notification_settings_view_model.h"
#include "views_models/profile/profile_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The notification settings page's own state; the page creates one.
struct NotificationSettingsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::NotificationSettingsViewModel)
    QML_NAMED_ELEMENT(NotificationSettingsViewModel)
};

// The profile page's own state; the page creates one.
struct ProfileViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ProfileViewModel)
    QML_NAMED_ELEMENT(ProfileViewModel)
};

} // namespace tvr
