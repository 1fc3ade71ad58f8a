/*
 * Builds the objects behind the home screen, gives them their services in start() and passes
 * events between them. The navigator decides the current tab; a new bound stock code spreads from
 * handleStockContextChanged() to the feed, database and deliverables models. Sources and
 * deliverables chosen for the AI conversation are staged in m_ai, which counts them against one
 * limit before a choice is accepted. m_running guards the work: start() sets it, stop() clears it,
 * and a coroutine that resumes later must check that its objects still exist.
 */
#include "views_models/home/home_view_model.h"

#include "app/app_services.h"
#include "app/process_objects.h"
#include "common/app_toast.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "data/repositories/knowledge_source_repository.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_table.h"
#include "navigation/home_navigation_controller.h"
#include "views_models/database/database_view_model.h"
#include "views_models/feed/feed_list_row_model.h"
#include "views_models/feed/feed_list_section_state.h"
#include "views_models/home/desktop_shell_layout.h"
#include "views_models/workbench/workbench_page_view_model.h"
#include "views_models/home/desktop_shell_layout.h"

#include <QFile>
#include <QTimer>
#include "views_models/home/home_tab_table.h"
#include "views_models/home/stock_header_info.h"
#include "state/session_profile.h"
#include "state/stock_context.h"

namespace tvr {

namespace {
// These must agree with the tab indexes in HomeTabTable::forUser(). They hold for both kinds of
// user, since only the page order differs between the tables.
constexpr int kHomeWorkbenchTab = 3;
constexpr int kDatabaseTab = 2;
} // namespace

HomeViewModel::HomeViewModel(QObject *parent)
    : HomeViewModel(nullptr, parent)
{
}

// Members are initialised in the order the class declares them, so m_navigator must be declared
// before m_actions, and both before m_feedActions and m_ai, which receive them as arguments.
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
    m_navigator->setSessionProfile(m_services ? m_services->sessionProfile() : nullptr);
    m_feedCategoryRequests->setCategoryTabs(m_categoryTabs);
    connect(m_navigator, &HomeTabNavigator::tabSelected, this, &HomeViewModel::handleTabSelected);
    connect(m_navigator, &HomeTabNavigator::navigationStateChanged, this, &HomeViewModel::syncWorkbenchActive);
    connect(m_navigator, &HomeTabNavigator::assistantChanged, m_badge, &GeneratingCountPoll::refresh);
    // This connection lasts as long as the object, so the running check keeps a late signal from
    // launching a load after stop().
    connect(m_navigator, &HomeTabNavigator::assistantChanged, this, [this] {
        if (m_running)
            launchTask(m_ai->refreshAssistantScopedData(m_navigator->activeAssistantAgentId()),
                       QStringLiteral("home assistant change"));
    });
    connect(m_actions, &HomeActions::newConversationRequested, m_ai, &HomeAiStaging::startNewConversation);
    connect(m_actions, &HomeActions::conversationHistoryRequested, m_ai, &HomeAiStaging::openConversationHistory);
    connect(m_actions, &HomeActions::replySuggestionReturned, m_ai, &HomeAiStaging::openReplySuggestion);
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
    // The navigator takes the profile only at its own start(), so replacing it here needs no
    // reconnecting.
    m_navigator->setSessionProfile(m_services ? m_services->sessionProfile() : nullptr);
    emit servicesChanged();
}

StockHeaderInfo HomeViewModel::stockHeader() const
{
    // Without services the header is built from an empty JSON object instead of a user profile.
    const Json profile = m_services ? m_services->sessionProfile()->userProfile() : Json::object();
    return StockHeaderInfo::from(m_stockContext, profile);
}

void HomeViewModel::setCovered(bool covered)
{
    if (m_covered == covered)
        return;
    m_covered = covered;
    emit coveredChanged();
}

