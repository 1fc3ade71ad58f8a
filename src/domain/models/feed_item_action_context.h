#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action.h"
#include "domain/models/feed_knowledge_detail_request.h"
#include "domain/models/feed_report_action_request.h"

#include <optional>

namespace tvr {

// A card and the one button pressed on it, as card buttons hand it on.
struct FeedItemActionContext
{
    FeedItem item;
    FeedItemAction action;

    QString displayText() const;
    std::optional<FeedReportActionRequest> reportRequest() const;
    std::optional<FeedKnowledgeDetailRequest> knowledgeRequest() const;

    bool operator==(const FeedItemActionContext &) const = default;
};

} // namespace tvr
