#pragma once

#include "domain/models/feed_detail.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace tvr {

// What the feed detail page shows of a detail, and the rules of its bar and
// its web view: plain functions, so the page's QML only draws.
class FeedDetailPresentation
{
public:
    static inline const QString kDefaultTitle = QStringLiteral("信息流详情");
    static constexpr double kInitialWebViewHeight = 320;
    static constexpr int kNarrowBarWidth = 240;
    static constexpr int kWideBarWidth = 1180;
    static constexpr int kMaxEqualButtons = 3;
    static constexpr int kScrollingButtonWidth = 128;

    // The first of title, card type and category that is not blank, trimmed.
    static QString appBarTitle(const std::optional<FeedDetail> &detail);
    static bool hasOverview(const std::optional<FeedDetail> &detail);
    // The trimmed card type, else the trimmed category.
    static QString pillText(const FeedDetail &detail);
    // The sort time for display, else the first period entry of ext.
    static QString cardTimeOrPeriod(const std::optional<FeedDetail> &detail);
    // "yyyy-MM-dd HH:mm" in local time; an unreadable text cut to 16 characters.
    static QString displayDateTime(const QString &text);
    // ISO-8601, also with a space in place of the "T".
    static std::optional<QDateTime> tryParseDetailTime(const QString &text);

    static bool isMetricVisible(const FeedItemMetric &metric);
    static QString metricValueText(const FeedItemMetric &metric);
    static int metricColumns(int visibleCount);

    // Enabled and of a kind the page knows (the comparison is exact).
    static bool isRunnable(const FeedItemAction &action);
    // What a copy action puts on the clipboard.
    static QString copyText(const FeedItemAction &action);
    // The Material icon font code point of a kind's button.
    static QString iconGlyph(const QString &kind);
    static int actionBarMaxWidth(const QList<FeedItemAction> &actions);
    static bool actionBarScrolls(int actionCount);

    // The web view box's new height after a reported content height, or
    // nothing when it stays: shrinks follow at once, growth only by more than
    // 24 pixels, changes below 1 pixel never.
    static std::optional<double> nextWebViewHeight(double current, double reported);
};

} // namespace tvr
