#pragma once

#include <QString>

#include <optional>

namespace tvr {

struct FeedItem;
struct FeedItemAction;

// Opens the report a card action points at.
struct FeedReportActionRequest
{
    QString reportId;
    QString agentId;
    QString stockCode;

    // Nullopt unless the action opens a report and names one. The identifier
    // may sit in a nested parameter map (also as JSON text); `item` supplies
    // the stock code when the action has none.
    static std::optional<FeedReportActionRequest> from(const FeedItemAction &action,
                                                       const FeedItem *item = nullptr);

    bool operator==(const FeedReportActionRequest &) const = default;
};

} // namespace tvr
