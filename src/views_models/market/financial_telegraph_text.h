#pragma once

#include <QDate>
#include <QDateTime>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace tvr {

// The news flash's date and placement rules.
namespace telegraph {

// "今日", "昨日", "3月12日" this year, "2025年3月12日" otherwise.
QString dayLabel(const QDate &day, const QDate &today);
// "HH:mm", or "--:--" without a time.
QString formatTime(const std::optional<QDateTime> &time);
// "2025-03-09 08:05" from the value's own date and time.
QString formatFullTime(const QDateTime &time);

// Where the hover card goes, in the overlay's coordinates: beside the item,
// 12 from every edge. Nothing when the overlay leaves no room at all.
struct HoverGeometry
{
    double left = 0;
    double top = 0;
    double width = 0;
    double maxHeight = 0;
    bool operator==(const HoverGeometry &) const = default;
};
std::optional<HoverGeometry> resolveHoverGeometry(const QRectF &itemRect, const QSizeF &overlaySize);

} // namespace telegraph

} // namespace tvr
