#pragma once

#include "domain/models/feed_ai_entry_config.h"
#include "domain/models/feed_overview_stat.h"
#include "domain/models/feed_urgent_reminder.h"

#include <QList>

#include <optional>

namespace tvr {

// What the home overview shows; a part whose load failed is simply absent.
struct FeedOverviewData
{
    QList<FeedOverviewStat> stats;
    std::optional<FeedUrgentReminder> urgentReminder;
    std::optional<FeedAiEntryConfig> aiEntryConfig;

    bool operator==(const FeedOverviewData &) const = default;
};

} // namespace tvr