void HomeViewModel::handleHomeNavigationRequest()
{
    if (!m_running || !m_homeNavigation)
        return;
    if (const auto &tab = m_homeNavigation->feedTabRequest();
        tab && tab->sequence != m_lastFeedTabRequestSequence) {
        // Recorded before acting on it: the controller's changed signal can come again for the
        // same request, and the sequence number makes sure it is applied once.
        m_lastFeedTabRequestSequence = tab->sequence;
        m_navigator->selectTab(0);
        m_feedCategoryRequests->applyPushRequest(tab->categoryKey, tab->sequence);
    }
    // While another page covers the screen the request stays with the controller.
    if (const auto &detail = m_homeNavigation->feedDetailRequest();
        detail && detail->sequence != m_lastFeedDetailRequestSequence && !m_covered) {
        // A copy, so the request stays valid whatever the controller does with its stored one when
        // told that it is handled.
        const HomeFeedDetailRequest request = *detail;
        m_lastFeedDetailRequestSequence = request.sequence;
        m_homeNavigation->markFeedDetailHandled(request.sequence);
        m_feedActions->openFeedDetailFromPush(request.request);
    }
}

QString HomeViewModel::boundStockCode() const
{
    return m_stockContext ? m_stockContext->stockCode().trimmed() : QString();
}

void HomeViewModel::start()
{
    if (m_running || !m_services)
        return;
    // Set before the parts start, because signals they send while starting reach handlers here
    // that test it.
    m_running = true;
    m_stockContext = m_services->stockContext();
    if (m_stockContext)
        connect(m_stockContext, &StockContext::changed, this, &HomeViewModel::handleStockContextChanged);
    connect(m_services->sessionProfile(), &SessionProfile::sessionChanged, this, &HomeViewModel::stockHeaderChanged);
    // The baseline for handleStockContextChanged(): the models below are created with this code,
    // so only a different one has to be passed on to them.
    m_lastHandledStockCode = boundStockCode();

    // Must come before the database model is made, which takes the active agent id that the
    // navigator reads from the session in its start().
    m_navigator->start();
    // Kept as a member because the database model and the feed actions get only the raw pointer
    // and use it while they live.
    m_knowledgeRepository = m_services->makeKnowledgeSourceRepository();
    m_database = new DatabaseViewModel(m_knowledgeRepository.get(), m_lastHandledStockCode,
                                       m_navigator->activeAssistantAgentId(), {}, this);
    emit databaseChanged();
    connect(m_actions, &HomeActions::sourceSearchRequested, this,
            [this] { launchTask(openSourceSearch(), QStringLiteral("open source search")); });
    m_actions->start(m_services->navigation(), m_stockContext);
    // Takes m_database, so the database model has to exist by now.
    m_ai->start({m_services->navigation(), m_stockContext, m_services->chatSession(), m_database, m_badge,
                 m_homeNavigation ? m_homeNavigation : &homeNavigationController()});
    // The callback holds a QPointer, so a call that comes after this view model was destroyed does
    // nothing.
    m_feedActions->start({m_services->navigation(), m_stockContext, m_services->reportRepository(),
                          m_services->saveFileDialog(), m_services->feedRepositoryFactory(), m_ai,
                          m_knowledgeRepository.get(),
                          [self = QPointer<HomeViewModel>(this)](const KnowledgeSource &source,
                                                                 const KnowledgeSourceType &type) {
                              if (self)
                                  self->referenceDatabaseSourceInAiConversation(source, type);
                          }});
    m_badge->start(m_services->workbenchOutputRepository(), m_stockContext);
    if (!m_homeNavigation)
        m_homeNavigation = &homeNavigationController();
    connect(m_homeNavigation, &HomeNavigationController::changed, this, &HomeViewModel::handleHomeNavigationRequest);
    // Requests stored before this screen existed (the stack was replaced by it).
    QTimer::singleShot(0, this, [this] {
        if (m_running)
            handleHomeNavigationRequest();
    });

    // Each feed model over its own repository; the statistics model loads first.
    m_overviewStats->bind(m_services->makeFeedRepository(), m_lastHandledStockCode);
    m_categoryTabs->bind(m_services->makeFeedRepository(), m_lastHandledStockCode);
    launchTask(m_overviewStats->loadInitial(), QStringLiteral("home overview load"));
    launchTask(m_categoryTabs->loadInitial(), QStringLiteral("home category tabs load"));
    // When the network is back only loads that failed are repeated; data that arrived stays as it
    // is.
    connect(m_services->networkReachability(), &NetworkReachability::returned, this, [this] {
        if (m_feedListSection)
            m_feedListSection->reloadIfFailed();
        reloadFailedFeedData();
    });
    emit stockHeaderChanged();
}

