/*
 * Turns dates into the Chinese day and time labels of the news list and works out where a hover
 * card fits beside an item. The functions hold no state: the caller passes in today's date, the
 * item rectangle and the overlay size, so equal input gives equal output.
 */
#include "views_models/market/financial_telegraph_text.h"

#include <algorithm>

namespace tvr::telegraph {

namespace {

constexpr double kEdge = 12;
constexpr double kGap = 10;
constexpr double kMaxWidth = 320;
constexpr double kMaxHeight = 340;
// The card starts a little above the item so its title lines up with it.
constexpr double kLift = 92;

// std::clamp requires a lower bound no greater than the upper one, so a maximum below the margin
// returns the margin instead.
double clampToEdges(double value, double maximum)
{
    if (maximum < kEdge)
        return kEdge;
    return std::clamp(value, kEdge, maximum);
}

} // namespace

QString dayLabel(const QDate &day, const QDate &today)
{
    // Negative for a day after today, which therefore gets a plain date rather than a relative
    // word.
    const qint64 days = day.daysTo(today);
    if (days == 0)
        return QStringLiteral("今日");
    if (days == 1)
        return QStringLiteral("昨日");
    if (day.year() == today.year())
        return QStringLiteral("%1月%2日").arg(day.month()).arg(day.day());
    return QStringLiteral("%1年%2月%3日").arg(day.year()).arg(day.month()).arg(day.day());
}

QString formatTime(const std::optional<QDateTime> &time)
{
    if (!time || !time->isValid())
        return QStringLiteral("--:--");
    return time->toString(QStringLiteral("HH:mm"));
}

QString formatFullTime(const QDateTime &time)
{
    return QStringLiteral("%1-%2 %3")
        .arg(time.date().year())
        .arg(time.toString(QStringLiteral("MM-dd")), formatTime(time));
}

std::optional<HoverGeometry> resolveHoverGeometry(const QRectF &rect, const QSizeF &size)
{
    const double availableWidth = size.width() - 2 * kEdge;
    const double availableHeight = size.height() - 2 * kEdge;
    if (availableWidth <= 0 || availableHeight <= 0)
        return std::nullopt;
    HoverGeometry geometry;
    geometry.width = std::min(availableWidth, kMaxWidth);
    geometry.maxHeight = std::min(availableHeight, kMaxHeight);
    geometry.left = rect.right() + kGap;
    // In an overlay 800 wide, an item ending at 600 gives left 610, and 610 + 320 passes 788, so
    // the card tries the item's left side. If that would cross the margin too, the card is pushed
    // inside and may cover the item.
    if (geometry.left + geometry.width > size.width() - kEdge) {
        const double leftOfItem = rect.left() - kGap - geometry.width;
        geometry.left = leftOfItem >= kEdge
            ? leftOfItem
            : clampToEdges(rect.right() + kGap, size.width() - kEdge - geometry.width);
    }
    // Room is kept for the full maxHeight, so a card that grows to it still ends inside the
    // margin: at height 600, top is at most 600 - 12 - 340 = 248.
    geometry.top = clampToEdges(rect.top() - kLift, size.height() - kEdge - geometry.maxHeight);
    return geometry;
}

} // namespace tvr::telegraph
