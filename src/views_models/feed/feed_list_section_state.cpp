/*
 * Joins a feed view model to the row model and card states that a list view draws. A change in the
 * view model is turned into one display state plus the items for the rows, while taps and card
 * requests travel back out as signals of the section. The callbacks given to cards hold the
 * section through a QPointer and fall back to doing nothing, or to a default answer, once it is
 * gone. start() launches the first load and opens the way for target tabs; dispose() ends the card
 * states first and the view model last, and neither can be undone.
 */
#include "views_models/feed/feed_list_section_state.h"

#include "common/task_launcher.h"
#include "data/repositories/feed_repository.h"
#include "views_models/feed/diagnostic_link_compliance_card_state.h"
#include "views_models/feed/feed_list_controller.h"
#include "views_models/feed/feed_list_view_model.h"
#include "views_models/feed/agent_workbench_card_state.h"
#include "views_models/feed/special_card_state_store.h"
#include "views_models/feed/diagnostic_card_view_model.h"
#include "state/stock_context.h"

#include <QTimer>

#include <algorithm>

namespace tvr {

namespace {

const QString kMarketValueManagement = QStringLiteral("market_value_management");

// The analysis report a market-value brief card carries as a card of its own
// (data "analysis_report" → "card"); entries that are not objects count as empty.
std::optional<FeedItem> analysisReportItemOf(const FeedItem &item)
{
    // Each level is checked before the next is read, so a missing, null or wrongly typed node
    // yields no item instead of a half-built one.
    if (!item.data.is_object())
        return std::nullopt;
    const auto report = item.data.find("analysis_report");
    if (report == item.data.end() || !report->is_object())
        return std::nullopt;
    const auto card = report->find("card");
    // An empty card object counts as no report, so fromJson is never handed one.
    if (card == report->end() || !card->is_object() || card->empty())
        return std::nullopt;
    return FeedItem::fromJson(*card);
}

// A free coroutine: the card state may outlive the section, and a coroutine
// lambda would keep its captures only as long as the closure.
QCoro::Task<void> reloadAfterReportGeneration(QPointer<FeedListSectionState> section)
{
    // With the section gone the task simply completes, so a card state awaiting it carries on
    // without a reload.
    if (!section)
        co_return;
    QCoro::Task<void> reloading = section->handleReportGenerationCompleted();
    co_await std::move(reloading);
}

// A card's material query, held by value for the same reason; the update is
// named before co_await (g++ 12 destroys a braced temporary in the operand twice).
QCoro::Task<void> updateMaterialQuery(QPointer<FeedListSectionState> section,
                                      FeedListViewModel::WorkbenchMaterialQueryUpdate update)
{
    if (!section)
        co_return;
    QCoro::Task<void> updating = section->viewModel()->updateWorkbenchMaterialQuery(std::move(update));
    co_await std::move(updating);
}

} // namespace

// The order matters. Dependencies are moved out one by one, and the card state installers need
// m_rows to exist. The view model's signal is connected after both installers, so the first change
// already finds the factory and the items observer in place.
FeedListSectionState::FeedListSectionState(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_stockContext(dependencies.stockContext)
    , m_outputRepository(std::move(dependencies.outputRepository))
{
    const QString stockCode = m_stockContext ? m_stockContext->stockCode() : QString();
    // Copied before the move below because the view model and the special card store both need the
    // repository.
    std::shared_ptr<FeedRepository> feedRepository = dependencies.repository;
    m_viewModel = new FeedListViewModel(std::move(dependencies.repository), stockCode, this);
    m_rows = new FeedListRowModel(this);
    m_rows->setClock(std::move(dependencies.clock));
    installDiagnosticCardStates(dependencies);
    installSpecialCardStates(std::move(feedRepository));
    connect(m_viewModel, &FeedListViewModel::changed, this, &FeedListSectionState::handleViewModelChanged);
    connect(m_rows, &FeedListRowModel::actionRequested, this, &FeedListSectionState::actionRequested);
    connect(m_rows, &FeedListRowModel::openDetailRequested, this, &FeedListSectionState::openDetailRequested);
    if (m_stockContext)
        connect(m_stockContext, &StockContext::changed, this, &FeedListSectionState::handleStockContextChanged);
    // Sets the baseline that handleViewModelChanged compares with, so the first change emits
    // listStateChanged only if the display really differs.
    m_display = displayFor(*m_viewModel);
}

// Runs dispose() while the child objects still exist, since QObject deletes children only after
// this body. An earlier explicit dispose() makes this a no-op.
FeedListSectionState::~FeedListSectionState()
{
    dispose();
}

// Works once, and not at all after dispose(). A target set earlier was only stored, because
// scheduling is refused until m_started is true, so it is picked up here.
void FeedListSectionState::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    launchTask(m_viewModel->loadInitial(), QStringLiteral("feed list section load"), FeedListViewModel::kLoadFailed);
    // Marked as applied before the tab is selected, so a later applyTarget() with the same key and
    // sequence does not select it a second time.
    m_appliedTargetKey = m_targetKey.trimmed();
    m_appliedTargetSequence = m_targetSequence;
    selectTargetTab();
}

void FeedListSectionState::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that anything the teardown below calls back into already finds the section
    // disposed.
    m_disposed = true;
    m_rows->disposeDiagnosticCardStates();
    m_cardStates->dispose();
    if (m_controller)
        m_controller->detach(this);
    if (m_stockContext)
        disconnect(m_stockContext, nullptr, this, nullptr);
    m_viewModel->dispose();
}