void HomeViewModel::reloadFailedFeedData()
{
    if (!m_running)
        return;
    launchTask(m_overviewStats->reloadIfFailed(), QStringLiteral("home overview reload"));
    launchTask(m_categoryTabs->reloadIfFailed(), QStringLiteral("home category tabs reload"));
}

FeedListSectionState *HomeViewModel::ensureFeedListSection()
{
    // The section is made on first demand. Before start() the result is null, and after stop() it
    // is the section made earlier, if there was one.
    if (m_feedListSection || !m_running)
        return m_feedListSection;
    m_feedListSection = new FeedListSectionState({m_stockContext, m_services->makeFeedRepository(), {},
                                                  m_services->workbenchOutputRepository(),
                                                  m_services->roadshowReservationRepository()},
                                                 this);
    // The section can be created while feed actions already run, so its rows begin with the
    // current set of them.
    m_feedListSection->rows()->setActionsInFlight(m_feedActions->actionsInFlight());
    connect(m_feedListSection, &FeedListSectionState::actionRequested, m_feedActions,
            &HomeFeedActionDispatcher::handleFeedAction);
    connect(m_feedListSection, &FeedListSectionState::openDetailRequested, m_feedActions,
            &HomeFeedActionDispatcher::openFeedDetail);
    connect(m_feedListSection, &FeedListSectionState::reportAddressRequested, m_feedActions,
            &HomeFeedActionDispatcher::openReportAddress);
    connect(m_feedListSection, &FeedListSectionState::openWorkbenchRequested, this, &HomeViewModel::openWorkbench);
    // A retry in the feed list also repeats the failed overview and category loads, so one tap
    // covers the whole feed tab.
    connect(m_feedListSection, &FeedListSectionState::retried, this, &HomeViewModel::reloadFailedFeedData);
    connect(m_feedListSection, &FeedListSectionState::openInvestorKnowledgeListRequested, this,
            &HomeViewModel::openInvestorKnowledgeList);
    // Started after the connections above, so a signal sent while it starts is not lost.
    m_feedListSection->start();
    emit feedListSectionChanged();
    return m_feedListSection;
}

void HomeViewModel::stop()
{
    if (!m_running)
        return;
    // Cleared first, so handlers triggered by the teardown below, and coroutines that resume
    // later, see a stopped screen.
    m_running = false;
    if (m_feedListSection)
        m_feedListSection->dispose();
    m_overviewStats->dispose();
    m_categoryTabs->dispose();
    if (m_database)
        m_database->dispose();
    if (m_workbench)
        m_workbench->setActive(false);
    // Only this connection was made in start(). Those from the constructor lead to m_ai and stay.
    disconnect(m_actions, &HomeActions::sourceSearchRequested, this, nullptr);
    // The reverse of the order in start(), so each part stops before the ones it was given, the
    // navigator last.
    m_badge->stop();
    m_feedActions->stop();
    m_ai->stop();
    m_actions->stop();
    m_navigator->stop();
    if (m_homeNavigation)
        disconnect(m_homeNavigation, nullptr, this, nullptr);
    if (m_services) {
        disconnect(m_services->sessionProfile(), nullptr, this, nullptr);
        disconnect(m_services->networkReachability(), nullptr, this, nullptr);
    }
    if (m_stockContext)
        disconnect(m_stockContext, nullptr, this, nullptr);
}

