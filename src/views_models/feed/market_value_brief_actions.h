#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/market_value_daily_brief_data.h"

#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// The daily brief card's action rules: which item each panel acts on, the
// buttons of the report's action bar, and what every tap dispatches. Pure.
class MarketValueBriefActions
{
public:
    struct Button
    {
        FeedItemAction action;
        bool primary = false; // filled accent look
        bool accent = false;  // soft accent look
        bool tappable = false;

        bool operator==(const Button &) const = default;
    };

    struct ActionBar
    {
        std::optional<Button> plan;
        // The plan labelled exactly "并购重组方案" sits alone at the left;
        // otherwise it leads the right-aligned group.
        bool planAtLeft = false;
        QList<Button> others;

        bool operator==(const ActionBar &) const = default;
    };

    // The data's latest brief, else the card's own item.
    static FeedItem latestItem(const MarketValueDailyBriefData &data, const FeedItem &card);
    // The data's analysis report, else the card's own item.
    static FeedItem analysisItem(const MarketValueDailyBriefData &data, const FeedItem &card);
    // The plan card when it has a feed item id, else analysisItem().
    static FeedItem restructuringPlanItem(const MarketValueDailyBriefData &data, const FeedItem &card);

    // The first descriptor keyed "view_report" or opening a report.
    static std::optional<FeedItemAction> reportActionFor(const FeedItem &item);
    // "生成中", "生成失败" or "已生成" for the latest brief's status.
    static QString generatedStatusText(const QString &status);
    // The analysis time and "依据《…》自动更新", joined by " · ".
    static QString reportMetaText(const MarketValueDailyBriefData &data);

    static bool isRestructuringPlanAction(const FeedItemAction &action);
    static bool isAiExecutionAction(const FeedItemAction &action);
    static FeedItemAction sanitizedRestructuringPlanAction(const FeedItemAction &action);

    static ActionBar actionBar(const MarketValueDailyBriefData &data, const FeedItem &card);

    // Nothing for an absent or disabled action.
    static std::optional<FeedItemActionContext> dispatch(const FeedItem &item, const std::optional<FeedItemAction> &action);
    static std::optional<FeedItemActionContext> latestTap(const MarketValueDailyBriefData &data, const FeedItem &card);
    static std::optional<FeedItemActionContext> historyTap(const MarketValueBriefHistoryItem &row);
    static std::optional<FeedItemActionContext> planTap(const MarketValueDailyBriefData &data, const FeedItem &card);
    static std::optional<FeedItemActionContext> actionTap(const MarketValueDailyBriefData &data, const FeedItem &card,
                                                          const FeedItemAction &action);
};

} // namespace tvr
