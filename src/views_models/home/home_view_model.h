#pragma once

#include "app/app_services.h"
#include "views_models/home/generating_count_poll.h"
#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_feed_category_requests.h"
#include "views_models/home/home_overview_stats_view_model.h"
#include "views_models/home/home_actions.h"
#include "views_models/home/home_feed_action_dispatcher.h"
#include "views_models/home/home_ai_staging.h"
#include "views_models/feed/feed_list_section_state.h"
#include "views_models/home/home_tab_navigator.h"
#include "views_models/home/stock_header_info.h"
#include "domain/models/knowledge_source.h"
#include "views_models/database/investor_knowledge_list_target.h"
#include "domain/models/workshop_preset_type.h"
#include "views_models/workbench/workbench_page_view_model.h"

#include <QCoroTask>
#include <memory>

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>

namespace tvr {

class DatabaseViewModel;
class KnowledgeSourceRepository;
class HomeNavigationController;
class StockContext;
class WorkbenchPageViewModel;

// The home screen's state shared by its mobile and desktop layouts: the tab
// navigator, the deliverables badge and the buttons' actions, wired to the
// bound company and the session. It starts when the page that declares it is
// complete (or when a test calls start()) and stops when it is destroyed.
class HomeViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged REQUIRED)
    Q_PROPERTY(tvr::HomeTabNavigator *navigator READ navigator CONSTANT)
    Q_PROPERTY(tvr::GeneratingCountPoll *badge READ badge CONSTANT)
    Q_PROPERTY(tvr::HomeActions *actions READ actions CONSTANT)
    Q_PROPERTY(tvr::HomeFeedActionDispatcher *feedActions READ feedActions CONSTANT)
    // The material staged for the AI chat and the home screen's chat hooks.
    Q_PROPERTY(tvr::HomeAiStaging *ai READ ai CONSTANT)
    // The bound company's feed category tabs and its urgent reminder, each
    // over its own feed repository from the start on.
    Q_PROPERTY(tvr::HomeCategoryTabsViewModel *categoryTabs READ categoryTabs CONSTANT)
    Q_PROPERTY(tvr::HomeOverviewStatsViewModel *overviewStats READ overviewStats CONSTANT)
    // The feed category the feed tab is asked to show (desktop header, push log).
    Q_PROPERTY(tvr::HomeFeedCategoryRequests *feedCategoryRequests READ feedCategoryRequests CONSTANT)
    // Another page covers the screen: a pushed feed detail waits until it is on top.
    Q_PROPERTY(bool covered READ isCovered WRITE setCovered NOTIFY coveredChanged)
    // StockHeaderInfo as a map, for the mobile top bar.
    Q_PROPERTY(tvr::StockHeaderInfo stockHeader READ stockHeader NOTIFY stockHeaderChanged)
    // The feed list of the feed tab; made by ensureFeedListSection() when the
    // tab's page is first built.
    Q_PROPERTY(tvr::FeedListSectionState *feedListSection READ feedListSection NOTIFY feedListSectionChanged)
    // The knowledge database tab's state over the screen's own knowledge
    // repository; made by start().
    Q_PROPERTY(tvr::DatabaseViewModel *database READ database NOTIFY databaseChanged)
    // The deliverables tab; made by ensureWorkbenchPage() when its page is first built.
    Q_PROPERTY(tvr::WorkbenchPageViewModel *workbench READ workbench NOTIFY workbenchChanged)