// The old controller is detached before the new one is attached, so the section is never attached
// to both. After dispose() the pointer is still stored and announced, but nothing is attached.
void FeedListSectionState::setController(FeedListController *controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        m_controller->detach(this);
    m_controller = controller;
    if (m_controller && !m_disposed)
        m_controller->attach(this, m_viewModel);
    emit controllerChanged();
}

// Key and sequence can be written as two separate properties. Each write announces itself at once
// but only schedules the selection, so both values are in place when it is applied.
void FeedListSectionState::setTargetCategoryKey(const QString &key)
{
    if (m_targetKey == key)
        return;
    m_targetKey = key;
    emit targetChanged();
    scheduleTargetSelection();
}

void FeedListSectionState::setTargetCategoryRequestSequence(int sequence)
{
    if (m_targetSequence == sequence)
        return;
    m_targetSequence = sequence;
    emit targetChanged();
    scheduleTargetSelection();
}

// Sets the pair together with at most one signal and applies it without waiting for the event
// loop. A selection still queued from an earlier write then finds the pair already applied and
// returns.
void FeedListSectionState::setTargetCategory(const QString &key, int sequence)
{
    const bool changed = m_targetKey != key || m_targetSequence != sequence;
    m_targetKey = key;
    m_targetSequence = sequence;
    if (changed)
        emit targetChanged();
    applyTarget();
}

// Merges several writes into one selection. For example, a new key followed by a new sequence in
// the same event loop turn emits targetChanged twice but runs applyTarget() once.
void FeedListSectionState::scheduleTargetSelection()
{
    if (m_targetSelectionScheduled || !m_started)
        return;
    m_targetSelectionScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before applying, so a target set during applyTarget() can schedule another round
        // instead of being lost.
        m_targetSelectionScheduled = false;
        applyTarget();
    });
}

// The sequence lets the same tab be asked for again: going from ("x", 3) to ("x", 4) selects "x"
// once more, while a repeated ("x", 4) does nothing. Keys are compared trimmed, so added blanks
// alone are no change.
void FeedListSectionState::applyTarget()
{
    if (!m_started || m_disposed)
        return;
    const QString key = m_targetKey.trimmed();
    if (key == m_appliedTargetKey && m_targetSequence == m_appliedTargetSequence)
        return;
    // Recorded for an empty key too. Once a cleared target has been applied, setting the former
    // key again counts as new even with an unchanged sequence.
    m_appliedTargetKey = key;
    m_appliedTargetSequence = m_targetSequence;
    selectTargetTab();
}

// A blank key leaves the current tab alone.
void FeedListSectionState::selectTargetTab()
{
    const QString key = m_targetKey.trimmed();
    if (key.isEmpty())
        return;
    launchTask(m_viewModel->selectTabByTarget(key), QStringLiteral("feed list target tab"),
               FeedListViewModel::kLoadFailed);
}

