#pragma once

#include "views_models/market/kline_tooltip_content.h"
#include "views_models/market/stock_chart_input.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The market chart's values as QML sees them (a view model's chart data, the
// tooltip card's texts).
struct StockChartInputForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::StockChartInput)
    QML_VALUE_TYPE(stockChartInput)
};

struct KlineTooltipContentForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::KlineTooltipContent)
    QML_VALUE_TYPE(klineTooltipContent)
};

} // namespace tvr
