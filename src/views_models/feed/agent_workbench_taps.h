#pragma once

#include "domain/models/agent_workbench_data.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "views_models/database/investor_knowledge_list_target.h"

#include <optional>

namespace tvr {

// What each tap of the agent workbench card hands the feed action dispatcher.
// Every function is pure: it gets the card's own item and the tapped row or
// action, and answers the context to dispatch, or nothing when the tap lacks
// what it needs.
class AgentWorkbenchTaps
{
public:
    // The stand-alone feed item the dispatcher sees for a row.
    static FeedItem feedItemForListItem(const FeedItem &card, const AgentWorkbenchListItem &row);
    static bool isAskAiAction(const AgentWorkbenchAction &action);
    // The knowledge list the "全部" beside the question tabs opens.
    static std::optional<InvestorKnowledgeListTarget> investorKnowledgeListTargetFor(const AgentWorkbenchTab *tab);

    // A row action sent with the card's own item; nothing when disabled or keyless.
    static std::optional<FeedItemActionContext> action(const FeedItem &card, const AgentWorkbenchAction &action);
    // Question, opinion and intelligence rows: the knowledge detail.
    static std::optional<FeedItemActionContext> knowledgeItemTap(const FeedItem &card, const AgentWorkbenchListItem &row,
                                                                 const QString &fallbackFileType = {},
                                                                 const QString &fileTypeOverride = {});
    // A proofreading row; always sent, "verify_html" included.
    static FeedItemActionContext verifyResultTap(const FeedItem &card, const AgentWorkbenchListItem &row);
    // Material, daily report and history rows: the report.
    static std::optional<FeedItemActionContext> outputItemTap(const FeedItem &card, const AgentWorkbenchListItem &row);
    // The investor question menu's "问AI".
    static std::optional<FeedItemActionContext> investorItemAskAi(const FeedItem &card, const AgentWorkbenchListItem &row);
    // A material row's menu entry: ask-AI actions with the row's item, others as action().
    static std::optional<FeedItemActionContext> materialItemAction(const FeedItem &card, const AgentWorkbenchListItem &row,
                                                                   const AgentWorkbenchAction &action);
};

} // namespace tvr
