#pragma once

#include <QString>

#include <optional>

namespace tvr {

struct FeedItem;
struct FeedItemAction;

// Downloads the report file a card action points at.
struct FeedReportDownloadRequest
{
    QString reportId;
    QString agentId;
    QString stockCode;

    // Nullopt unless the action downloads and its own parameters name the report.
    static std::optional<FeedReportDownloadRequest> from(const FeedItemAction &action,
                                                         const FeedItem &item);

    bool operator==(const FeedReportDownloadRequest &) const = default;
};

} // namespace tvr