public:
    explicit HomeViewModel(QObject *parent = nullptr);
    explicit HomeViewModel(AppServices *services, QObject *parent = nullptr);
    ~HomeViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    HomeTabNavigator *navigator() const { return m_navigator; }
    GeneratingCountPoll *badge() const { return m_badge; }
    HomeActions *actions() const { return m_actions; }
    HomeFeedActionDispatcher *feedActions() const { return m_feedActions; }
    HomeAiStaging *ai() const { return m_ai; }
    // Before start(): the push requests to follow (the process's own when
    // none is set).
    void setHomeNavigation(HomeNavigationController *controller) { m_homeNavigation = controller; }
    bool isCovered() const { return m_covered; }
    void setCovered(bool covered);
    // The push requests of the feed tab and the feed detail (the conversation
    // request is the staging's): each acted on once per sequence number.
    void handleHomeNavigationRequest();
    DatabaseViewModel *database() const { return m_database; }
    KnowledgeSourceRepository *knowledgeRepository() const { return m_knowledgeRepository.get(); }
    HomeCategoryTabsViewModel *categoryTabs() const { return m_categoryTabs; }
    HomeOverviewStatsViewModel *overviewStats() const { return m_overviewStats; }
    HomeFeedCategoryRequests *feedCategoryRequests() const { return m_feedCategoryRequests; }
    StockHeaderInfo stockHeader() const;
    FeedListSectionState *feedListSection() const { return m_feedListSection; }
    // The feed tab's list state, made and loaded on the first call while the
    // screen runs (null otherwise); its card buttons and taps go to feedActions.
    Q_INVOKABLE tvr::FeedListSectionState *ensureFeedListSection();

    // --- knowledge database hooks
    // The database page's hand-to-AI button: the ticked sources replace the
    // confirmed ones (within the limit); the AI tab below the split width.
    Q_INVOKABLE void openDatabaseAiTab();
    // Asked before a tick or untick; unticking is always allowed.
    bool canChangeDatabaseSourceSelection(const KnowledgeSource &source, const KnowledgeSourceType &type,
                                          bool selecting);
    // The database page's tick on a row of the current list: the guard, the
    // tick, then the hand-over (unticking hands over too). False when refused.
    Q_INVOKABLE bool changeDatabaseSourceSelectionAt(int row, bool selected);
    // A row's "AI回复建议": the question goes to its agent in the AI tab.
    // False when the row has no suggestion.
    Q_INVOKABLE bool openReplySuggestionAt(int row);
    // A detail page's reference action: tick the source, then hand over.
    void referenceDatabaseSourceInAiConversation(const KnowledgeSource &source, const KnowledgeSourceType &type);
    // Pushes the source search and stages what it imported.
    QCoro::Task<void> openSourceSearch();
    // The count check of the source search: the current references plus `count`.
    bool canSelectSourceSearchReferenceCount(int count) const;
    // Stages the imported sources as own sources; false when none or refused.
    bool handleSourceSearchImportResult(const KnowledgeSourceImportResult &result);
    QCoro::Task<void> refreshMySources();
    // A feed card's knowledge list: the database tab, then the list.
    void openInvestorKnowledgeList(const InvestorKnowledgeListTarget &target);
    QCoro::Task<void> openInvestorKnowledgeListTarget(InvestorKnowledgeListTarget target);
    KnowledgeSourceType resolveInvestorKnowledgeTargetType(const InvestorKnowledgeListTarget &target) const;

    // --- deliverables hooks
    WorkbenchPageViewModel *workbench() const { return m_workbench; }
    // The deliverables tab's controller, made on the first call while the
    // screen runs (null otherwise), wired to the staging and the tab.
    Q_INVOKABLE tvr::WorkbenchPageViewModel *ensureWorkbenchPage();
    // The deliverables page's tick: the limit, the staging, then the AI tab.
    bool toggleWorkbenchSelection(const WorkbenchOutputItem &output, bool selected);
    // A key already staged is allowed; a new one within the limit.
    bool canSelectWorkbenchItem(const WorkbenchOutputItem &output, const QString &key) const;
    // Below the split width the AI tab comes forward.
    Q_INVOKABLE void openWorkbench();
    // The deliverables tab on an agent's outputs (above 0), else just the tab.
    Q_INVOKABLE void openWorkbenchAgent(int agentId);
    // The deliverables tab on a generation type; each call is a new request.
    void openWorkbenchPreset(const WorkshopPresetType &preset);
    std::optional<WorkshopPresetType> workbenchTargetPreset() const { return m_workbenchTarget; }
    int workbenchTargetRequestId() const { return m_workbenchTargetRequest; }

    static inline const QString kImportFailedSuffix = QStringLiteral(" 条来源导入失败");

    void classBegin() override {}
    void componentComplete() override { start(); }

    // Reads the session, positions on the initial tab, loads the badge and
    // starts its poll. Runs once, once the services are known.
    void start();
    // Stops the poll and every listener; late replies change nothing.
    void stop();
    bool isRunning() const { return m_running; }

signals:
    void servicesChanged();
    void stockHeaderChanged();
    void feedListSectionChanged();
    void databaseChanged();
    void workbenchChanged();
    void coveredChanged();

private:
    void handleStockContextChanged();
    void handleTabSelected(int tabIndex);
    // The overview and the category tabs whose last load failed load again
    // (the network back, the feed's "重试").
    void reloadFailedFeedData();
    // The deliverables tab runs while it is the current tab of a running screen.
    void syncWorkbenchActive();
    QString boundStockCode() const;

    QPointer<AppServices> m_services;
    QPointer<StockContext> m_stockContext;
    HomeTabNavigator *m_navigator;
    GeneratingCountPoll *m_badge;
    HomeActions *m_actions;
    HomeFeedActionDispatcher *m_feedActions;
    HomeAiStaging *m_ai;
    HomeNavigationController *m_homeNavigation = nullptr;
    std::shared_ptr<KnowledgeSourceRepository> m_knowledgeRepository;
    DatabaseViewModel *m_database = nullptr;
    FeedListSectionState *m_feedListSection = nullptr;
    HomeCategoryTabsViewModel *m_categoryTabs;
    HomeOverviewStatsViewModel *m_overviewStats;
    HomeFeedCategoryRequests *m_feedCategoryRequests;
    bool m_running = false;
    bool m_covered = false;
    int m_lastFeedTabRequestSequence = 0;
    int m_lastFeedDetailRequestSequence = 0;
    QString m_lastHandledStockCode;
    WorkbenchPageViewModel *m_workbench = nullptr;
    std::optional<WorkshopPresetType> m_workbenchTarget;
    int m_workbenchTargetRequest = 0;
};

} // namespace tvr
