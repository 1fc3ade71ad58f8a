#pragma once

#include "domain/models/time_trend_point.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace tvr::stock_chart {

QString formatPrice(double value);
// "+" for values >= 0, so the middle label reads +0.00%.
QString formatPercentLabel(double value);
// K-line volumes: 亿 / 万 with one decimal, else none.
QString formatCompactVolume(double value);
// Minute volumes in lots: 亿手 / 万手 / 手, two decimals.
QString formatTimeVolume(double value);
// MM-dd for ISO days and yyyyMMdd, anything else trimmed and unchanged.
QString formatKlineDate(const QString &day);
// yyyy-MM-dd for ISO days and yyyyMMdd, anything else trimmed and unchanged.
QString formatKlineTooltipDate(const QString &day);
// "MA5:12.34" or "MA5:--".
QString formatMaLegend(const QString &name, std::optional<double> value);
// Time label, "价 ", "均 " and "量 " lines of the painted time tooltip.
QStringList timeTooltipLines(const TimeTrendPoint &point);

// The day of an ISO date or date-time text ("2024-03-05", "2024-03-05 15:00:00",
// "2024-03-05T15:00"); invalid otherwise.
QDate parseIsoDay(const QString &text);

} // namespace tvr::stock_chart
