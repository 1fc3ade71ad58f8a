/*
 * Joins the category tabs, the overview and the header's requests into the inputs of the feed list
 * section. A choice from any source ends in a target key and a sequence number that grows with
 * each request, so the section can notice a repeated key. Stock codes take another path: they wait
 * for the frame to end and then go to the models that hold a different one. The models are held by
 * guarded pointers and may be missing, which the methods check before using them.
 */
#include "views_models/home/home_feed_content_state.h"

#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "views_models/feed/feed_list_controller.h"
#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_feed_category_requests.h"
#include "views_models/home/home_overview_stats_view_model.h"

#include <QTimer>

namespace tvr {

namespace {

// Stands in for a missing model's task, so that refresh() can await three tasks in either case.
QCoro::Task<void> nothingToDo()
{
    co_return;
}

// Each part of the pull-to-refresh ends on its own; a failure of one does not
// stop the spinner waiting for the others.
QCoro::Task<void> settle(QCoro::Task<void> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

} // namespace

HomeFeedContentState::HomeFeedContentState(QObject *parent)
    : QObject(parent)
    , m_feedListController(new FeedListController(this))
    , m_scheduleAfterFrame([](QObject *context, std::function<void()> callback) {
        QTimer::singleShot(0, context, std::move(callback));
    })
{
}

HomeFeedContentState::~HomeFeedContentState()
{
    // QObject's destructor would drop these connections only after this class's members are gone.
    // Disconnecting one that was never made does nothing.
    disconnect(m_tabsConnection);
    disconnect(m_requestsConnection);
}

void HomeFeedContentState::setCategoryTabs(HomeCategoryTabsViewModel *tabs)
{
    if (m_categoryTabs == tabs)
        return;
    disconnect(m_tabsConnection);
    m_categoryTabs = tabs;
    if (tabs) {
        m_tabsConnection = connect(tabs, &HomeCategoryTabsViewModel::changed, this,
                                   &HomeFeedContentState::syncMobileCategoryTabsSelection);
    }
    emit categoryTabsChanged();
    // The new tabs may already be loaded, in which case no changed signal would follow to bring
    // the selection in line.
    syncMobileCategoryTabsSelection();
    if (!m_stockCode.isEmpty())
        scheduleStockCodeUpdate(m_stockCode);
}

void HomeFeedContentState::setOverviewStats(HomeOverviewStatsViewModel *stats)
{
    if (m_overviewStats == stats)
        return;
    m_overviewStats = stats;
    emit overviewStatsChanged();
    if (!m_stockCode.isEmpty())
        scheduleStockCodeUpdate(m_stockCode);
}

void HomeFeedContentState::setCategoryRequests(HomeFeedCategoryRequests *requests)
{
    if (m_categoryRequests == requests)
        return;
    disconnect(m_requestsConnection);
    m_categoryRequests = requests;
    if (requests) {
        // Takes the present serial as the starting point, so a request made before the connection
        // is not replayed.
        m_lastRequestSerial = requests->categoryRequestSerial();
        m_requestsConnection = connect(requests, &HomeFeedCategoryRequests::changed, this,
                                       &HomeFeedContentState::handleCategoryRequestsChanged);
    }
    emit categoryRequestsChanged();
    emit sectionInputsChanged();
}

void HomeFeedContentState::handleCategoryRequestsChanged()
{
    if (!m_categoryRequests)
        return;
    const int serial = m_categoryRequests->categoryRequestSerial();
    // Tested for difference, not for growth: applyPushRequest() sets the push's own number, which
    // can be lower than the last one.
    if (serial != m_lastRequestSerial) {
        // A request (the desktop header, the push log, a push): the section
        // is asked for it, and the chips show the same tab.
        m_lastRequestSerial = serial;
        const QString requested = m_categoryRequests->requestedCategoryKeyText();
        m_targetKey = requested;
        ++m_targetSequence;
        if (m_categoryTabs) {
            for (const FeedFilterTab &tab : m_categoryTabs->tabs()) {
                // The header requests by request value, but by the key itself when no tab has it,
                // so both are compared. The first match ends the search.
                if (tab.key == requested || tab.requestValue == requested) {
                    if (tab.key != m_selectedMobileCategoryKey) {
                        // Set directly because setSelectedMobileCategoryKey() would raise
                        // m_targetSequence a second time for the same request.
                        m_selectedMobileCategoryKey = tab.key;
                        ++m_mobileCategorySelectionRevision;
                        emit mobileSelectionChanged();
                    }
                    break;
                }
            }
        }
    }
    // Sent without a new serial too, since followCategory() can change the value that
    // selectedCategoryValue() returns.
    emit sectionInputsChanged();
}

void HomeFeedContentState::setDesktop(bool desktop)
{
    if (m_desktop == desktop)
        return;
    m_desktop = desktop;
    emit sectionInputsChanged();
}

void HomeFeedContentState::setStockCode(const QString &stockCode)
{
    // Only the signal depends on a change. Scheduling runs for an unchanged code as well, so a
    // model that has come to hold another code is given this one again.
    if (m_stockCode != stockCode) {
        m_stockCode = stockCode;
        emit stockCodeChanged();
    }
    // The home screen hands over the trimmed code; so does the content.
    scheduleStockCodeUpdate(stockCode.trimmed());
}

QString HomeFeedContentState::selectedCategoryValue() const
{
    // Once a header choice or a chip tap has set the desktop value, it wins in both layouts. Until
    // then the result is a tab key, not a request value.
    if (m_categoryRequests && m_categoryRequests->hasDesktopFeedTabValue())
        return m_categoryRequests->desktopFeedTabValueText();
    return m_selectedMobileCategoryKey;
}

QString HomeFeedContentState::targetCategoryKey() const
{
    return m_targetKey;
}

int HomeFeedContentState::targetCategoryRequestSequence() const
{
    return m_targetSequence;
}

void HomeFeedContentState::syncMobileCategoryTabsSelection()
{
    // With no tabs yet, the choice and the remembered generation both stay, so the next filled
    // list is still compared with the older generation.
    if (!m_categoryTabs || m_categoryTabs->tabs().isEmpty())
        return;
    // The remembered generation must be passed before the next line overwrites it, or a new load
    // could not be told from the last one.
    const std::optional<QString> fresh = m_categoryTabs->defaultTabKeyAfterLoad(m_lastCategoryTabsGeneration);
    m_lastCategoryTabsGeneration = m_categoryTabs->generation();
    if (fresh) {
        // Another company's tabs: the section selects the first one again
        // even when its key is the same as before.
        setSelectedMobileCategoryKey(*fresh, true);
        return;
    }
    if (!m_categoryTabs->tabForKey(m_selectedMobileCategoryKey))
        setSelectedMobileCategoryKey(m_categoryTabs->tabs().first().key);
}

void HomeFeedContentState::setSelectedMobileCategoryKey(const QString &key, bool force)
{
    if (!force && key == m_selectedMobileCategoryKey)
        return;
    // A forced call with the key already selected still raises the revision and the target
    // sequence by one each, which is what makes it count as a new request.
    ++m_mobileCategorySelectionRevision;
    m_selectedMobileCategoryKey = key;
    m_targetKey = key;
    ++m_targetSequence;
    emit mobileSelectionChanged();
    emit sectionInputsChanged();
}

void HomeFeedContentState::selectMobileCategoryKey(const QString &key)
{
    if (key == m_selectedMobileCategoryKey)
        return;
    setSelectedMobileCategoryKey(key);
    // The user's choice: the desktop header shows it too once it is built.
    if (m_categoryRequests)
        m_categoryRequests->followCategory(key);
}

void HomeFeedContentState::scheduleStockCodeUpdate(const QString &stockCode)
{
    const bool statsDiffer = m_overviewStats && m_overviewStats->stockCode() != stockCode;
    const bool tabsDiffer = m_categoryTabs && m_categoryTabs->stockCode() != stockCode;
    if (!statsDiffer && !tabsDiffer)
        return;
    if (m_pendingStockCode == stockCode)
        return;
    m_pendingStockCode = stockCode;
    // Either model can be destroyed before the callback runs. Its guarded pointer is then null and
    // the update is skipped, as it is for a model that already has the code.
    QPointer<HomeOverviewStatsViewModel> stats = statsDiffer ? m_overviewStats : nullptr;
    QPointer<HomeCategoryTabsViewModel> tabs = tabsDiffer ? m_categoryTabs : nullptr;
    QPointer<HomeFeedContentState> self(this);
    m_scheduleAfterFrame(this, [self, stockCode, stats, tabs] {
        // If X and then Y are scheduled within one frame, the callback for X finds Y pending and
        // returns, and the one for Y does the update. Clearing the pending code first lets the
        // same code be scheduled again later.
        if (!self || self->m_pendingStockCode != stockCode)
            return;
        self->m_pendingStockCode.reset();
        if (stats)
            launchTask(stats->updateStockCode(stockCode), QStringLiteral("home overview stock code"));
        if (tabs)
            launchTask(tabs->updateStockCode(stockCode), QStringLiteral("home category tabs stock code"));
    });
}

QCoro::Task<void> HomeFeedContentState::refresh()
{
    const QString category = m_categoryRequests && m_categoryRequests->hasDesktopFeedTabValue()
        ? m_categoryRequests->desktopFeedTabValueText().trimmed()
        : m_selectedMobileCategoryKey;
    const auto self = LatestRequest::ownerGuard(this);
    // A count, because refreshes can overlap. Two of them take it through 1, 2, 1, 0:
    // isRefreshingChanged is emitted at the first 1 and at 0, refreshFinished once for each run.
    ++m_refreshing;
    if (m_refreshing == 1)
        emit isRefreshingChanged();

    // Started together; each runs to its first wait before the next starts.
    QCoro::Task<void> overview = settle(m_overviewStats ? m_overviewStats->refresh() : nothingToDo());
    QCoro::Task<void> tabs = settle(m_categoryTabs ? m_categoryTabs->loadInitial() : nothingToDo());
    QCoro::Task<void> list = settle(category.isEmpty() ? m_feedListController->refresh()
                                                       : m_feedListController->refreshCurrentTab(category));
    // All three are already running, so awaiting them in turn takes as long as the slowest.
    // settle() keeps a failure from leaving here early, which would leave the count raised.
    co_await std::move(overview);
    co_await std::move(tabs);
    co_await std::move(list);

    // This object may have been destroyed during the waits, and then no member may be touched.
    if (!self)
        co_return;
    --m_refreshing;
    if (m_refreshing == 0)
        emit isRefreshingChanged();
    emit refreshFinished();
}

void HomeFeedContentState::startRefresh()
{
    launchTask(refresh(), QStringLiteral("home feed refresh"));
}

} // namespace tvr