void HomeViewModel::handleTabSelected(int tabIndex)
{
    // tabSelected also comes when the current tab is chosen again, so tapping the deliverables tab
    // a second time refreshes the count too.
    if (tabIndex != kHomeWorkbenchTab)
        return;
    m_badge->refresh();
    m_badge->clearWorkbenchDot();
}

void HomeViewModel::syncWorkbenchActive()
{
    // Active needs both a running screen and the deliverables tab in front, so this runs on each
    // navigation change and once when the page model is created.
    if (m_workbench)
        m_workbench->setActive(m_running && m_navigator->currentTabIndex() == kHomeWorkbenchTab);
}

void HomeViewModel::handleStockContextChanged()
{
    // Sent for any change of the context. The reloads below follow only if the trimmed code
    // differs, so a change that keeps the code costs no requests.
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
    if (m_database)
        launchTask(m_database->updateStockCode(code), QStringLiteral("home database stock code"));
    // The database and deliverables models may not exist; a deliverables page made later is given
    // the current code on creation.
    if (m_workbench)
        m_workbench->setBoundStockCode(code);
    launchTask(m_categoryTabs->updateStockCode(code), QStringLiteral("home category tabs stock code"));
}

// ---------------------------------------------------------------- knowledge database

void HomeViewModel::openDatabaseAiTab()
{
    if (!m_running || !m_database)
        return;
    // Passes the whole current selection, not just the last change, so the same call serves after
    // selecting and after deselecting.
    m_ai->confirmDatabaseSources(m_database->selectedSourcesByKey());
}

bool HomeViewModel::canChangeDatabaseSourceSelection(const KnowledgeSource &source, const KnowledgeSourceType &type,
                                                     bool selecting)
{
    // Deselecting can only lower the number of references, so the limit needs no check.
    if (!selecting)
        return true;
    if (!m_running || !m_database)
        return false;
    const QString key = DatabaseViewModel::selectionKey(source, type);
    // Confirmed and currently selected sources are joined by key, so one that is in both counts
    // once: confirmed a and b with selected b and c make three, and adding d tests four.
    HomeAiStaging::DatabaseSources merged =
        m_ai->confirmedDatabaseSources().merged(m_database->selectedSourcesByKey());
    if (merged.contains(key))
        return true;
    merged.insert(key, SelectedKnowledgeSource{source, type});
    return m_ai->ensurePendingCitationLimit(m_ai->referencesForSelectionLimit({}, merged));
}

bool HomeViewModel::changeDatabaseSourceSelectionAt(int row, bool selected)
{
    if (!m_running || !m_database || row < 0 || row >= m_database->sourcesModel()->count())
        return false;
    // Copied out of the model before the toggle, which may change the rows.
    const KnowledgeSource source = m_database->sourcesModel()->at(row);
    const KnowledgeSourceType type = m_database->selectedType();
    if (!canChangeDatabaseSourceSelection(source, type, selected))
        return false;
    // Reached only after the limit check passed, so a refused source never enters the selection
    // and the caller can restore its checkbox on false.
    m_database->toggleSourceForType(source, type, selected);
    openDatabaseAiTab();
    return true;
}

bool HomeViewModel::openReplySuggestionAt(int row)
{
    if (!m_running || !m_database || row < 0 || row >= m_database->sourcesModel()->count())
        return false;
    const std::optional<HdyReplySuggestion> suggestion = m_database->sourcesModel()->at(row).replySuggestion;
    // False means there was nothing to open at this row. True says only that the opening was
    // launched, not that it succeeded.
    if (!suggestion)
        return false;
    launchTask(m_ai->openHdyReplySuggestion(*suggestion), QStringLiteral("open reply suggestion"));
    return true;
}

