/*
 * Gathers the page's settings through property setters, builds the view model once in
 * componentComplete(), and from then on turns filter edits, scrolling and taps into tasks on it or
 * calls to the dispatcher. Before that point the setters only store their values, and the tap and
 * load methods return without effect. The keyword and the bound company are not passed on at once:
 * the first waits for a timer, the second for a queued call. Card rows are looked up in the view
 * model at the moment of the tap.
 */
#include "views_models/feed/feed_card_list_controller.h"

#include "app/app_services.h"
#include "common/task_launcher.h"
#include "data/repositories/feed_repository.h"
#include "views_models/date_range_sheet_state.h"
#include "views_models/home/home_feed_action_dispatcher.h"

#include <algorithm>

namespace tvr {

FeedCardListController::FeedCardListController(QObject *parent)
    : QObject(parent)
{
    // Each start() begins the wait anew, so a burst of keystrokes ends in one update with the text
    // held when the timer fires.
    m_keywordTimer.setSingleShot(true);
    m_keywordTimer.setInterval(kKeywordDelayMs);
    connect(&m_keywordTimer, &QTimer::timeout, this, [this] {
        if (m_viewModel)
            launchTask(m_viewModel->updateKeyword(m_keywordText), QStringLiteral("feed card list keyword"));
    });
}

FeedCardListController::~FeedCardListController()
{
    m_keywordTimer.stop();
    if (m_viewModel)
        m_viewModel->dispose();
}

void FeedCardListController::componentComplete()
{
    if (m_viewModel)
        return;
    // A repository handed in earlier wins over one made by the services. With neither, no view
    // model is made and the page stays empty.
    if (!m_repository && m_services)
        m_repository = m_services->makeFeedRepository();
    if (!m_repository) {
        qWarning("Feed card list: no services to load from");
        return;
    }
    m_viewModel = new PushLogViewModel(m_repository, m_source, m_boundStockCode, this);
    // Set before viewModelChanged() is emitted, so whoever reacts to that signal already finds the
    // busy state connected.
    m_viewModel->cards()->setActionsInFlight(m_feedActions ? m_feedActions->actionsInFlight() : nullptr);
    emit viewModelChanged();
    launchTask(m_viewModel->loadInitial(), QStringLiteral("feed card list"));
}

void FeedCardListController::setSourceName(const QString &name)
{
    if (m_viewModel)
        return; // fixed once the page has started
    // Any unknown name means Strategy, which is also the default, so setting one on a new
    // controller emits nothing.
    FeedCardListSource source = FeedCardListSource::Strategy;
    if (name == PushLogViewModel::sourceName(FeedCardListSource::PushLogs))
        source = FeedCardListSource::PushLogs;
    else if (name == PushLogViewModel::sourceName(FeedCardListSource::FactorDashboard))
        source = FeedCardListSource::FactorDashboard;
    if (source == m_source)
        return;
    m_source = source;
    emit sourceChanged();
}

AppServices *FeedCardListController::services() const
{
    return m_services.data();
}

HomeFeedActionDispatcher *FeedCardListController::feedActions() const
{
    return m_feedActions.data();
}

void FeedCardListController::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    // The services property shares its notify signal with the source, so this fires although the
    // source is the same.
    emit sourceChanged();
}

void FeedCardListController::setFeedActions(HomeFeedActionDispatcher *dispatcher)
{
    if (m_feedActions == dispatcher)
        return;
    m_feedActions = dispatcher;
    // The dispatcher may arrive or go after the page has started, so the existing cards are
    // switched to its set, or to none.
    if (m_viewModel)
        m_viewModel->cards()->setActionsInFlight(m_feedActions ? m_feedActions->actionsInFlight() : nullptr);
    emit sourceChanged();
}

void FeedCardListController::setBoundStockCode(const QString &code)
{
    if (m_boundStockCode == code)
        return;
    m_boundStockCode = code;
    emit boundStockCodeChanged();
    if (!m_viewModel)
        return; // read once when the page starts
    // With A shown, setting B and then A in one turn leaves nothing pending, and the call queued
    // for B finds nothing to do.
    if (code == m_viewModel->stockCode()) {
        // Back to the shown company within the turn: a pending switch is void.
        m_pendingStockCode.reset();
        return;
    }
    if (m_pendingStockCode == code)
        return;
    // Never inside the binding update that told us; of several changes in
    // one turn only the last reaches the list.
    const bool scheduled = m_pendingStockCode.has_value();
    m_pendingStockCode = code;
    // A call that is already queued reads the pending code when it runs, so storing the newer code
    // is enough.
    if (!scheduled)
        QMetaObject::invokeMethod(this, &FeedCardListController::applyPendingStockCode, Qt::QueuedConnection);
}

void FeedCardListController::applyPendingStockCode()
{
    if (!m_pendingStockCode || !m_viewModel)
        return;
    const QString code = *m_pendingStockCode;
    // Cleared before the task starts, so a company change that arrives while it runs is queued as
    // a new switch.
    m_pendingStockCode.reset();
    launchTask(m_viewModel->updateStockCode(code), QStringLiteral("feed card list company"));
}

QString FeedCardListController::pageKey() const
{
    return pushLogMode() ? QStringLiteral("push-log-page") : QStringLiteral("research-feed-page-") + sourceName();
}

QString FeedCardListController::scrollKey() const
{
    return pushLogMode() ? QStringLiteral("push-log-scroll-view")
                         : QStringLiteral("research-feed-scroll-view-") + sourceName();
}