void FeedListSectionState::setSelectedCategoryValue(const QString &value)
{
    if (m_selectedCategoryValue == value)
        return;
    m_selectedCategoryValue = value;
    emit selectedCategoryValueChanged();
}

// The column count depends on this flag as well as on the width, so it is worked out again here,
// before the signal, and listeners find the rows already laid out for the new mode.
void FeedListSectionState::setIsDesktop(bool isDesktop)
{
    if (m_isDesktop == isDesktop)
        return;
    m_isDesktop = isDesktop;
    m_rows->setColumns(columnsForWidth(m_listWidth));
    emit isDesktopChanged();
}

void FeedListSectionState::setListWidth(qreal width)
{
    if (qFuzzyCompare(m_listWidth, width))
        return;
    m_listWidth = width;
    m_rows->setColumns(columnsForWidth(m_listWidth));
    emit listWidthChanged();
}

// The signal does not say what changed, so the code is compared with the one the view model holds.
// A change that leaves the code as it was does not reload the feed.
void FeedListSectionState::handleStockContextChanged()
{
    if (m_disposed || !m_stockContext)
        return;
    const QString code = m_stockContext->stockCode();
    if (code == m_viewModel->stockCode())
        return;
    launchTask(m_viewModel->updateStockCode(code), QStringLiteral("feed list company change"),
               FeedListViewModel::kLoadFailed);
}

// The first matching branch wins, so the order is the rule. Missing tabs are dealt with before
// cards, and cards already loaded win over a load in progress or an error: with 3 tabs and 20
// items a failed refresh stays Cards, while with 3 tabs and 0 items it becomes Error.
FeedListSectionState::Display FeedListSectionState::displayFor(const FeedListViewModel &viewModel)
{
    const bool noTabs = viewModel.tabCount() == 0;
    const bool noCards = viewModel.itemCount() == 0;
    Display display;
    if (viewModel.isLoadingTabs() && noTabs && noCards) {
        display = {LoadingTabs, kLoadingText};
    } else if (viewModel.hasTabsError() && noTabs) {
        display = {TabsError, viewModel.tabsErrorMessage()};
    } else if (noTabs) {
        // Reached without tabs when no tab error is set and the tabs are not loading, or when they
        // are loading but cards are still held. In that last case the cards are hidden too.
        display = {NoTabs, kNoTabsText};
    } else if (viewModel.isLoading() && noCards) {
        display = {Loading, kLoadingText};
    } else if (viewModel.hasError() && noCards) {
        display = {Error, viewModel.errorMessage()};
    } else if (!noCards) {
        // The first flag says that another page exists or is on its way, the second that one is
        // being fetched right now.
        display = {Cards, {}, viewModel.isLoadingMore() || viewModel.hasMore(), viewModel.isLoadingMore()};
    } else if (viewModel.hasTabsError()) {
        // A failed tab reload empties the cards; say so and offer a retry
        // rather than claiming the tab is empty.
        display = {Error, viewModel.tabsErrorMessage()};
    } else {
        display = {Empty, kEmptyText};
    }
    return display;
}

void FeedListSectionState::handleViewModelChanged()
{
    const Display display = displayFor(*m_viewModel);
    // Done on every change, even if the display stays the same, because the items may differ. It
    // comes before listStateChanged so that listeners see rows that match the new state; outside
    // Cards the rows are emptied.
    m_rows->setItems(display.state == Cards ? m_viewModel->items() : QList<FeedItem>());
    if (display == m_display)
        return;
    m_display = display;
    emit listStateChanged();
}

// A load in progress, of either sort, blocks another, so repeated scroll events do not pile up
// requests. A negative distance counts as 0, and a distance of exactly kLoadMoreDistance still
// loads.
bool FeedListSectionState::shouldLoadMore(qreal remaining, const FeedListViewModel &viewModel)
{
    if (viewModel.isDisposed() || viewModel.isLoading() || viewModel.isLoadingMore() || !viewModel.hasMore())
        return false;
    return std::max<qreal>(remaining, 0) <= kLoadMoreDistance;
}