void HomeViewModel::referenceDatabaseSourceInAiConversation(const KnowledgeSource &source,
                                                            const KnowledgeSourceType &type)
{
    if (!m_running || !m_database)
        return;
    const QString key = DatabaseViewModel::selectionKey(source, type);
    // A source that is already selected skips both the limit check and the toggle; the selection
    // is then simply confirmed again.
    if (!m_database->selectedSourcesByKey().contains(key)) {
        if (!canChangeDatabaseSourceSelection(source, type, true))
            return;
        m_database->toggleSourceForType(source, type, true);
    }
    openDatabaseAiTab();
}

QCoro::Task<void> HomeViewModel::openSourceSearch()
{
    AppNavigation *navigation = m_services ? m_services->navigation() : nullptr;
    if (!m_running || !navigation || !m_database)
        co_return;
    const QUrl component(kAppPagesRoot + QStringLiteral("database/SourceSearchPage.qml"));
    // Builds without the page (the core tests) have nothing to push.
    if (!QFile::exists(QLatin1Char(':') + component.path())) {
        qWarning("home: the source search page is not part of this build");
        co_return;
    }
    // Taken before the coroutine suspends, because the view model may be destroyed while the
    // search page is open.
    const auto self = LatestRequest::ownerGuard(this);
    AppPage page;
    page.component = component;
    page.properties = {
        {QStringLiteral("home"), QVariant::fromValue(this)},
        {QStringLiteral("stockCode"), boundStockCode()},
        {QStringLiteral("agentId"), m_navigator->activeAssistantAgentId()},
    };
    QCoro::Task<QVariant> pushing = navigation->pushPage(std::move(page));
    const QVariant result = co_await std::move(pushing);
    // The guard is tested first, since m_running may not be read once the object is gone. A page
    // closed without an import result also ends here.
    if (!self || !m_running || !result.canConvert<KnowledgeSourceImportResult>())
        co_return;
    const KnowledgeSourceImportResult imported = result.value<KnowledgeSourceImportResult>();
    if (!imported.sources.isEmpty())
        handleSourceSearchImportResult(imported);
}

bool HomeViewModel::canSelectSourceSearchReferenceCount(int count) const
{
    const int current = m_ai->mergedPendingCitationCount(m_ai->referencesForSelectionLimit());
    // Reaching the maximum exactly is allowed; one reference more shows the warning and is
    // refused.
    if (current + count <= HomeAiStaging::kMaxReferences)
        return true;
    AppToast::warning(HomeAiStaging::kLimitExceeded);
    return false;
}

bool HomeViewModel::handleSourceSearchImportResult(const KnowledgeSourceImportResult &result)
{
    if (!m_running || !m_database || result.sources.isEmpty())
        return false;
    const KnowledgeSourceType mySources = KnowledgeSourceType::mySources();
    HomeAiStaging::DatabaseSources imported;
    // Imported sources are filed under the "my sources" type, whichever type the database tab
    // shows at the moment, so their keys match those of that list.
    for (const KnowledgeSource &source : result.sources)
        imported.insert(DatabaseViewModel::selectionKey(source, mySources), SelectedKnowledgeSource{source, mySources});
    // The limit is judged on the present selection together with the imports; a key found in both
    // counts once.
    const HomeAiStaging::DatabaseSources counted = m_database->selectedSourcesByKey().merged(imported);
    // On refusal the method ends before the refresh and the tab change.
    if (!m_ai->replaceConfirmedDatabaseSources(imported, counted))
        return false;
    launchTask(refreshMySources(), QStringLiteral("refresh my sources"));
    // A partial import is still accepted: the sources that arrived are used and the failures are
    // only counted in a warning.
    if (result.failedCount > 0)
        AppToast::warning(QString::number(result.failedCount) + kImportFailedSuffix);
    // The answer goes on in the AI tab, also beside the split.
    if (m_navigator->currentTabIndex() != DesktopShellLayout::kAiTabIndex)
        m_navigator->selectTab(DesktopShellLayout::kAiTabIndex);
    return true;
}

