#include "domain/models/feed_item_source.h"

#include "domain/models/feed_json_readers.h"

namespace tvr {

FeedItemSource FeedItemSource::fromJson(const Json &map)
{
    return {
        feed::asString(map, "name"),
        feed::asString(map, "credibility"),
        feed::asString(map, "url"),
        feed::asString(map, "stock_code"),
        feed::asString(map, "stock_name"),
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
