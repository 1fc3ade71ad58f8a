/*
 * Turns a card action into a request to open a report. It first picks the parameter map that holds
 * a report id, then reads the id, agent and stock code from that one map. The card, when given, is
 * only a last source for the stock code.
 */
#include "domain/models/feed_report_action_request.h"

#include "common/json_readers.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_json_readers.h"

#include <array>

namespace tvr {

namespace {

// The platform names a report by any of these, most specific first.
constexpr std::array kReportIdKeys = {
    "agent_output_record_id", "agentOutputRecordId", "output_record_id", "outputRecordId",
    "output_id", "outputId", "report_id", "reportId", "record_id", "recordId",
    "source_id", "sourceId", "id", "ytdd_html_id", "ytddHtmlId", "ytdd_id", "ytddId",
    "html_id", "htmlId", "object_id", "objectId",
};

// The key order decides between several ids. Trimming comes before the test, so a value of spaces
// counts as missing and the next key is tried.
QString reportIdOf(const Json &map)
{
    for (const char *key : kReportIdKeys) {
        const QString id = json::asString(map, key).trimmed();
        if (!id.isEmpty())
            return id;
    }
    return {};
}

// The outer map wins whenever it has an id under one of the known keys: with "id" "5" outside and
// "report_id" "9" inside "params", the result is the outer map and the id is "5". Otherwise the
// first nested map with an id is returned whole, and values left in the outer map are no longer
// looked at.
Json parameterMap(const Json &ext)
{
    if (!reportIdOf(ext).isEmpty())
        return ext;
    for (const char *key : {"ext", "data", "params", "payload", "query", "args"}) {
        Json nested = feed::asDecodedMap(json::valueAt(ext, key));
        if (!reportIdOf(nested).isEmpty())
            return nested;
    }
    // No map has an id, so the caller finds none here either and returns nullopt.
    return ext;
}

} // namespace

std::optional<FeedReportActionRequest> FeedReportActionRequest::from(const FeedItemAction &action,
                                                                     const FeedItem *item)
{
    if (!action.opensReport())
        return std::nullopt;
    const Json params = parameterMap(action.ext);
    const QString reportId = reportIdOf(params);
    if (reportId.isEmpty())
        return std::nullopt;
    // `item` may be null, hence the check before its stock code is asked for.
    const QString stockCode = json::firstNonEmptyText({
        json::asString(params, "stock_code"),
        json::asString(params, "stockCode"),
        item ? item->detailStockCode() : QString(),
    });
    const QString agentId = json::firstNonEmptyText(
        {json::asString(params, "agent_id"), json::asString(params, "agentId")});
    // A missing agent id is sent as "0", while a missing stock code stays empty.
    return FeedReportActionRequest{
        reportId,
        agentId.isEmpty() ? QStringLiteral("0") : agentId,
        stockCode,
    };
}

} // namespace tvr
