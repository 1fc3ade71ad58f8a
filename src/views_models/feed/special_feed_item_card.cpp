/*
 * Maps the four agent workbench kinds to their variant and throws std::invalid_argument for the
 * other kinds.
 */
#include "views_models/feed/special_feed_item_card.h"

#include <stdexcept>

namespace tvr {

AgentWorkbenchVariant agentWorkbenchVariant(SpecialFeedItemKind kind)
{
    switch (kind) {
    case SpecialFeedItemKind::InvestorRelations:
        return AgentWorkbenchVariant::investorRelations;
    case SpecialFeedItemKind::InformationDisclosure:
        return AgentWorkbenchVariant::disclosureCompliance;
    case SpecialFeedItemKind::SentimentMonitoring:
        return AgentWorkbenchVariant::sentimentMonitoring;
    case SpecialFeedItemKind::IntelligenceMining:
        return AgentWorkbenchVariant::intelligenceMining;
    // Listed by name instead of a default label, so compilers can warn when a new kind is left
    // out; an unlisted value would still reach the throw.
    case SpecialFeedItemKind::MarketValueManagement:
    case SpecialFeedItemKind::DiagnosticLinkCompliance:
    case SpecialFeedItemKind::ValueCommunicationWorkbench:
        break;
    }
    throw std::invalid_argument("kind: 不是智能体工作台卡片");
}

} // namespace tvr
