#pragma once

#include "common/json.h"

#include <QString>

namespace tvr {

// What loads a feed card's detail.
struct FeedDetailRequest
{
    QString cardId;
    QString objectId;
    QString objectType;
    QString stockCode;
    QString stockName;
    QString endpoint = QStringLiteral("/api/v2/feed/detail");
    QString method = QStringLiteral("POST");
    Json params = Json::object();

    bool operator==(const FeedDetailRequest &) const = default;
};

} // namespace tvr
