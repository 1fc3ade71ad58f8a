/*
 * Derives a pressed button's text and its follow-up requests from the stored card and action; an
 * empty optional means the action asks for no such request.
 */
#include "domain/models/feed_item_action_context.h"

namespace tvr {

QString FeedItemActionContext::displayText() const
{
    return item.actionText(action);
}

std::optional<FeedReportActionRequest> FeedItemActionContext::reportRequest() const
{
    // Only this request is given the card, as its source for a stock code.
    return FeedReportActionRequest::from(action, &item);
}

std::optional<FeedKnowledgeDetailRequest> FeedItemActionContext::knowledgeRequest() const
{
    return FeedKnowledgeDetailRequest::from(action);
}

} // namespace tvr
