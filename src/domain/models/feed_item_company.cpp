/*
 * Converts a company to and from JSON under the same five keys, so a renamed key has to change in
 * both directions.
 */
#include "domain/models/feed_item_company.h"

#include "common/json_readers.h"


namespace tvr {

FeedItemCompany FeedItemCompany::fromJson(const Json &map)
{
    // The braces fill the fields by position. All five are QString, so a swapped line would still
    // compile and put values in the wrong fields.
    return {
        json::asString(map, "stock_code"),
        json::asString(map, "stock_name"),
        json::asString(map, "company_name"),
        json::asString(map, "exchange"),
        json::asString(map, "display_code"),
    };
}

Json FeedItemCompany::toJson() const
{
    Json json = Json::object();
    json["stock_code"] = toStdString(stockCode);
    json["stock_name"] = toStdString(stockName);
    json["company_name"] = toStdString(companyName);
    json["exchange"] = toStdString(exchange);
    json["display_code"] = toStdString(displayCode);
    return json;
}

} // namespace tvr
