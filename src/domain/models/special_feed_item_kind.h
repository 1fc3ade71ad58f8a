#pragma once

#include "domain/models/feed_item.h"

#include <QString>

#include <optional>

namespace tvr {

// The aggregate cards that get a rich card of their own in the feed list.
// "No kind" (an ordinary card) is the absence of a value.
enum class SpecialFeedItemKind {
    MarketValueManagement,
    DiagnosticLinkCompliance,
    ValueCommunicationWorkbench,
    InvestorRelations,
    InformationDisclosure,
    SentimentMonitoring,
    IntelligenceMining,
};

// Only an "aggregate_card" (trimmed, case kept) with one of the accepted
// content subtypes (trimmed, any case) has a kind.
std::optional<SpecialFeedItemKind> specialFeedItemKindFor(const FeedItem &item);

// A stable name for QML and diagnostics, e.g. "marketValueManagement".
QString specialFeedItemKindName(SpecialFeedItemKind kind);

} // namespace tvr
