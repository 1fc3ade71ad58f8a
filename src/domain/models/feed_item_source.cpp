/*
 * Converts a card's source to and from JSON under the same five keys, so a stored source reads
 * back by the names it was written with.
 */
#include "domain/models/feed_item_source.h"

#include "common/json_readers.h"


namespace tvr {

FeedItemSource FeedItemSource::fromJson(const Json &map)
{
    // The order here must follow the struct's fields; they share one type, so the compiler can't
    // catch a mix-up.
    return {
        json::asString(map, "name"),
        json::asString(map, "credibility"),
        json::asString(map, "url"),
        json::asString(map, "stock_code"),
        json::asString(map, "stock_name"),
    };
}

Json FeedItemSource::toJson() const
{
    Json json = Json::object();
    json["name"] = toStdString(name);
    json["credibility"] = toStdString(credibility);
    json["url"] = toStdString(url);
    json["stock_code"] = toStdString(stockCode);
    json["stock_name"] = toStdString(stockName);
    return json;
}

} // namespace tvr