// Returns whether a page was requested, not whether one arrived.
bool FeedListSectionState::maybeLoadMore(qreal contentHeight, qreal contentY, qreal viewportHeight)
{
    if (m_disposed)
        return false;
    // The distance from the bottom of the viewport to the end of the content. Content 2000,
    // viewport 800 and position 1100 leave 100. Content 500 in the same viewport at position 0
    // gives -300, raised to 0, so a list too short to scroll asks for its next page as well.
    const qreal remaining = std::max<qreal>(contentHeight - viewportHeight - contentY, 0);
    if (!shouldLoadMore(remaining, *m_viewModel))
        return false;
    m_viewModel->requestLoadMore();
    return true;
}

// A width equal to kTwoColumnMinWidth already gets two columns; off the desktop the answer is 1 at
// any width.
int FeedListSectionState::columnsForWidth(qreal width) const
{
    return m_isDesktop && width >= kTwoColumnMinWidth ? 2 : 1;
}

// Refreshes whatever the display state is. The signal says that a retry was asked for, not that it
// succeeded.
void FeedListSectionState::retry()
{
    if (m_disposed)
        return;
    m_viewModel->requestRefresh();
    emit retried();
}

// Unlike retry(), acts only while an error is displayed and does not emit retried.
void FeedListSectionState::reloadIfFailed()
{
    if (!m_disposed && (m_display.state == TabsError || m_display.state == Error))
        m_viewModel->requestRefresh();
}

// Fills one set of dependencies that the factory lambda copies and passes to each state it makes.
// It runs after the constructor has moved some members out of `dependencies`, so only members not
// yet moved may be read here.
void FeedListSectionState::installDiagnosticCardStates(const Dependencies &dependencies)
{
    DiagnosticLinkComplianceCardState::Dependencies base;
    // The constructor has already taken the output repository.
    base.outputRepository = m_outputRepository;
    base.roadshowRepository = dependencies.roadshowRepository;
    base.pollInterval = dependencies.reportPollInterval;
    base.maxPollAttempts = dependencies.maxReportPollAttempts;
    // A QPointer rather than `this`, because a card state may outlive the section and still call
    // back.
    const QPointer<FeedListSectionState> self(this);
    base.onAction = [self](const FeedItemActionContext &context) {
        if (self)
            emit self->actionRequested(context);
    };
    base.onReportTaskCompleted = [self](const QString &taskId) {
        if (self)
            self->handleReportTaskCompleted(taskId);
    };
    // Hands the reload back as a task, so the card can wait for the tab to be refreshed before it
    // goes on.
    base.onReportGenerationCompleted = [self]() { return reloadAfterReportGeneration(self); };
    base.isReportTaskCompleted = [self](const QString &taskId) {
        return self && self->isReportTaskCompleted(taskId);
    };
    base.onOpenWorkbench = [self] {
        if (self)
            emit self->openWorkbenchRequested();
    };
    base.onOpenInvestorKnowledgeList = [self](const InvestorKnowledgeListTarget &target) {
        if (self)
            emit self->openInvestorKnowledgeListRequested(target);
    };
    base.onOpenReportAddress = [self](QObject *card, const QString &title, const QString &url) {
        if (self)
            emit self->reportAddressRequested(card, title, url);
    };
    m_rows->setDiagnosticCardStateFactory([base](const FeedItem &item) {
        return new DiagnosticLinkComplianceCardState(base, item);
    });
}

// Refreshes the category chosen in the view, or the view model's own selected tab when that value
// is blank: "  " trims to empty and falls through to selectedTabRequestValue().
QCoro::Task<void> FeedListSectionState::handleReportGenerationCompleted()
{
    if (m_disposed)
        co_return;
    QString tab = m_selectedCategoryValue.trimmed();
    if (tab.isEmpty())
        tab = m_viewModel->selectedTabRequestValue().trimmed();
    QCoro::Task<void> refreshing = m_viewModel->refreshCurrentTab(tab);
    // Nothing after this await reads a member. Keep it so, because the section may be destroyed
    // while the refresh is suspended.
    co_await std::move(refreshing);
}

