#pragma once

#include "domain/models/feed_item.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace tvr {

class FeedActionsInFlight;

// One metric of an ordinary feed card as the card draws it.
struct FeedMetricChipData
{
    Q_GADGET
    Q_PROPERTY(QString viewKey MEMBER viewKey)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString displayValue MEMBER displayValue)
    // 1 rise, -1 fall, 0 the plain text colour (only when colourising).
    Q_PROPERTY(int valueTone MEMBER valueTone)

public:
    QString viewKey;
    QString label;
    QString displayValue;
    int valueTone = 0;
    bool operator==(const FeedMetricChipData &) const = default;
};

// One button of an ordinary feed card's action bar.
struct FeedActionButtonData
{
    Q_GADGET
    Q_PROPERTY(int index MEMBER index)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString iconGlyph MEMBER iconGlyph)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool primary MEMBER primary)
    // At most 98 wide in the push-log style.
    Q_PROPERTY(bool fixedPushLogWidth MEMBER fixedPushLogWidth)
    // Its last press is still being carried out: it shows so and takes no press.
    Q_PROPERTY(bool busy MEMBER busy)

public:
    int index = 0;
    QString key;
    QString label; // the display label
    QString iconGlyph;
    bool enabled = true;
    bool primary = false;
    bool fixedPushLogWidth = false;
    bool busy = false;
    bool operator==(const FeedActionButtonData &) const = default;
};

// What an ordinary feed card shows, computed once from its item so the
// delegate only draws. Lists are small (at most four metrics, a few buttons).
struct FeedItemCardData
{
    Q_GADGET
    Q_PROPERTY(QString feedItemId MEMBER feedItemId)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString displayTime MEMBER displayTime)
    Q_PROPERTY(QString categoryLabel MEMBER categoryLabel)
    Q_PROPERTY(QString moduleIconGlyph MEMBER moduleIconGlyph)
    Q_PROPERTY(QColor moduleAccent MEMBER moduleAccent)
    // The tags' fill in the light theme: the module background at 72 %.
    Q_PROPERTY(QColor tagFill MEMBER tagFill)
    // Empty in the push-log style, which shows no status tag.
    Q_PROPERTY(QString statusLabel MEMBER statusLabel)
    // "查看" + title + "详情", the card's name for accessibility.
    Q_PROPERTY(QString accessibleName MEMBER accessibleName)
    // The first primary button, or -1.
    Q_PROPERTY(int primaryActionIndex MEMBER primaryActionIndex)
    Q_PROPERTY(QList<tvr::FeedMetricChipData> metrics MEMBER metrics)
    Q_PROPERTY(QList<tvr::FeedActionButtonData> actions MEMBER actions)
    Q_PROPERTY(bool pushLogStyle MEMBER pushLogStyle)
    Q_PROPERTY(bool colorizeMetricValues MEMBER colorizeMetricValues)

public:
    QString feedItemId;
    QString title;
    QString summary;
    QString displayTime;
    QString categoryLabel;
    QString moduleIconGlyph;
    QColor moduleAccent;
    QColor tagFill;
    QString statusLabel;
    QString accessibleName;
    int primaryActionIndex = -1;
    QList<FeedMetricChipData> metrics;
    QList<FeedActionButtonData> actions;
    bool pushLogStyle = false;
    bool colorizeMetricValues = false;

    struct Options
    {
        bool pushLogStyle = false;
        bool colorizeMetricValues = false;
    };

    // At most this many metrics are shown.
    static constexpr int kMaxMetrics = 4;

    // `now` decides how the sort time reads (today, this year, earlier).
    static FeedItemCardData from(const FeedItem &item, const QDateTime &now, Options options);
    // The same card with the buttons that `inFlight` (may be null) carries out marked busy.
    FeedItemCardData withBusyActions(const FeedActionsInFlight *inFlight) const;

    bool operator==(const FeedItemCardData &) const = default;
};

} // namespace tvr
