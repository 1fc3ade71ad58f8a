#pragma once

#include "domain/models/feed_item.h"

#include <QList>

namespace tvr {

// One page of the bound company's feed cards.
struct FeedPage
{
    QList<FeedItem> items;
    // The number of cards the reply counts.
    qint64 count = 0;
    bool hasMore = false;

    bool operator==(const FeedPage &) const = default;
};

} // namespace tvr
