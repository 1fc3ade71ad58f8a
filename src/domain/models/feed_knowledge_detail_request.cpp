#include "domain/models/feed_knowledge_detail_request.h"

#include "domain/models/feed_item_action.h"
#include "domain/models/feed_json_readers.h"

namespace tvr {

std::optional<FeedKnowledgeDetailRequest> FeedKnowledgeDetailRequest::from(const FeedItemAction &action)
{
    if (!action.opensKnowledgeDetail())
        return std::nullopt;
    const Json &ext = action.ext;
    using feed::asString;
    const QString id = feed::firstNonEmptyText(
        {asString(ext, "knowledge_id"), asString(ext, "source_id"), asString(ext, "kb_id"), asString(ext, "id")});
    const QString fileType =
        feed::firstNonEmptyText({asString(ext, "file_type"), asString(ext, "fileType"), asString(ext, "type")});
    if (id.isEmpty() || fileType.isEmpty())
        return std::nullopt;
    return FeedKnowledgeDetailRequest{
        id,
        fileType,
        feed::firstNonEmptyText({asString(ext, "agent_id"), asString(ext, "agentId")}),
        feed::firstNonEmptyText({asString(ext, "stock_code"), asString(ext, "stockCode")}),
        feed::asBool(feed::valueAt(ext, "uses_direct_source"), false),
    };
}

} // namespace tvr
