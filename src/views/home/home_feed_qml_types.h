/*
 * Registers the parts of the home feed for QML. The category tabs, overview stats and category
 * requests belong to HomeViewModel and are reached through it, while the content state is declared
 * by the view itself.
 */
#pragma once

#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_feed_category_requests.h"
#include "views_models/home/home_feed_content_state.h"
#include "views_models/home/home_overview_stats_view_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

struct HomeCategoryTabsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeCategoryTabsViewModel)
    QML_NAMED_ELEMENT(HomeCategoryTabsViewModel)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct HomeOverviewStatsViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeOverviewStatsViewModel)
    QML_NAMED_ELEMENT(HomeOverviewStatsViewModel)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct HomeFeedCategoryRequestsForeign
{
    // Creating a second one in QML is refused, which keeps views on the instance that
    // HomeViewModel owns.
    Q_GADGET
    QML_FOREIGN(tvr::HomeFeedCategoryRequests)
    QML_NAMED_ELEMENT(HomeFeedCategoryRequests)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

// The home feed tab's content state, declared by the content that shows it.
struct HomeFeedContentStateForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeFeedContentState)
    QML_NAMED_ELEMENT(HomeFeedContentState)
};

} // namespace tvr