QCoro::Task<void> HomeViewModel::refreshMySources()
{
    if (!m_database)
        co_return;
    QPointer<DatabaseViewModel> database(m_database);
    KnowledgeSourceType type = KnowledgeSourceType::mySources();
    // The database's own entry for this type is preferred; the built-in one serves only if the
    // list does not contain the key.
    for (const KnowledgeSourceType &candidate : database->displaySourceTypes()) {
        if (candidate.key() == KnowledgeSourceType::kMySourceKey) {
            type = candidate;
            break;
        }
    }
    // If the type is already shown its list is fetched again, otherwise the database switches to
    // it.
    QCoro::Task<void> loading = database->selectedType().key() == type.key() ? database->fetchSources(true)
                                                                               : database->selectType(type, true);
    co_await std::move(loading);
}

void HomeViewModel::openInvestorKnowledgeList(const InvestorKnowledgeListTarget &target)
{
    if (!m_running)
        return;
    // The tab changes at once, and the list follows when its load is done.
    m_navigator->selectTab(kDatabaseTab);
    launchTask(openInvestorKnowledgeListTarget(target), QStringLiteral("open investor knowledge list"));
}

// The target is taken by value: the coroutine outlives the call that launched it, so a reference
// could dangle after the first await.
QCoro::Task<void> HomeViewModel::openInvestorKnowledgeListTarget(InvestorKnowledgeListTarget target)
{
    QPointer<DatabaseViewModel> database(m_database);
    if (!database)
        co_return;
    // The type is looked up among the database's source types further down, so the initial load
    // has to finish first.
    QCoro::Task<void> loading = database->loadInitial();
    co_await std::move(loading);
    // The model may have been destroyed or disposed during the wait, so both are checked before it
    // is used again.
    if (!database || database->isDisposed())
        co_return;
    QCoro::Task<void> selecting = database->selectType(resolveInvestorKnowledgeTargetType(target), true);
    co_await std::move(selecting);
}

KnowledgeSourceType HomeViewModel::resolveInvestorKnowledgeTargetType(const InvestorKnowledgeListTarget &target) const
{
    const QString typeKey = QString::number(target.typeValue);
    std::optional<KnowledgeSourceType> found;
    if (m_database) {
        for (const KnowledgeSourceType &type : m_database->displaySourceTypes()) {
            if (type.key() == typeKey) {
                found = type;
                break;
            }
        }
    }
    // If the database does not list the type, one is built from the target's own label and value,
    // so the request can still be made.
    const KnowledgeSourceType type = found ? *found : KnowledgeSourceType{target.label, Json(target.typeValue), {}, {}};
    if (!target.hasChild())
        return type;
    const QString childLabel = target.childLabel.trimmed();
    const QString childKey = target.childValue.trimmed();
    for (const KnowledgeSourceType &child : type.children) {
        // Either a matching label or a matching key is enough. Empty texts are left out, as
        // otherwise a target without a label would match a child without one.
        if ((!childLabel.isEmpty() && child.label.trimmed() == childLabel)
            || (!childKey.isEmpty() && child.key() == childKey)) {
            return type.withSelectedChild(child);
        }
    }
    // No listed child matched, so one is built from the target. With only a child label "A" both
    // label and value are "A"; with only a child value "7" the label is the parent's and the value
    // is "7".
    const QString label = target.childLabel.isEmpty() ? target.label : target.childLabel;
    const QString value = target.childValue.isEmpty() ? target.childLabel : target.childValue;
    return type.withSelectedChild(KnowledgeSourceType{label, Json(toStdString(value)), {}, {}});
}

// ---------------------------------------------------------------- deliverables