// Finished ids are kept in the section rather than in a card, so a card state made later can still
// learn that its task is done. Ids are trimmed here and in the lookup, so " 42 " and "42" match;
// blank ids are not stored.
void FeedListSectionState::handleReportTaskCompleted(const QString &taskId)
{
    const QString id = taskId.trimmed();
    if (!id.isEmpty())
        m_completedReportTaskIds.insert(id);
}

bool FeedListSectionState::isReportTaskCompleted(const QString &taskId) const
{
    return m_completedReportTaskIds.contains(taskId.trimmed());
}

// Goes through the items in order and returns the first match, testing an item's own id before the
// report nested in it. A nested match is a new item built from JSON that is not itself in the
// list. A blank id matches nothing, which keeps items without an id from being found by accident.
std::optional<FeedItem> FeedListSectionState::narrativeReportItemIn(const QList<FeedItem> &items,
                                                                    const QString &feedItemId)
{
    const QString id = feedItemId.trimmed();
    if (id.isEmpty())
        return std::nullopt;
    for (const FeedItem &item : items) {
        if (item.feedItemId == id)
            return item;
        if (item.contentSubtype == kMarketValueManagement) {
            std::optional<FeedItem> report = analysisReportItemOf(item);
            if (report && report->feedItemId == id)
                return report;
        }
    }
    return std::nullopt;
}

std::optional<FeedItemActionContext> FeedListSectionState::narrativeReportActionIn(const QList<FeedItem> &items,
                                                                                     const QString &feedItemId)
{
    const std::optional<FeedItem> item = narrativeReportItemIn(items, feedItemId);
    if (!item)
        return std::nullopt;
    // Either test is enough, so the first matching button in list order is taken. If it is
    // disabled the search does not go on: a disabled "view_report" followed by an enabled report
    // button gives no action.
    const auto action = std::find_if(item->actionDescriptors.begin(), item->actionDescriptors.end(),
                                     [](const FeedItemAction &a) { return a.key == u"view_report" || a.opensReport(); });
    if (action == item->actionDescriptors.end() || !action->enabled)
        return std::nullopt;
    return FeedItemActionContext{*item, *action};
}

// Looks in the view model's items rather than the rows. An unknown id or a disabled button ends
// without a signal.
void FeedListSectionState::openNarrativeReport(const QString &feedItemId)
{
    if (m_disposed)
        return;
    if (std::optional<FeedItemActionContext> context = narrativeReportActionIn(m_viewModel->items(), feedItemId))
        emit actionRequested(*context);
}

// Bundles an item with the callbacks its special card needs. Each callback checks the QPointer
// when it runs, not when the card is made.
SpecialFeedItemCard FeedListSectionState::specialCardFor(const FeedItem &item)
{
    const QPointer<FeedListSectionState> self(this);
    SpecialFeedItemCard card;
    card.item = item;
    // An item without a special kind is given the diagnosis kind, so the card has a definite kind
    // in any case.
    card.kind = specialFeedItemKindFor(item).value_or(SpecialFeedItemKind::DiagnosticLinkCompliance);
    card.onAction = [self](const FeedItemActionContext &context) {
        if (self)
            emit self->actionRequested(context);
    };
    card.onOpenNarrativeReport = [self](const QString &id) {
        if (self)
            self->openNarrativeReport(id);
    };
    // Only the value fields are filled in. The investor fields keep their defaults here, and the
    // next callback does the reverse, so each list is paged on its own.
    card.onValueMaterialQueryChanged = [self](const QString &type, int page) {
        FeedListViewModel::WorkbenchMaterialQueryUpdate update;
        update.valueType = type;
        update.valuePage = page;
        return updateMaterialQuery(self, std::move(update));
    };
    card.onInvestorMaterialQueryChanged = [self](const QString &type, int page) {
        FeedListViewModel::WorkbenchMaterialQueryUpdate update;
        update.investorType = type;
        update.investorPage = page;
        return updateMaterialQuery(self, std::move(update));
    };
    card.onViewHistory = [self] {
        if (self)
            emit self->viewHistoryRequested();
    };
    card.onOpenWorkbench = [self] {
        if (self)
            emit self->openWorkbenchRequested();
    };
    card.onOpenInvestorKnowledgeList = [self](const InvestorKnowledgeListTarget &target) {
        if (self)
            emit self->openInvestorKnowledgeListRequested(target);
    };
    card.outputRepository = m_outputRepository;
    card.onReportGenerationCompleted = [self]() { return reloadAfterReportGeneration(self); };
    card.onReportTaskCompleted = [self](const QString &taskId) {
        if (self)
            self->handleReportTaskCompleted(taskId);
    };
    card.isReportTaskCompleted = [self](const QString &taskId) {
        return self && self->isReportTaskCompleted(taskId);
    };
    return card;
}

