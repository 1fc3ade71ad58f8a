#pragma once

#include "domain/models/feed_item.h"

#include <QList>

namespace tvr {

// One page of the research or push-log card lists.
struct PushLogResultPage
{
    QList<FeedItem> items;
    bool hasMore = false;

    bool operator==(const PushLogResultPage &) const = default;
};

} // namespace tvr
