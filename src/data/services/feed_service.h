#pragma once

#include "common/http_utils.h"
#include "common/json.h"
#include "data/services/envelope_request.h"

#include <QCoroTask>
#include <QString>

namespace tvr {

// The feed endpoints. Every call goes through the request function and hands
// back the whole envelope; a reply that is not an object becomes the format
// failure, so the service itself never throws for a bad reply.
class FeedService
{
public:
    using RequestFunction = HttpRequestFunction;

    static inline const QString kFilterTabsPath = QStringLiteral("/api/v2/feed/filter-tabs-new");
    static inline const QString kCardsPath = QStringLiteral("/api/v2/feed/cards");
    static inline const QString kResearchPath = QStringLiteral("/api/v2/feed/research");
    static inline const QString kPushLogsPath = QStringLiteral("/api/v2/feed/push-logs");
    static inline const QString kStatsPath = QStringLiteral("/api/v2/feed/stats");
    static inline const QString kUrgentReminderPath = QStringLiteral("/api/v2/feed/urgent-reminder");
    static inline const QString kAiEntryPath = QStringLiteral("/api/v2/feed/ai-entry");
    static inline const QString kMarketQuotesPath = QStringLiteral("/api/v2/feed/market-quotes");
    static constexpr int kPageSize = 20;

    static RequestFunction defaultRequest();

    explicit FeedService(RequestFunction request = defaultRequest());

    QCoro::Task<HttpResult> fetchFeedFilterTabs(QString stockCode);
    // "tab" goes only when it is not blank, trimmed.
    QCoro::Task<HttpResult> fetchFeedCards(QString stockCode, QString tab);
    // `tabNumber`: 0 the strategy list, 1 the factor dashboard.
    QCoro::Task<HttpResult> fetchResearchFeed(QString stockCode, int page, int tabNumber);
    // The filters go only when not empty; they are sent as typed, blanks included.
    QCoro::Task<HttpResult> fetchPushLogs(QString stockCode, int page, QString keyword, QString startDate,
                                          QString endDate);
    QCoro::Task<HttpResult> fetchFeedStats(QString stockCode);
    QCoro::Task<HttpResult> fetchFeedUrgentReminder(QString stockCode);
    QCoro::Task<HttpResult> fetchFeedAiEntry(QString stockCode);
    QCoro::Task<HttpResult> fetchFeedMarketQuotes(QString stockCode);
    // A server-named endpoint and method (card details and actions); its
    // parameters came from the server, so they may not override the common ones.
    QCoro::Task<HttpResult> fetchFeedDetail(QString endpoint, QString method, Json params);

private:
    QCoro::Task<HttpResult> request(Json params, QString path);

    RequestFunction m_request;
};

} // namespace tvr