// Gives null after dispose(), when the row model's card states have already been ended.
DiagnosticLinkComplianceCardState *FeedListSectionState::diagnosticCardState(int row) const
{
    return m_disposed ? nullptr : m_rows->diagnosticCardState(row);
}

DiagnosticCardViewModel *FeedListSectionState::diagnosticCard(int row) const
{
    DiagnosticLinkComplianceCardState *state = diagnosticCardState(row);
    return state ? state->card() : nullptr;
}

// Wires the store into the row model. The store asks for cards and company data through callbacks,
// so it gets them as they are at the time of the call.
void FeedListSectionState::installSpecialCardStates(std::shared_ptr<FeedRepository> feedRepository)
{
    SpecialCardStateStore::Dependencies dependencies;
    const QPointer<FeedListSectionState> self(this);
    dependencies.cardFor = [self](const FeedItem &item) {
        // Without a section the card carries its item but none of the callbacks are set.
        if (!self) {
            SpecialFeedItemCard card;
            card.item = item;
            return card;
        }
        return self->specialCardFor(item);
    };
    // Read from the stock context on each call, so a state that asks after a company change gets
    // the new code and name. Without a context the company stays default-constructed.
    dependencies.company = [self]() {
        MarketValueBriefCardState::Company company;
        if (self && self->m_stockContext) {
            company.stockCode = self->m_stockContext->stockCode();
            company.stockName = self->m_stockContext->stockName();
            company.repository = self->m_stockContext->repository();
        }
        return company;
    };
    dependencies.feedRepository = std::move(feedRepository);
    m_cardStates = new SpecialCardStateStore(std::move(dependencies), m_rows);
    SpecialCardStateStore *store = m_cardStates;
    // The two steps must stay apart: sync() runs before the views hear of a change, and
    // deleteDropped() after they have let go of the old rows. Deleting during sync() would pull
    // states away from delegates still using them.
    m_rows->setItemsObserver([store](const QList<FeedItem> &items) { store->sync(items); },
                             [store] { store->deleteDropped(); });
}

// The store is asked by item index, not by row. With two columns, ordinary items 0, 1, 2 and
// special item 3 make the rows {0, 1}, {2}, {3}, so row 2 leads to item 3. Rows out of range and
// ordinary rows give null.
QObject *FeedListSectionState::specialCardState(int row) const
{
    if (m_disposed || row < 0 || row >= m_rows->rows().size())
        return nullptr;
    const FeedListRow &r = m_rows->rows().at(row);
    if (r.kind != FeedListRow::Kind::Special || r.itemIndexes.isEmpty())
        return nullptr;
    return m_cardStates->stateForItem(r.itemIndexes.first());
}

// The cast gives null both when the row has no state and when its state belongs to another kind of
// card.
AgentWorkbenchCardState *FeedListSectionState::agentWorkbenchCardState(int row) const
{
    return qobject_cast<AgentWorkbenchCardState *>(specialCardState(row));
}

// Asking for this state also activates it, unlike the other two getters, so a call is not a plain
// read. A row of another kind gives null and activates nothing.
MarketValueBriefCardState *FeedListSectionState::marketValueBriefCardState(int row) const
{
    auto *state = qobject_cast<MarketValueBriefCardState *>(specialCardState(row));
    if (state)
        state->activate();
    return state;
}

ValueCommunicationCardState *FeedListSectionState::valueCommunicationCardState(int row) const
{
    return qobject_cast<ValueCommunicationCardState *>(specialCardState(row));
}

} // namespace tvr
