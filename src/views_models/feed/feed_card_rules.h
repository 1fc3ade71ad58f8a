#pragma once

#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/feed_item_metric.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace tvr {

class TvrPalette;

// The rules an ordinary feed card applies to its item: how its time, status,
// metrics and buttons read, and what tapping it does.

// "HH:mm" for a time on `now`'s day, "M-d HH:mm" within its year, else
// "yyyy-M-d HH:mm" (in local time). A text that does not parse as a date and
// time is shown trimmed when short, else by its characters 11 to 15 (the
// hour and minute of "yyyy-MM-dd HH:mm...").
QString feedCardDisplayTime(const QString &sortTime, const QDateTime &now);

// "urgent", "important", "normal" and "" in words; any other level as sent.
QString feedLevelLabel(const QString &level);

// A tag's fill: its colour at 72 % opacity.
QColor feedPillBackgroundColor(const QColor &color);

// The metric as a number: a numeric value, else the value's text without
// ",", else the first number in its display value (full-width plus and the
// minus sign read as "+" and "-"); nullopt when there is none.
std::optional<double> feedMetricNumericValue(const FeedItemMetric &metric);

// 1 for a rise (above 0), -1 for a fall (below 0 or not a number), 0 for
// zero or no number: the tone of a colourised metric value.
int feedMetricValueTone(const FeedItemMetric &metric);
QColor feedMetricValueColor(const FeedItemMetric &metric, const TvrPalette &palette);

// Style "primary", or an empty style on the first button.
bool isPrimaryFeedAction(const FeedItemAction &action, qsizetype index);
// The first primary button's index, or -1.
int feedPrimaryActionIndex(const QList<FeedItemAction> &actions);

// The Material icon font glyph of a button, by its key.
QString feedActionIconGlyph(const FeedItemAction &action);

// Push-log buttons that view a report or ask the AI are at most 98 wide.
bool usesFixedPushLogActionWidth(const FeedItemAction &action);

// What a card tap runs: the first "view_report" button, else the first that
// opens a report (enabled or not), else none.
std::optional<FeedItemAction> preferredFeedReportAction(const FeedItem &item);

// The card's tap: its preferred report action through `onAction`, otherwise
// `onOpenDetail` with the card.
std::function<void()> feedItemTapHandler(const FeedItem &item,
                                         std::function<void(const FeedItemActionContext &)> onAction,
                                         std::function<void(const FeedItem &)> onOpenDetail);

} // namespace tvr
