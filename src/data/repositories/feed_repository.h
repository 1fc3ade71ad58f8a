#pragma once

#include "data/repositories/feed_exception.h"
#include "data/services/feed_service.h"
#include "domain/models/feed_ai_entry_config.h"
#include "domain/models/feed_detail.h"
#include "domain/models/feed_detail_request.h"
#include "domain/models/feed_filter_tab.h"
#include "domain/models/feed_market_quotes.h"
#include "domain/models/feed_overview_data.h"
#include "domain/models/feed_overview_stat.h"
#include "domain/models/feed_page.h"
#include "domain/models/feed_urgent_reminder.h"
#include "domain/models/push_log_result_page.h"

#include <QCoroTask>
#include <QList>

#include <memory>
#include <optional>

namespace tvr {

// Tests the feed replies and reads them into models. It holds nothing but its
// service, so calls on one repository are independent of each other. Every
// operation throws FeedException: the server's "msg", or the operation's own
// text when the reply carries none.
class FeedRepository
{
public:
    static inline const QString kFilterTabsFailed = QStringLiteral("首页筛选加载失败");
    static inline const QString kStatsFailed = QStringLiteral("首页统计加载失败");
    static inline const QString kUrgentReminderFailed = QStringLiteral("紧急提醒加载失败");
    static inline const QString kAiEntryFailed = QStringLiteral("AI 入口加载失败");
    static inline const QString kResearchFailed = QStringLiteral("投研列表加载失败");
    static inline const QString kPushLogsFailed = QStringLiteral("推送日志加载失败");
    static inline const QString kMarketQuotesFailed = QStringLiteral("行情加载失败");
    static inline const QString kActionFailed = QStringLiteral("操作执行失败");
    static inline const QString kResearchLabel = QStringLiteral("投研列表");
    static inline const QString kPushLogsLabel = QStringLiteral("推送日志");
    static inline const QString kPushLogsSchema = QStringLiteral("push-logs/1.0");
    static inline const QString kUrgentReminderBadFormat = QStringLiteral("紧急提醒数据格式异常");
    static inline const QString kMarketQuotesBadFormat = QStringLiteral("行情数据格式异常");
    static inline const QString kCardSchemaUnsupported = QStringLiteral("信息流卡片协议版本不受支持");
    static inline const QString kActionIncomplete = QStringLiteral("操作请求参数不完整");
    static inline const QString kDetailIncomplete = QStringLiteral("详情请求参数不完整");
    static inline const QString kDetailFailed = QStringLiteral("详情加载失败");
    static inline const QString kDetailBadFormat = QStringLiteral("详情数据格式异常");
    static inline const QString kDetailEmpty = QStringLiteral("详情内容为空");
    static inline const QString kDetailMetricBadFormat = QStringLiteral("信息流指标格式异常");
    static inline const QString kAgentCardsFailed = QStringLiteral("智能体卡片加载失败");
    static inline const QString kAgentCardsNotList = QStringLiteral("智能体卡片 data.cards 必须为数组");
    // What agent cards become in the feed list.
    static inline const QString kAgentCardObjectType = QStringLiteral("aggregate_card");
    static inline const QString kAgentCardSubtype = QStringLiteral("diagnostic_link_compliance");

    explicit FeedRepository(std::shared_ptr<FeedService> service);

    QCoro::Task<QList<FeedFilterTab>> fetchFilterTabs(QString stockCode);
    QCoro::Task<QList<FeedOverviewStat>> fetchOverviewStats(QString stockCode);
    QCoro::Task<std::optional<FeedUrgentReminder>> fetchUrgentReminder(QString stockCode);
    QCoro::Task<std::optional<FeedAiEntryConfig>> fetchAiEntryConfig(QString stockCode);
    // The statistics (when asked for), the reminder and the AI entry at once;
    // a part that failed is left out, and only when every part failed does the
    // first failure come through.
    QCoro::Task<FeedOverviewData> fetchOverviewData(QString stockCode, bool includeStats);
    // `tabNumber`: 0 the strategy list, 1 the factor dashboard; pages start at 1.
    QCoro::Task<PushLogResultPage> fetchResearchFeed(QString stockCode, int page, int tabNumber);
    QCoro::Task<PushLogResultPage> fetchPushLogs(QString stockCode, int page, QString keyword, QString startDate,
                                                 QString endDate);
    QCoro::Task<FeedMarketQuotes> fetchMarketQuotes(QString stockCode);
    // The bound company's agent cards, each as one aggregate feed item; the
    // page never has more. The tab goes only when not blank.
    QCoro::Task<FeedPage> fetchFeedCards(QString stockCode, QString tab);
    // One card's detail from the endpoint and method the card names; an
    // incomplete request sends nothing.
    QCoro::Task<FeedDetail> fetchFeedDetail(FeedDetailRequest request);
    // Calls a card action's own endpoint and returns its whole reply.
    QCoro::Task<Json> executeFeedAction(QString endpoint, QString method, Json params);

private:
    std::shared_ptr<FeedService> m_service;
};

} // namespace tvr
