/*
 * Turns a card action into a request to download a report file. It reads only the top level of the
 * action's parameters and does not search nested maps. Without a report id there is no request.
 */
#include "domain/models/feed_report_download_request.h"

#include "common/json_readers.h"
#include "domain/models/feed_item.h"

namespace tvr {

std::optional<FeedReportDownloadRequest> FeedReportDownloadRequest::from(const FeedItemAction &action,
                                                                         const FeedItem &item)
{
    if (!action.downloadsReport())
        return std::nullopt;
    const Json &ext = action.ext;
    using json::asString;
    // The first alias with text wins, so "id" counts only when the four specific names are empty.
    const QString reportId = json::firstNonEmptyText({
        asString(ext, "report_id"),
        asString(ext, "reportId"),
        asString(ext, "output_record_id"),
        asString(ext, "outputRecordId"),
        asString(ext, "id"),
    });
    if (reportId.isEmpty())
        return std::nullopt;
    const QString agentId = json::firstNonEmptyText({asString(ext, "agent_id"), asString(ext, "agentId")});
    // The agent falls back to "0", and the stock code to the card's own after both spellings in
    // the action.
    return FeedReportDownloadRequest{
        reportId,
        agentId.isEmpty() ? QStringLiteral("0") : agentId,
        json::firstNonEmptyText({asString(ext, "stock_code"), asString(ext, "stockCode"), item.detailStockCode()}),
    };
}

} // namespace tvr
