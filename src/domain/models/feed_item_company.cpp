#include "domain/models/feed_item_company.h"

#include "domain/models/feed_json_readers.h"

namespace tvr {

FeedItemCompany FeedItemCompany::fromJson(const Json &map)
{
    return {
        feed::asString(map, "stock_code"),
        feed::asString(map, "stock_name"),
        feed::asString(map, "company_name"),
        feed::asString(map, "exchange"),
        feed::asString(map, "display_code"),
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
