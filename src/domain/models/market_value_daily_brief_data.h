#pragma once

#include "common/json.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// One earlier daily brief.
struct MarketValueBriefHistoryItem
{
    QString time;    // the brief's sort time as sent
    QString summary; // its daily summary
    FeedItem item;

    bool operator==(const MarketValueBriefHistoryItem &) const = default;
};

// One action suggestion of the analysis report; the title is never empty.
struct MarketValueBriefSuggestion
{
    QString title;
    QString content;

    bool operator==(const MarketValueBriefSuggestion &) const = default;
};

// The market-value daily brief card's view of its item's "data": the latest
// brief, the earlier ones in pages of 3, the analysis report and the plan.
struct MarketValueDailyBriefData
{
    static constexpr int kHistoryPageSize = 3;

    QString latestTime;
    QString latestSummary;
    QList<QList<MarketValueBriefHistoryItem>> historyPages; // never empty
    QString analysisReportTime;
    QString sourceText;
    QString coreConclusion;
    QList<MarketValueBriefSuggestion> suggestions;
    std::optional<FeedItem> latestItem;
    std::optional<FeedItem> analysisReportItem;
    std::optional<FeedItemAction> restructuringPlanAction;
    std::optional<FeedItem> restructuringPlanItem;

    // Pure; never fails.
    static MarketValueDailyBriefData fromFeedItem(const FeedItem &item);

    // Every history item over all pages, in the order sent.
    QList<MarketValueBriefHistoryItem> historyItems() const;

    bool operator==(const MarketValueDailyBriefData &) const = default;
};

// The parameters with which a plan action opens its report: a copy without
// "object_id"/"objectId"/"object_type"/"objectType", where an object id given
// without any report id becomes "id".
Json restructuringPlanReportExt(const Json &params);

// The report's core conclusion ("暂无市值分析报告。" without a report).
QString marketValueCoreConclusion(const std::optional<FeedItem> &report);
// The first "action_suggest" block with titled items.
QList<MarketValueBriefSuggestion> marketValueActionSuggestions(const std::optional<FeedItem> &report);
// A brief's one-paragraph summary: the first block's "dailySummary"."content"
// or "content", else the card's summary.
QString marketValueDailySummary(const FeedItem &brief);

} // namespace tvr
