/*
 * Builds the request that loads a card's detail from the card itself; a blank endpoint or method
 * leaves the request's default in place.
 */
#include "domain/models/feed_detail_request.h"

#include "common/json_readers.h"
#include "domain/models/feed_item.h"

namespace tvr {

FeedDetailRequest FeedDetailRequest::fromItem(const FeedItem &item)
{
    FeedDetailRequest request;
    request.feedItemId = item.feedItemId;
    request.objectId = item.objectId;
    request.objectType = item.objectType;
    // The card picks the code itself, putting one in its detail parameters ahead of the company's
    // and the source's.
    request.stockCode = item.detailStockCode();
    request.stockName = json::firstNonEmptyText(
        {item.company.stockName, item.source.stockName, item.company.companyName});
    if (!item.detail.endpoint.trimmed().isEmpty())
        request.endpoint = item.detail.endpoint;
    if (!item.detail.method.trimmed().isEmpty())
        request.method = item.detail.method;
    request.params = item.detail.params;
    return request;
}

} // namespace tvr
