/*
 * Describes the call that fetches a card's detail; its defaults make it a POST to the detail
 * endpoint.
 */
#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// A reference parameter needs no full type, which spares includers the card's headers.
struct FeedItem;

// What loads a feed card's detail.
struct FeedDetailRequest
{
    QString feedItemId;
    QString objectId;
    QString objectType;
    QString stockCode;
    QString stockName;
    QString endpoint = QStringLiteral("/api/v2/feed/detail");
    QString method = QStringLiteral("POST");
    Json params = Json::object();

    static FeedDetailRequest fromItem(const FeedItem &item);

    bool operator==(const FeedDetailRequest &) const = default;
};

} // namespace tvr
