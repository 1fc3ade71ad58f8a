#pragma once

#include "views_models/feed/feed_list_controller.h"
#include "views_models/feed/feed_list_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct FeedListViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedListViewModel)
    QML_NAMED_ELEMENT(FeedListViewModel)
    QML_UNCREATABLE("Created by the feed list section with its repository")
};

// Declared by the home feed content; the section attaches to it.
struct FeedListControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedListController)
    QML_NAMED_ELEMENT(FeedListController)
};

} // namespace tvr
