#include "views_models/home/home_view_model.h"

#include "app/app_services.h"
#include "app/process_objects.h"
#include "common/auth_manager.h"
#include "common/task_launcher.h"
#include "views_models/home/home_tab_table.h"
#include "views_models/home/stock_header_info.h"
#include "views_models/market/stock_context.h"

namespace tvr {

namespace {
constexpr int kWorkbenchTab = 3;
} // namespace

HomeViewModel::HomeViewModel(QObject *parent)
    : HomeViewModel(nullptr, parent)
{
}

HomeViewModel::HomeViewModel(AppServices *services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_navigator(new HomeTabNavigator(this))
    , m_badge(new GeneratingCountPoll(this))
    , m_actions(new HomeActions(m_navigator, this))
    , m_feedActions(new HomeFeedActionDispatcher(m_navigator, m_actions, this))
    , m_ai(new HomeAiStaging(m_navigator, m_actions, this))
    , m_categoryTabs(new HomeCategoryTabsViewModel(this))
    , m_overviewStats(new HomeOverviewStatsViewModel(this))
    , m_feedCategoryRequests(new HomeFeedCategoryRequests(m_navigator, this))
{
    m_feedCategoryRequests->setCategoryTabs(m_categoryTabs);
    connect(m_navigator, &HomeTabNavigator::tabSelected, this, &HomeViewModel::handleTabSelected);
    connect(m_navigator, &HomeTabNavigator::assistantChanged, m_badge, &GeneratingCountPoll::refresh);
    connect(m_navigator, &HomeTabNavigator::assistantChanged, this, [this] {
        if (m_running)
            launchTask(m_ai->refreshAssistantScopedData(m_navigator->activeAssistantAgentId()),
                       QStringLiteral("home assistant change"));
    });
    connect(m_actions, &HomeActions::newConversationRequested, m_ai, &HomeAiStaging::startNewConversation);
    connect(m_actions, &HomeActions::conversationHistoryRequested, m_ai, &HomeAiStaging::openConversationHistory);
}

HomeViewModel::~HomeViewModel()
{
    stop();
}

void HomeViewModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    // The data layer is fixed once the screen runs.
    if (m_running)
        return;
    m_services = services;
    emit servicesChanged();
}

QVariantMap HomeViewModel::stockHeader() const
{
    return StockHeaderInfo::from(m_stockContext).toMap();
}

QString HomeViewModel::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

void HomeViewModel::start()
{
    if (m_running || !m_services)
        return;
    m_running = true;
    m_stockContext = m_services->stockContext();
    if (m_stockContext)
        connect(m_stockContext, &StockContext::changed, this, &HomeViewModel::handleStockContextChanged);
    connect(AuthManager::notifier(), &AuthManager::sessionChanged, this, &HomeViewModel::stockHeaderChanged);
    m_lastHandledStockCode = boundStockCode();

    m_navigator->start();
    m_actions->start(m_services->navigation(), m_stockContext);
    m_ai->start({m_services->navigation(), m_stockContext, m_services->chatViewModel(), m_database, m_badge,
                 m_homeNavigation ? m_homeNavigation : &homeNavigationController()});
    m_feedActions->start({m_services->navigation(), m_stockContext, m_services->reportRepository(),
                          m_services->saveFileDialog(), m_services->feedRepositoryFactory(), m_ai});
    m_badge->start(m_services->workbenchOutputRepository(), m_stockContext);

    // Each feed model over its own repository; the statistics model loads first.
    m_overviewStats->bind(m_services->makeFeedRepository(), m_lastHandledStockCode);
    m_categoryTabs->bind(m_services->makeFeedRepository(), m_lastHandledStockCode);
    launchTask(m_overviewStats->loadInitial(), QStringLiteral("home overview load"));
    launchTask(m_categoryTabs->loadInitial(), QStringLiteral("home category tabs load"));
    emit stockHeaderChanged();
}

FeedListSectionState *HomeViewModel::ensureFeedListSection()
{
    if (m_feedListSection || !m_running)
        return m_feedListSection;
    m_feedListSection = new FeedListSectionState({m_stockContext, m_services->makeFeedRepository(), {}}, this);
    connect(m_feedListSection, &FeedListSectionState::actionRequested, m_feedActions,
            &HomeFeedActionDispatcher::handleFeedAction);
    connect(m_feedListSection, &FeedListSectionState::openDetailRequested, m_feedActions,
            &HomeFeedActionDispatcher::openFeedDetail);
    m_feedListSection->start();
    emit feedListSectionChanged();
    return m_feedListSection;
}

void HomeViewModel::stop()
{
    if (!m_running)
        return;
    m_running = false;
    if (m_feedListSection)
        m_feedListSection->dispose();
    m_overviewStats->dispose();
    m_categoryTabs->dispose();
    m_badge->stop();
    m_feedActions->stop();
    m_ai->stop();
    m_actions->stop();
    m_navigator->stop();
    disconnect(AuthManager::notifier(), nullptr, this, nullptr);
    if (m_stockContext)
        disconnect(m_stockContext, nullptr, this, nullptr);
}

void HomeViewModel::handleTabSelected(int tabIndex)
{
    if (tabIndex != kWorkbenchTab)
        return;
    m_badge->refresh();
    m_badge->clearWorkbenchDot();
}

void HomeViewModel::handleStockContextChanged()
{
    emit stockHeaderChanged();
    const QString code = boundStockCode();
    if (code == m_lastHandledStockCode)
        return;
    m_lastHandledStockCode = code;
    m_ai->handleBoundCompanyChanged();
    // The embedded stock detail belongs to the company it was opened for.
    m_actions->closeMainPaneStockDetail();
    m_badge->refresh();
    launchTask(m_overviewStats->updateStockCode(code), QStringLiteral("home overview stock code"));
    launchTask(m_categoryTabs->updateStockCode(code), QStringLiteral("home category tabs stock code"));
}

} // namespace tvr
