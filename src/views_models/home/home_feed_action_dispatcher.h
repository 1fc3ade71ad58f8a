#pragma once

#include "domain/models/knowledge_source.h"

#include "domain/models/feed_detail.h"
#include "domain/models/feed_detail_request.h"
#include "domain/models/feed_item_action_context.h"
#include "views_models/feed/feed_action_handler.h"

#include <QCoroTask>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

class AppNavigation;
class FeedActionConfirmation;
class FeedActionsInFlight;
class HomeActions;
class HomeAiStaging;
class HomeTabNavigator;
class KnowledgeSourceRepository;
class ReportRepository;
class SaveFileDialog;
class StockContext;

// Where every button of a feed card, a special card and a feed detail page
// ends on the home screen: it opens a card's detail, a report (inline or by
// its ids), a knowledge source or the AI, and hands every other action to a
// FeedActionHandler. One dispatch per card and button runs at a time: a second
// tap while the first still waits does nothing.
class HomeFeedActionDispatcher : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::FeedActionConfirmation *confirmation READ confirmation CONSTANT)

public:
    static inline const QString kMissingFeedId = QStringLiteral("当前信息流缺少详情标识");
    static inline const QString kMissingReportId = QStringLiteral("当前报告缺少详情标识");
    static inline const QString kMissingKnowledgeId = QStringLiteral("当前资料缺少详情标识");
    static inline const QString kFeedDetailTitle = QStringLiteral("信息流详情");
    // The reference source type of a report the AI is asked about.
    static constexpr int kReportSourceType = 8;

    struct Dependencies
    {
        AppNavigation *navigation = nullptr;
        StockContext *stockContext = nullptr;
        std::shared_ptr<ReportRepository> reportRepository;
        SaveFileDialog *saveDialog = nullptr;
        // Repositories for action endpoints; without one, over the platform.
        FeedActionHandler::FeedRepositoryFactory feedRepository;
        // Where ask-AI buttons stage their card; without it they only notify.
        HomeAiStaging *aiStaging = nullptr;
        // Knowledge cards: the detail loader's repository and the detail page's
        // reference action (the page closes itself first).
        KnowledgeSourceRepository *knowledgeRepository = nullptr;
        std::function<void(const KnowledgeSource &, const KnowledgeSourceType &)> referenceKnowledgeSource;
    };

    HomeFeedActionDispatcher(HomeTabNavigator *tabs, HomeActions *actions, QObject *parent = nullptr);
    ~HomeFeedActionDispatcher() override;

    FeedActionConfirmation *confirmation() const { return m_confirmation; }
    // The dispatches that still wait, for the views that show their buttons busy.
    FeedActionsInFlight *actionsInFlight() const { return m_inFlight; }

    void start(Dependencies dependencies);
    // Late completions change nothing once stopped.
    void stop();
    bool isRunning() const { return m_running; }

    // A card button of the feed, the special cards and every feed list.
    void handleFeedAction(const FeedItemActionContext &context);
    // The same for the strategy and factor-dashboard lists.
    void handleResearchFeedAction(const FeedItemActionContext &context);
    QCoro::Task<void> handleFeedActionAsync(FeedItemActionContext context, std::optional<int> reportTabIndex = {});
    // A research card tapped: its first report button, else its detail.
    void openResearchFeedItem(const FeedItem &item);
    void openFeedDetail(const FeedItem &item);
    // A pushed detail opens at once; when it belongs to another company, the
    // bound company switches on the next turn and its AI and report buttons
    // wait for that.
    void openFeedDetailFromPush(const FeedDetailRequest &request);
    // A button of a detail page.
    void handleFeedDetailAction(const FeedItemAction &action, const FeedDetail &detail,
                                const std::optional<FeedItem> &item = {},
                                const std::optional<FeedDetailRequest> &pushRequest = {});
    QCoro::Task<void> handleFeedDetailActionAsync(FeedItemAction action, FeedDetail detail,
                                                  std::optional<FeedItem> item,
                                                  std::optional<FeedDetailRequest> pushRequest);
    QCoro::Task<void> openFeedDetailReport(QObject *view, FeedItemAction action, std::optional<FeedItem> item);
    QCoro::Task<void> openFeedReport(QObject *view, FeedItemActionContext context);
    QCoro::Task<void> openFeedKnowledge(QObject *view, FeedItemActionContext context);
    void openFeedAskAi(const FeedItemActionContext &context, std::optional<int> sourceType = {},
                       const QString &titleOverride = {});
    void openFeedReportAskAi(const FeedItemActionContext &context, const QString &title);

    // A report known only by its address: an Office file at a web address is
    // saved where the user picks (its outcome told while `context` lives),
    // anything else opens in the web view page (which refuses what is not a
    // web address).
    void openReportAddress(QObject *context, const QString &title, const QString &url);
    QCoro::Task<void> downloadReportAddress(QObject *context, QString title, QString url);

    // The title of a report opened from a detail page's button.
    static QString feedDetailActionTitle(const FeedItemAction &action);
    static QString knowledgeSourceTypeLabel(const QString &fileType);

signals:
    // A card was handed to the AI (staged, or refused at the limit).
    void feedAskAiRequested(const tvr::FeedItemActionContext &context, std::optional<int> sourceType,
                            const QString &titleOverride);
    // A detail page's ask-AI button was handed to the AI.
    void feedDetailAskAiRequested(const tvr::FeedItemAction &action, const tvr::FeedDetail &detail,
                                  const std::optional<tvr::FeedItem> &item);

private:
    class DispatchSlot;

    bool isShown() const { return m_running; }
    QString boundStockCode() const;
    QCoro::Task<void> pushFeedDetailPage(FeedDetailRequest request, std::optional<FeedItem> item);
    void preparePushFeedDetailStockSwitch(const FeedDetailRequest &request);
    QCoro::Task<void> switchStockContextForPushFeedDetail(QString code, QString name);
    QCoro::Task<void> ensurePushFeedDetailStockReady(std::optional<FeedDetailRequest> request);
    void clearPendingPushFeedDetailStockSwitch();
    std::function<void(const QString &)> reportAskAi(const FeedItemActionContext &context);

    QPointer<HomeTabNavigator> m_tabs;
    QPointer<HomeActions> m_actions;
    QPointer<HomeAiStaging> m_aiStaging;
    FeedActionConfirmation *m_confirmation;
    Dependencies m_dependencies;
    QPointer<StockContext> m_stockContext;
    bool m_running = false;
    // Cards and buttons whose dispatch still waits.
    FeedActionsInFlight *m_inFlight;
    // The bound-company switch a pushed detail's buttons wait for.
    std::optional<QFuture<void>> m_pendingPushStockSwitch;
    QString m_pendingPushStockCode;
};

} // namespace tvr
