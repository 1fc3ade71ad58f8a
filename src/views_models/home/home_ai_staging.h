#pragma once

#include "common/insertion_ordered_map.h"
#include "domain/models/chat_agent_source.h"
#include "domain/models/chat_reference_item.h"
#include "domain/models/feed_detail.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/financial_telegraph_item.h"
#include "domain/models/knowledge_source.h"
#include "domain/models/pending_citation_item.h"
#include "domain/models/push_actions.h"
#include "domain/models/workbench_output_item.h"
#include "state/chat/pending_citation_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

namespace tvr {

class AppNavigation;
class ChatSession;
class DatabaseViewModel;
class GeneratingCountPoll;
class HomeActions;
class HomeNavigationController;
class HomeTabNavigator;
class StockContext;

// The material the home screen hands to the AI chat for the next question:
// feed cards, knowledge sources and deliverables staged as chips, at most 5
// together with the files waiting in the composer. Feed references travel as
// the chat's context sources, knowledge sources and deliverables as its
// confirmed sources. It also drives the chat from the home screen: new
// conversations, the history page, agent conversations (reply suggestions,
// pushed investor-relations conversations), the reset on an assistant change
// and the recommendation dot on the deliverables tab.
class HomeAiStaging : public QObject
{
    Q_OBJECT
    // The staged chips, feed references first.
    Q_PROPERTY(tvr::PendingCitationListModel *pendingCitationItems READ pendingCitationItems CONSTANT)
    // Raised when the deliverables page should reload.
    Q_PROPERTY(int workbenchRefreshToken READ workbenchRefreshToken NOTIFY workbenchRefreshTokenChanged)

public:
    static constexpr int kMaxReferences = 5;
    static inline const QString kLimitExceeded = QStringLiteral("最多只能引用 5 个素材");
    static inline const QString kAnswerGenerating = QStringLiteral("回答生成中，请先停止生成");
    static inline const QString kHomeFeedSourceLabel = QStringLiteral("首页");
    static inline const QString kFeedActionType = QStringLiteral("feed_action");
    static inline const QString kFeedActionSourceLabel = QStringLiteral("信息流问AI");
    static inline const QString kTelegraphLabel = QStringLiteral("财经电报");
    static inline const QString kTelegraphSourceLabel = QStringLiteral("财经电报问AI");
    static constexpr int kTelegraphSourceType = 9;
    static inline const QString kDatabaseSourceLabel = QStringLiteral("数据库");
    static inline const QString kDatabaseFallbackLabel = QStringLiteral("数据库引用");
    static inline const QString kWorkbenchSourceLabel = QStringLiteral("交付物");
    static inline const QString kWorkbenchFallbackLabel = QStringLiteral("引用交付物产出");
    static inline const QString kIrAgentName = QStringLiteral("数字 IR 官");
    static constexpr int kWorkbenchSourceType = 8;

    using FeedReferences = InsertionOrderedMap<ChatReferenceItem>;
    using DatabaseSources = InsertionOrderedMap<SelectedKnowledgeSource>;
    using WorkbenchItems = InsertionOrderedMap<WorkbenchOutputItem>;

    struct Dependencies
    {
        AppNavigation *navigation = nullptr;
        StockContext *stockContext = nullptr;
        ChatSession *chat = nullptr;
        // The knowledge database's selection; none until that page exists.
        DatabaseViewModel *database = nullptr;
        GeneratingCountPoll *badge = nullptr;
        HomeNavigationController *homeNavigation = nullptr;
    };

    HomeAiStaging(HomeTabNavigator *tabs, HomeActions *actions, QObject *parent = nullptr);
    ~HomeAiStaging() override;

    // Acts on a conversation request stored before the screen existed on the
    // next turn of the event loop.
    void start(Dependencies dependencies);
    // Late completions change nothing once stopped.
    void stop();
    bool isRunning() const { return m_running; }

    PendingCitationListModel *pendingCitationItems() const { return m_pendingModel; }
    int workbenchRefreshToken() const { return m_workbenchRefreshToken; }

    const FeedReferences &homeFeedReferences() const { return m_homeFeedReferences; }
    const DatabaseSources &confirmedDatabaseSources() const { return m_confirmedDatabaseSources; }
    const WorkbenchItems &selectedWorkbenchItems() const { return m_selectedWorkbenchItems; }
    const WorkbenchItems &confirmedWorkbenchItems() const { return m_confirmedWorkbenchItems; }

    // Feed references, then confirmed knowledge sources, then confirmed deliverables.
    QList<ChatReferenceItem> aiReferences() const;
    QList<PendingCitationItem> pendingCitationItemList() const;

    // --- conversions
    static ChatReferenceItem databaseReference(const QString &key, const SelectedKnowledgeSource &selected);
    static ChatReferenceItem workbenchReference(const QString &key, const WorkbenchOutputItem &output);
    static ChatAgentSource databaseAgentSource(const SelectedKnowledgeSource &selected);
    static ChatAgentSource workbenchAgentSource(const QString &key, const WorkbenchOutputItem &output);
    static QList<ChatReferenceItem> databaseReferencesFrom(const DatabaseSources &sources);
    static QList<ChatReferenceItem> workbenchReferencesFrom(const WorkbenchItems &items);

