#include "domain/models/feed_report_download_request.h"

#include "domain/models/feed_item.h"
#include "domain/models/feed_json_readers.h"

namespace tvr {

std::optional<FeedReportDownloadRequest> FeedReportDownloadRequest::from(const FeedItemAction &action,
                                                                         const FeedItem &item)
{
    if (!action.downloadsReport())
        return std::nullopt;
    const Json &ext = action.ext;
    using feed::asString;
    const QString reportId = feed::firstNonEmptyText({
        asString(ext, "report_id"),
        asString(ext, "reportId"),
        asString(ext, "output_record_id"),
        asString(ext, "outputRecordId"),
        asString(ext, "id"),
    });
    if (reportId.isEmpty())
        return std::nullopt;
    const QString agentId = feed::firstNonEmptyText({asString(ext, "agent_id"), asString(ext, "agentId")});
    return FeedReportDownloadRequest{
        reportId,
        agentId.isEmpty() ? QStringLiteral("0") : agentId,
        feed::firstNonEmptyText({asString(ext, "stock_code"), asString(ext, "stockCode"), item.detailStockCode()}),
    };
}

} // namespace tvr
