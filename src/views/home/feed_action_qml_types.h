#pragma once

#include "views_models/feed/feed_action_confirmation.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The home screen's card-action confirmation, answered by FeedActionConfirmDialog.
struct FeedActionConfirmationForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedActionConfirmation)
    QML_NAMED_ELEMENT(FeedActionConfirmation)
};

} // namespace tvr
