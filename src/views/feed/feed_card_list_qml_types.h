#pragma once

#include "views_models/feed/feed_card_list_controller.h"
#include "views_models/feed/push_log_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// Declared by each feed card list page; it owns the page's view model.
struct FeedCardListControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedCardListController)
    QML_NAMED_ELEMENT(FeedCardListController)
};

struct PushLogViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::PushLogViewModel)
    QML_NAMED_ELEMENT(PushLogViewModel)
    QML_UNCREATABLE("Made by FeedCardListController")
};

struct FeedCardListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedCardListModel)
    QML_NAMED_ELEMENT(FeedCardListModel)
    QML_UNCREATABLE("Owned by PushLogViewModel")
};

} // namespace tvr
