/*
 * Turns a card action into a request for a knowledge source, or into nothing when the action is of
 * another kind or lacks an id or file type. Everything is read from the action's own parameter
 * map.
 */
#include "domain/models/feed_knowledge_detail_request.h"

#include "common/json_readers.h"
#include "domain/models/feed_item_action.h"

namespace tvr {

std::optional<FeedKnowledgeDetailRequest> FeedKnowledgeDetailRequest::from(const FeedItemAction &action)
{
    if (!action.opensKnowledgeDetail())
        return std::nullopt;
    const Json &ext = action.ext;
    using json::asString;
    // The first alias with text wins: an empty "knowledge_id" with "source_id" "7" gives "7". The
    // generic "id" comes last, so it can't hide a more specific key.
    const QString id = json::firstNonEmptyText(
        {asString(ext, "knowledge_id"), asString(ext, "source_id"), asString(ext, "kb_id"), asString(ext, "id")});
    const QString fileType =
        json::firstNonEmptyText({asString(ext, "file_type"), asString(ext, "fileType"), asString(ext, "type")});
    if (id.isEmpty() || fileType.isEmpty())
        return std::nullopt;
    return FeedKnowledgeDetailRequest{
        id,
        fileType,
        json::firstNonEmptyText({asString(ext, "agent_id"), asString(ext, "agentId")}),
        json::firstNonEmptyText({asString(ext, "stock_code"), asString(ext, "stockCode")}),
        json::asBool(json::valueAt(ext, "uses_direct_source"), false),
    };
}

} // namespace tvr
