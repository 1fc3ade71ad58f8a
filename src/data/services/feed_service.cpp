/*
 * Builds the parameters for each feed query and sends them as one request; the stored request
 * function is the only state. Most fetch methods start from the stock code object, add their own
 * keys and pass it with a fixed path to the private request(), which goes on to requestEnvelope.
 * fetchFeedDetail gets its path and method from the caller, so it fills the HttpRequest itself and
 * does its own envelope check.
 */
#include "data/services/feed_service.h"

namespace tvr {

namespace {

Json stockParams(const QString &stockCode)
{
    return Json{{"stock_code", toStdString(stockCode)}};
}

} // namespace

// An empty function is replaced by the default one, so a caller need not test what it passes in.
FeedService::FeedService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

FeedService::RequestFunction FeedService::defaultRequest()
{
    return apiRequestFunction();
}

QCoro::Task<HttpResult> FeedService::fetchFeedFilterTabs(QString stockCode)
{
    return request(stockParams(stockCode), kFilterTabsPath);
}

QCoro::Task<HttpResult> FeedService::fetchFeedCards(QString stockCode, QString tab)
{
    Json params = stockParams(stockCode);
    const QString trimmedTab = tab.trimmed();
    // A tab of two spaces trims to nothing and sends no key, while " news " goes out as "news".
    if (!trimmedTab.isEmpty())
        params["tab"] = toStdString(trimmedTab);
    return request(std::move(params), kCardsPath);
}

QCoro::Task<HttpResult> FeedService::fetchResearchFeed(QString stockCode, int page, int tabNumber)
{
    Json params = stockParams(stockCode);
    params["page"] = page;
    params["page_size"] = kPageSize;
    // Sent as text, unlike the page numbers: tabNumber 1 becomes "1".
    params["tab"] = std::to_string(tabNumber);
    return request(std::move(params), kResearchPath);
}

QCoro::Task<HttpResult> FeedService::fetchPushLogs(QString stockCode, int page, QString keyword, QString startDate,
                                                   QString endDate)
{
    Json params = stockParams(stockCode);
    params["page"] = page;
    params["page_size"] = kPageSize;
    // Each filter is tested on its own, so a start date can go out without an end date.
    if (!keyword.isEmpty())
        params["keyword"] = toStdString(keyword);
    if (!startDate.isEmpty())
        params["start_date"] = toStdString(startDate);
    if (!endDate.isEmpty())
        params["end_date"] = toStdString(endDate);
    return request(std::move(params), kPushLogsPath);
}

QCoro::Task<HttpResult> FeedService::fetchFeedStats(QString stockCode)
{
    return request(stockParams(stockCode), kStatsPath);
}

QCoro::Task<HttpResult> FeedService::fetchFeedUrgentReminder(QString stockCode)
{
    return request(stockParams(stockCode), kUrgentReminderPath);
}

QCoro::Task<HttpResult> FeedService::fetchFeedAiEntry(QString stockCode)
{
    return request(stockParams(stockCode), kAiEntryPath);
}

QCoro::Task<HttpResult> FeedService::fetchFeedMarketQuotes(QString stockCode)
{
    return request(stockParams(stockCode), kMarketQuotesPath);
}

QCoro::Task<HttpResult> FeedService::fetchFeedDetail(QString endpoint, QString method, Json params)
{
    HttpRequest outgoing;
    outgoing.url = std::move(endpoint);
    outgoing.method = std::move(method);
    // Anything but an object, null included, is replaced by an empty object, so the request
    // carries a parameter map.
    outgoing.params = params.is_object() ? std::move(params) : Json::object();
    outgoing.returnWhole = true;
    outgoing.paramsFromServer = true;
    // Copied so the call survives its owner, as requestEnvelope does.
    const RequestFunction send = m_request;
    QCoro::Task<HttpResult> pending = send(std::move(outgoing));
    HttpResult result = co_await std::move(pending);
    // Both tests must pass: an envelope holding an array, for example, ends as the format failure
    // below and its content is dropped.
    if (result.isEnvelope() && result.value().is_object())
        co_return result;
    co_return HttpResult::failure(kBadEnvelopeMessage);
}

QCoro::Task<HttpResult> FeedService::request(Json params, QString path)
{
    return requestEnvelope(m_request, std::move(path), std::move(params));
}

} // namespace tvr
