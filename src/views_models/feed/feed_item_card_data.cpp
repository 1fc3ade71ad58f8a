/*
 * Turns a feed item into the plain values a card draws, so that the delegate computes nothing.
 * from() depends only on the item, the given time and the options, and leaves every button idle.
 * withBusyActions() then returns a copy with the running buttons marked, which lets the busy state
 * change without being part of the item.
 */
#include "views_models/feed/feed_item_card_data.h"

#include "common/json_readers.h"
#include "domain/models/tvr_module.h"
#include "views_models/feed/feed_actions_in_flight.h"
#include "views_models/feed/feed_card_rules.h"
#include "views_models/feed/special_card_action_label.h"

namespace tvr {

namespace {

const QString kRobotGlyph = QString(QChar(0xf06c)); // smart_toy

} // namespace

FeedItemCardData FeedItemCardData::from(const FeedItem &item, const QDateTime &now, Options options)
{
    FeedItemCardData card;
    card.feedItemId = item.feedItemId;
    card.title = item.title;
    card.summary = item.summary;
    card.pushLogStyle = options.pushLogStyle;
    card.colorizeMetricValues = options.colorizeMetricValues;
    card.displayTime = feedCardDisplayTime(item.sortTime, now);
    card.accessibleName = QStringLiteral("查看") + item.title + QStringLiteral("详情");

    const TvrModule &module = moduleOf(item.module());
    // A blank category or card type would draw an empty tag: blanks count as empty.
    card.categoryLabel = json::firstNonEmptyText({item.category, module.shortTitle});
    card.moduleIconGlyph = options.pushLogStyle ? kRobotGlyph : module.iconGlyph;
    card.moduleAccent = module.accentColor;
    card.tagFill = feedPillBackgroundColor(module.backgroundColor);
    // The card type is preferred, then the priority, and the level's label fills in only when both
    // are blank.
    if (!options.pushLogStyle) {
        card.statusLabel = json::firstNonEmptyText({item.cardType, item.priority});
        if (card.statusLabel.isEmpty())
            card.statusLabel = feedLevelLabel(item.level);
    }

    for (const FeedItemMetric &metric : item.metrics) {
        // The limit counts chips already taken, not metrics read: of six metrics whose second is
        // empty, the first, third, fourth and fifth are shown.
        if (card.metrics.size() >= kMaxMetrics)
            break;
        if (metric.label.isEmpty() && metric.displayValue.isEmpty())
            continue;
        FeedMetricChipData chip;
        // A metric without a key is named by its place among the shown chips, so a keyless second
        // chip becomes "feed-metric-1".
        chip.viewKey = QStringLiteral("feed-metric-")
            + (metric.key.isEmpty() ? QString::number(card.metrics.size()) : metric.key);
        chip.label = metric.label;
        chip.displayValue = metric.displayValue;
        chip.valueTone = options.colorizeMetricValues ? feedMetricValueTone(metric) : 0;
        card.metrics << chip;
    }

    card.primaryActionIndex = feedPrimaryActionIndex(item.actionDescriptors);
    for (qsizetype i = 0; i < item.actionDescriptors.size(); ++i) {
        const FeedItemAction &action = item.actionDescriptors.at(i);
        FeedActionButtonData button;
        // Disabled actions get a button too, so the index always equals the position in
        // actionDescriptors. FeedListRowModel::triggerAction() looks the action up by that
        // position.
        button.index = int(i);
        button.key = action.key;
        button.label = specialCardActionDisplayLabel(action.label);
        button.iconGlyph = feedActionIconGlyph(action);
        button.enabled = action.enabled;
        button.primary = int(i) == card.primaryActionIndex;
        button.fixedPushLogWidth = options.pushLogStyle && usesFixedPushLogActionWidth(action);
        card.actions << button;
    }
    return card;
}

FeedItemCardData FeedItemCardData::withBusyActions(const FeedActionsInFlight *inFlight) const
{
    FeedItemCardData card = *this;
    // Sets the flag both ways: a button that has finished, or any button when there is no tracker,
    // comes out idle.
    for (FeedActionButtonData &button : card.actions)
        button.busy = inFlight && inFlight->isRunning(FeedActionsInFlight::Scope::CardAction, feedItemId, button.key);
    return card;
}

} // namespace tvr
