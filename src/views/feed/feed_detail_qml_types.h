/*
 * Names the detail view model and its two list models for QML without letting QML create them. The
 * registration is still needed: with it a page can declare a property of the exact type instead of
 * a general object.
 */
#pragma once

#include "views_models/feed/feed_detail_action_list_model.h"
#include "views_models/feed/feed_detail_metric_list_model.h"
#include "views_models/feed/feed_detail_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct FeedDetailViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedDetailViewModel)
    QML_NAMED_ELEMENT(FeedDetailViewModel)
    QML_UNCREATABLE("Built with its repository and request by whoever opens the page")
};

struct FeedDetailMetricListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedDetailMetricListModel)
    QML_NAMED_ELEMENT(FeedDetailMetricListModel)
    QML_UNCREATABLE("Owned by FeedDetailViewModel")
};

struct FeedDetailActionListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedDetailActionListModel)
    QML_NAMED_ELEMENT(FeedDetailActionListModel)
    QML_UNCREATABLE("Owned by FeedDetailViewModel")
};

} // namespace tvr