    // --- the limit
    // What would be staged: the given maps, or the current ones (knowledge
    // sources merged with the database page's ticks, deliverables with the
    // ticked ones).
    QList<ChatReferenceItem> referencesForSelectionLimit(const std::optional<FeedReferences> &homeFeed = {},
                                                         const std::optional<DatabaseSources> &database = {},
                                                         const std::optional<WorkbenchItems> &workbench = {}) const;
    // The references plus the chat's waiting uploads, each counted once.
    int mergedPendingCitationCount(const QList<ChatReferenceItem> &references) const;
    // True within the limit; else the warning toast.
    bool ensurePendingCitationLimit(const QList<ChatReferenceItem> &references) const;

    // --- staging
    // Stages a feed reference and its agent source; false when refused at the limit.
    bool stageHomeFeedReference(const ChatReferenceItem &item, const ChatAgentSource &source);
    // A feed card's ask-AI button; `sourceType` replaces the payload's type.
    bool openFeedAskAi(const FeedItemActionContext &context, std::optional<int> sourceType = {},
                       const QString &titleOverride = {});
    // The news flash's "问AI": the item becomes a feed reference of the bound company.
    Q_INVOKABLE bool openFinancialTelegraphAskAi(const tvr::FinancialTelegraphItem &item);
    // The reference and agent source the news flash item is staged as.
    static std::pair<ChatReferenceItem, ChatAgentSource> financialTelegraphReference(const FinancialTelegraphItem &item,
                                                                                     const QString &stockCode);
    // A feed detail page's ask-AI button.
    bool openFeedDetailAskAi(const FeedItemAction &action, const FeedDetail &detail,
                             const std::optional<FeedItem> &item = {});
    // Removes one feed reference, or all of them without an id.
    void clearHomeFeedReference(const std::optional<QString> &referenceId = {});
    // Knowledge sources handed to the AI: replace the confirmed ones.
    bool confirmDatabaseSources(const DatabaseSources &sources);
    // Imported sources replace the confirmed ones; the limit counts `counted`
    // as the knowledge sources. No tab change.
    bool replaceConfirmedDatabaseSources(const DatabaseSources &sources, const DatabaseSources &counted);
    // A deliverable ticked or unticked on the deliverables page.
    bool toggleWorkbenchSelection(const WorkbenchOutputItem &output, bool selected);
    void syncConfirmedSourcesToChat();
    // A chip the conversation view already removed from the chat.
    void removePendingCitation(const PendingCitationItem &chip);
    Q_INVOKABLE void removeReferenceChip(const QString &id, const QString &sourceKind);
    Q_INVOKABLE void clearPendingAiReferences();

    // --- conversations
    Q_INVOKABLE void startNewConversation();
    // The mobile new-conversation button: also shows the AI tab.
    Q_INVOKABLE void openAiConversationComposer();
    // The desktop AI pane's button: the tab stays.
    Q_INVOKABLE void startNewConversationInSupportingRail();
    Q_INVOKABLE void openConversationHistory();
    QCoro::Task<void> openHdyReplySuggestion(HdyReplySuggestion suggestion);
    // The same for a suggestion carried in a QVariant (stock pages); anything else is ignored.
    Q_INVOKABLE void openReplySuggestion(const QVariant &suggestion);
    QCoro::Task<void> openIrConversationFromPush(OpenIrConversation action);
    // Acts on a new investor-relations conversation request of the controller.
    void handleHomeNavigationRequest();
    // The selected assistant changed: staged material and the conversation go.
    QCoro::Task<void> refreshAssistantScopedData(QString agentId);
    // Another company was bound: its material is no reference for the next one.
    void handleBoundCompanyChanged();
    // Answers were recommended to the deliverables.
    Q_INVOKABLE void markWorkbenchRecommendation();

signals:
    void referencesChanged();
    void workbenchRefreshTokenChanged();

private:
    void publish();
    void showAiTabBelowSplit();
    void handleStagedSourcesDropped();
    void clearDatabaseSelection();
    QString boundStockCode() const;

    QPointer<HomeTabNavigator> m_tabs;
    QPointer<HomeActions> m_actions;
    PendingCitationListModel *m_pendingModel;
    Dependencies m_dependencies;
    QPointer<ChatSession> m_chat;
    QPointer<HomeNavigationController> m_homeNavigation;
    bool m_running = false;
    FeedReferences m_homeFeedReferences;
    DatabaseSources m_confirmedDatabaseSources;
    WorkbenchItems m_selectedWorkbenchItems;
    WorkbenchItems m_confirmedWorkbenchItems;
    int m_workbenchRefreshToken = 0;
    int m_lastIrRequestSequence = 0;
};

} // namespace tvr
