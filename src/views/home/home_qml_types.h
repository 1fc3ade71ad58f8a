/*
 * Registers the home screen's state as a tree of owned objects with one root that QML may declare,
 * HomeViewModel. The root owns the tab navigator, the poll, the actions, the feed action
 * dispatcher, the AI staging and the database view model. Below these, the navigator owns the tab
 * list, the actions own the top bar list, and the database view model owns the source list and key
 * flags. Destroying the root therefore ends the parts too, and views must not outlive it with
 * references to them.
 */
#pragma once

#include "views_models/database/database_view_model.h"
#include "views_models/home/generating_count_poll.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/home/home_feed_action_dispatcher.h"
#include "views_models/home/home_tab_list_model.h"
#include "views_models/home/home_tab_navigator.h"
#include "views_models/home/home_view_model.h"
#include "views_models/home/stock_header_info.h"
#include "views_models/home/top_bar_action_list_model.h"

#include <QtQml/qqmlregistration.h>

namespace tvr {

// The home screen's state, declared by the home page and living as long as it.
struct HomeViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeViewModel)
    QML_NAMED_ELEMENT(HomeViewModel)
};

// The bound company as the mobile top bar shows it.
struct StockHeaderInfoForeign
{
    // A value type, so it is not part of the ownership tree: QML can keep a copy without regard to
    // the life of HomeViewModel.
    Q_GADGET
    QML_FOREIGN(tvr::StockHeaderInfo)
    QML_VALUE_TYPE(stockHeaderInfo)
};

struct HomeTabNavigatorForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeTabNavigator)
    QML_NAMED_ELEMENT(HomeTabNavigator)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct GeneratingCountPollForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::GeneratingCountPoll)
    QML_NAMED_ELEMENT(GeneratingCountPoll)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct HomeActionsForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeActions)
    QML_NAMED_ELEMENT(HomeActions)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct HomeFeedActionDispatcherForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeFeedActionDispatcher)
    QML_NAMED_ELEMENT(HomeFeedActionDispatcher)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct HomeAiStagingForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::HomeAiStaging)
    QML_NAMED_ELEMENT(HomeAiStaging)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

// The sections of the home tabs by name: HomeTabSection.Feed ...
namespace HomeTabSectionsForeign {
// The wrapper namespace needs a meta-object of its own to carry these macros; without Q_NAMESPACE
// moc would not record them.
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(tvr::HomeTabSections)
QML_NAMED_ELEMENT(HomeTabSection)
} // namespace HomeTabSectionsForeign

struct HomeTabListModelForeign
{
    // Two steps below the root: HomeViewModel owns the navigator, which owns this model.
    Q_GADGET
    QML_FOREIGN(tvr::HomeTabListModel)
    QML_NAMED_ELEMENT(HomeTabListModel)
    QML_UNCREATABLE("Owned by HomeTabNavigator")
};

struct TopBarActionListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::TopBarActionListModel)
    QML_NAMED_ELEMENT(TopBarActionListModel)
    QML_UNCREATABLE("Owned by HomeActions")
};

// The knowledge database tab's state and what its tiles follow.
struct DatabaseViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::DatabaseViewModel)
    QML_NAMED_ELEMENT(DatabaseViewModel)
    QML_UNCREATABLE("Owned by HomeViewModel")
};

struct KnowledgeSourceListModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::KnowledgeSourceListModel)
    QML_NAMED_ELEMENT(KnowledgeSourceListModel)
    QML_UNCREATABLE("Owned by DatabaseViewModel")
};

struct KnowledgeKeyFlagForeign
{
    // A QObject type rather than a value type, so views share the one instance and do not get
    // copies.
    Q_GADGET
    QML_FOREIGN(tvr::KnowledgeKeyFlag)
    QML_NAMED_ELEMENT(KnowledgeKeyFlag)
    QML_UNCREATABLE("Owned by DatabaseViewModel")
};

} // namespace tvr
