#include "views_models/feed/feed_item_card_data.h"

namespace tvr {

FeedItemCardData FeedItemCardData::from(const FeedItem &item, const QDateTime &now, Options options)
{
    Q_UNUSED(now)
    FeedItemCardData card;
    card.feedItemId = item.feedItemId;
    card.title = item.title;
    card.summary = item.summary;
    card.pushLogStyle = options.pushLogStyle;
    card.colorizeMetricValues = options.colorizeMetricValues;
    for (qsizetype i = 0; i < item.actionDescriptors.size(); ++i) {
        const FeedItemAction &action = item.actionDescriptors.at(i);
        FeedActionButtonData button;
        button.index = int(i);
        button.key = action.key;
        button.label = action.label;
        button.enabled = action.enabled;
        card.actions << button;
    }
    return card;
}

QVariantList FeedItemCardData::metricList() const
{
    QVariantList list;
    list.reserve(metrics.size());
    for (const FeedMetricChipData &metric : metrics)
        list << QVariant::fromValue(metric);
    return list;
}

QVariantList FeedItemCardData::actionList() const
{
    QVariantList list;
    list.reserve(actions.size());
    for (const FeedActionButtonData &action : actions)
        list << QVariant::fromValue(action);
    return list;
}

} // namespace tvr