void FeedCardListController::refresh()
{
    if (m_viewModel)
        launchTask(m_viewModel->refresh(), QStringLiteral("feed card list refresh"));
}

void FeedCardListController::handleScroll(qreal contentHeight, qreal viewportHeight, qreal contentY)
{
    if (!m_viewModel)
        return;
    // Overscroll and content shorter than the viewport count as 0 left, so they load more too.
    // With content 2000, viewport 800 and position 980, 220 remain and the next page is requested.
    const qreal remaining = std::max<qreal>(0, contentHeight - viewportHeight - contentY);
    if (remaining <= kLoadMoreDistance)
        launchTask(m_viewModel->loadMore(), QStringLiteral("feed card list next page"));
}

void FeedCardListController::handleKeywordChanged(const QString &text, bool composing)
{
    // Stopped even while composing, otherwise a wait begun by an earlier keystroke would send
    // half-composed text.
    m_keywordTimer.stop();
    const bool hadText = hasKeywordText();
    m_keywordText = text;
    if (!composing)
        m_keywordTimer.start();
    // Only whether there is text is exposed as a property, so the signal is needed just when that
    // flips.
    if (hadText != hasKeywordText())
        emit filtersChanged();
}

void FeedCardListController::clearKeyword()
{
    // A wait still running would otherwise send the emptied keyword a second time.
    m_keywordTimer.stop();
    const bool hadText = hasKeywordText();
    m_keywordText.clear();
    if (hadText)
        emit filtersChanged();
    if (m_viewModel)
        launchTask(m_viewModel->updateKeyword(QString()), QStringLiteral("feed card list keyword"));
}

void FeedCardListController::applyDateRange(const QString &startKey, const QString &endKey)
{
    const QDate start = QDate::fromString(startKey, Qt::ISODate);
    const QDate end = QDate::fromString(endKey, Qt::ISODate);
    // A single day is accepted, while a reversed or unreadable range is dropped and the former one
    // stays in force.
    if (!start.isValid() || !end.isValid() || end < start)
        return;
    m_rangeStart = start;
    m_rangeEnd = end;
    emit filtersChanged();
    if (m_viewModel)
        launchTask(m_viewModel->updateDateRange(calendar::apiDate(start), calendar::apiDate(end)),
                   QStringLiteral("feed card list dates"));
}

void FeedCardListController::clearDateRange()
{
    m_rangeStart = {};
    m_rangeEnd = {};
    emit filtersChanged();
    if (m_viewModel)
        launchTask(m_viewModel->updateDateRange(), QStringLiteral("feed card list dates"));
}

QString FeedCardListController::dateRangeLabel(QDate start, QDate end)
{
    // The controller stores both dates or neither, so checking the start is enough.
    if (!start.isValid())
        return QStringLiteral("全部日期");
    const QString first = calendar::displayDate(start);
    const QString last = calendar::displayDate(end);
    return last == first ? first : first + QStringLiteral(" 至 ") + last;
}

QString FeedCardListController::dateRangeLabel() const
{
    return dateRangeLabel(m_rangeStart, m_rangeEnd);
}

QString FeedCardListController::dateStartKey() const
{
    return m_rangeStart.isValid() ? calendar::apiDate(m_rangeStart) : QString();
}

QString FeedCardListController::dateEndKey() const
{
    return m_rangeEnd.isValid() ? calendar::apiDate(m_rangeEnd) : QString();
}

void FeedCardListController::openCardAt(int row)
{
    if (!m_viewModel || !m_feedActions || row < 0 || row >= m_viewModel->cards()->count())
        return;
    // A copy, so the item passed on does not depend on the row staying in the list.
    const FeedItem item = m_viewModel->cards()->at(row).item;
    if (pushLogMode())
        m_feedActions->openFeedDetail(item);
    else
        m_feedActions->openResearchFeedItem(item);
}

void FeedCardListController::triggerActionAt(int row, int actionIndex)
{
    if (!m_viewModel || !m_feedActions || row < 0 || row >= m_viewModel->cards()->count())
        return;
    const FeedItem item = m_viewModel->cards()->at(row).item;
    if (actionIndex < 0 || actionIndex >= item.actionDescriptors.size())
        return;
    const FeedItemActionContext context{item, item.actionDescriptors.at(actionIndex)};
    // Drops a second press while the first is still being carried out.
    if (m_viewModel->cards()->isActionBusy(item, context.action))
        return;
    if (pushLogMode())
        m_feedActions->handleFeedAction(context);
    else
        m_feedActions->handleResearchFeedAction(context);
}

qreal FeedCardListController::dateFieldWidth(qreal rowWidth)
{
    // Below the wide limit the field takes 42 % of the row within 120 to 180: 400 gives 168, 250
    // gives 120 and 500 gives 180.
    return rowWidth >= kWideFilterWidth ? 220 : std::clamp<qreal>(rowWidth * 0.42, 120, 180);
}

qreal FeedCardListController::filterGap(qreal rowWidth)
{
    return rowWidth >= kWideFilterWidth ? 12 : 8;
}

qreal FeedCardListController::keywordFieldWidth(qreal rowWidth)
{
    if (rowWidth >= kWideFilterWidth)
        return 360;
    // Takes what the date field and gap leave: 400 - 168 - 8 = 224. The floor of 0 covers a row of
    // width 0, where the sum is -128.
    return std::max<qreal>(0, rowWidth - dateFieldWidth(rowWidth) - filterGap(rowWidth));
}

} // namespace tvr
