/*
 * Gives QML the feed card's data as value types and the action bar's width rules as a singleton.
 * Value types carry lower-case names, as QML requires, and are copied rather than shared by
 * reference. The singleton holds no state of its own and passes its arguments straight on.
 */
#pragma once

#include "views_models/feed/feed_action_bar_layout.h"
#include "views_models/feed/feed_item_card_data.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvr {

struct FeedItemCardDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedItemCardData)
    QML_VALUE_TYPE(feedItemCardData)
};

struct FeedMetricChipDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedMetricChipData)
    QML_VALUE_TYPE(feedMetricChipData)
};

struct FeedActionButtonDataForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::FeedActionButtonData)
    QML_VALUE_TYPE(feedActionButtonData)
};

// The card action bar's widths for the minimums the bar measured.
class FeedActionBarLayoutQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FeedActionBarLayout)
    QML_SINGLETON

public:
    explicit FeedActionBarLayoutQml(QObject *parent = nullptr)
        : QObject(parent)
    {
    }

    Q_INVOKABLE qreal minimumWidth(qreal labelWidth) const { return FeedActionBarLayout::minimumWidth(labelWidth); }

    Q_INVOKABLE QList<qreal> widths(const QList<qreal> &minimums, int primaryIndex, qreal maxWidth, qreal gap,
                                    const QList<bool> &fixedPushLogWidth) const
    {
        // In C++ this name means the layout code being called; only QML knows the present class by
        // it.
        return FeedActionBarLayout::widths(minimums, primaryIndex, maxWidth, gap, fixedPushLogWidth);
    }
};

} // namespace tvr
