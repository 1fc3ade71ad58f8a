/*
 * Carries out a parsed push action against the running home screen and the navigator. A requested
 * feed tab is handed over first, whatever the kind; then one branch per kind either replaces the
 * page stack with a home section or pushes a landing page. The two report kinds first try to bind
 * the company the push names, and a failed switch does not keep the page from opening. Landing
 * pages run as tasks of their own, so an action completes while its page is still open.
 */
#include "navigation/app_push_navigation_gateway.h"

#include "common/task_launcher.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "navigation/home_navigation_controller.h"
#include "state/stock_context.h"

#include <QCoroTimer>
#include <QDebug>

#include <chrono>
#include <exception>

namespace tvr {

namespace {
QString trimmedPushText(const Json &map, const char *key)
{
    if (!map.is_object())
        return {};
    const auto it = map.find(key);
    return it == map.end() ? QString() : jsonText(*it).trimmed();
}
} // namespace

// Both references must outlive this object. The stock context may be null or go away earlier;
// company switches are then skipped.
AppPushNavigationGateway::AppPushNavigationGateway(AppNavigation &navigation, HomeNavigationController &homeNavigation,
                                                   StockContext *stockContext, LogSink log)
    : m_navigation(navigation)
    , m_homeNavigation(homeNavigation)
    , m_stockContext(stockContext)
    , m_log(std::move(log))
{
}

void AppPushNavigationGateway::log(const QString &line) const
{
    // Without a sink the lines go to the debug output, so a failed switch still leaves a trace.
    if (m_log)
        m_log(line);
    else
        qDebug().noquote() << line;
}

QString AppPushNavigationGateway::targetTab(const Json &businessData)
{
    // Unlike the parser, the top-level value wins here.
    const QString top = trimmedPushText(businessData, "target_tab");
    // A blank value counts as absent: "  " at the top level with "news" in extras gives "news".
    if (!top.isEmpty())
        return top;
    if (!businessData.is_object())
        return {};
    const auto extras = businessData.find("extras");
    return extras == businessData.end() ? QString() : trimmedPushText(*extras, "target_tab");
}

void AppPushNavigationGateway::pushPage(const QString &location)
{
    // The task completes when the page closes; nobody waits for that.
    launchTask(m_navigation.push(location), QStringLiteral("push landing page"));
}

// The action is taken by value so that it lives in the coroutine's frame: the pointers from as<>()
// below are still used after a co_await, when a caller's object could be gone.
QCoro::Task<bool> AppPushNavigationGateway::execute(PushAction action)
{
    // Done before the branches, so the tab reaches the home screen before any section or page is
    // opened.
    if (const QString tab = targetTab(action.envelope().businessData); !tab.isEmpty())
        m_homeNavigation.openFeedTab(tab);

    if (const auto *card = action.as<OpenFeedCardDetail>()) {
        m_navigation.go(appSectionLocation(AppSection::feed), QVariant::fromValue(InstantNavigationRoutePayload{}));
        // One turn of the event loop: the home screen is built before it gets the request.
        const std::chrono::milliseconds oneTurn(0);
        co_await QCoro::sleepFor(oneTurn);
        FeedDetailRequest request;
        request.feedItemId = card->feedItemId;
        request.objectType = card->objectType;
        request.stockCode = card->stock.code;
        request.stockName = card->stock.name;
        m_homeNavigation.openFeedDetail(request);
    } else if (const auto *list = action.as<OpenReportList>()) {
        const PushStockReference stock = list->stock;
        // The page is pushed only after the switch has ended, well or badly. Pushing first would
        // open the report while the earlier company is still bound.
        co_await switchStockForPushTarget(stock);
        pushPage(AppRouteLocations::reportList(stock.code));
    } else if (const auto *report = action.as<OpenReportDetail>()) {
        const PushStockReference stock = report->stock;
        const QString reportId = report->reportId;
        co_await switchStockForPushTarget(stock);
        pushPage(AppRouteLocations::reportDetail(reportId));
    } else if (const auto *monitor = action.as<OpenSentimentMonitor>()) {
        // The location carries the stock code, and the bound company is left as it is.
        pushPage(AppRouteLocations::sentimentMonitor(monitor->stock.code, monitor->tab));
    } else if (const auto *sentiment = action.as<OpenSentimentDetail>()) {
        pushPage(AppRouteLocations::sentimentDetail(sentiment->sentimentId, sentiment->tab));
    } else if (const auto *conversation = action.as<OpenIrConversation>()) {
        // The request is handed over before the section opens, the reverse of the feed card's
        // order.
        m_homeNavigation.openIrConversation(*conversation);
        m_navigation.go(appSectionLocation(AppSection::ai));
    } else if (const auto *hdyList = action.as<OpenHdyList>()) {
        // The code comes from the action's own field, since stock.code may be empty for this kind.
        pushPage(AppRouteLocations::interactionList(hdyList->stockCode, hdyList->stock.name));
    } else if (const auto *hdy = action.as<OpenHdyDetail>()) {
        pushPage(AppRouteLocations::interactionDetail(hdy->interactionId));
    }
    co_return true;
}

QCoro::Task<void> AppPushNavigationGateway::switchStockForPushTarget(PushStockReference stock)
{
    const QString code = stock.code.trimmed();
    // Nothing to do without a code, without a context, or when the company is already bound.
    if (code.isEmpty() || !m_stockContext || code == m_stockContext->stockCode())
        co_return;
    StockSearchItem item;
    item.stockCode = code;
    // A push without a name uses the code as the name, so the item never goes out nameless.
    item.stockName = stock.name.trimmed().isEmpty() ? code : stock.name;
    // The report opens for whichever company stays bound.
    try {
        QCoro::Task<StockContext::SwitchResult> switching = m_stockContext->switchStock(item);
        const StockContext::SwitchResult result = co_await std::move(switching);
        // Busy is the one result that leaves a line. Exceptions are caught and logged below, so
        // nothing thrown by the switch reaches execute and its page still opens.
        if (result == StockContext::SwitchResult::Busy)
            log(QStringLiteral("[PushNavigation] switch stock failed: another company switch is running"));
    } catch (const std::exception &e) {
        log(QStringLiteral("[PushNavigation] switch stock failed: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        log(QStringLiteral("[PushNavigation] switch stock failed: unknown error"));
    }
}

} // namespace tvr