WorkbenchPageViewModel *HomeViewModel::ensureWorkbenchPage()
{
    // Created on first demand and then reused; the result is null if the screen is not running and
    // no page was made before.
    if (m_workbench || !m_running)
        return m_workbench;
    WorkbenchPageViewModel::Dependencies deps;
    deps.outputs = m_services->workbenchOutputRepository();
    deps.presets = m_services->workshopPresetRepository();
    deps.reports = m_services->reportRepository();
    deps.navigation = m_services->navigation();
    deps.saveDialog = m_services->saveFileDialog();
    m_workbench = new WorkbenchPageViewModel(std::move(deps), boundStockCode(),
                                              m_navigator->activeAssistantAgentId(), this);
    m_workbench->setSelectionHooks(
        [this](const WorkbenchOutputItem &output, bool selected) { return toggleWorkbenchSelection(output, selected); },
        [this] {
            // Joins confirmed and newly selected items, so a deliverable stays marked in the list
            // after its selection was confirmed.
            QSet<QString> keys;
            for (const QString &key : m_ai->confirmedWorkbenchItems().merged(m_ai->selectedWorkbenchItems()).keys())
                keys.insert(key);
            return keys;
        });
    connect(m_ai, &HomeAiStaging::referencesChanged, m_workbench, &WorkbenchPageViewModel::selectionChanged);
    connect(m_ai, &HomeAiStaging::workbenchRefreshTokenChanged, m_workbench,
            [this] { m_workbench->setRefreshTick(m_ai->workbenchRefreshToken()); });
    // The signal above reports only later changes, so the present token is handed over once by
    // hand.
    m_workbench->setRefreshTick(m_ai->workbenchRefreshToken());
    connect(m_navigator, &HomeTabNavigator::assistantChanged, m_workbench,
            [this] { m_workbench->setAssistantAgentId(m_navigator->activeAssistantAgentId()); });
    // Delivers a target that was requested before this page existed; openWorkbenchPreset() only
    // stores it in that case.
    m_workbench->setTarget(m_workbenchTarget, m_workbenchTargetRequest);
    syncWorkbenchActive();
    emit workbenchChanged();
    return m_workbench;
}

bool HomeViewModel::toggleWorkbenchSelection(const WorkbenchOutputItem &output, bool selected)
{
    if (!m_running)
        return false;
    // As with database sources, only selecting is checked against the limit.
    if (selected && !canSelectWorkbenchItem(output, workbenchSelectionKey(output)))
        return false;
    return m_ai->toggleWorkbenchSelection(output, selected);
}

bool HomeViewModel::canSelectWorkbenchItem(const WorkbenchOutputItem &output, const QString &key) const
{
    HomeAiStaging::WorkbenchItems merged = m_ai->confirmedWorkbenchItems().merged(m_ai->selectedWorkbenchItems());
    // An item that is already confirmed or selected adds no reference, so it passes even when the
    // limit is reached.
    if (merged.contains(key))
        return true;
    merged.insert(key, output);
    return m_ai->ensurePendingCitationLimit(m_ai->referencesForSelectionLimit({}, {}, merged));
}

void HomeViewModel::openWorkbench()
{
    if (m_running)
        m_navigator->selectTab(kHomeWorkbenchTab);
}

void HomeViewModel::openWorkbenchAgent(int agentId)
{
    // Zero or a negative id names no agent, so the tab opens without changing the stored target.
    if (agentId <= 0) {
        openWorkbench();
        return;
    }
    WorkshopPresetType target;
    target.agentId = agentId;
    openWorkbenchPreset(target);
}

void HomeViewModel::openWorkbenchPreset(const WorkshopPresetType &preset)
{
    if (!m_running)
        return;
    openWorkbench();
    m_workbenchTarget = preset;
    // The number rises with each request, so asking twice for the same preset still counts as a
    // new one for the page.
    ++m_workbenchTargetRequest;
    if (m_workbench)
        m_workbench->setTarget(m_workbenchTarget, m_workbenchTargetRequest);
}

} // namespace tvr
