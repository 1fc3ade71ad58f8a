#pragma once

#include "domain/models/agent_workbench_data.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/special_feed_item_kind.h"
#include "views_models/database/investor_knowledge_list_target.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace tvr {

class WorkbenchOutputRepository;

// What the feed list hands a special card: the item, its kind and the home
// screen's callbacks. All thirteen are set by the list for every card.
struct SpecialFeedItemCard
{
    using MaterialQueryChanged = std::function<QCoro::Task<void>(const QString &type, int page)>;

    FeedItem item;
    SpecialFeedItemKind kind = SpecialFeedItemKind::DiagnosticLinkCompliance;
    std::function<void(const FeedItemActionContext &)> onAction;
    std::function<void(const QString &feedItemId)> onOpenNarrativeReport;
    MaterialQueryChanged onValueMaterialQueryChanged;
    MaterialQueryChanged onInvestorMaterialQueryChanged;
    std::function<void()> onViewHistory;
    std::function<void()> onOpenWorkbench;
    std::function<void(const InvestorKnowledgeListTarget &)> onOpenInvestorKnowledgeList;
    std::shared_ptr<WorkbenchOutputRepository> outputRepository;
    std::function<QCoro::Task<void>()> onReportGenerationCompleted;
    std::function<void(const QString &taskId)> onReportTaskCompleted;
    std::function<bool(const QString &taskId)> isReportTaskCompleted;
};

} // namespace tvr
