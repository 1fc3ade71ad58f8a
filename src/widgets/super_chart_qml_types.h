/*
 * Makes four chart types known to QML through wrapper structs that hold only registration macros,
 * so the wrapped types need none of their own.
 */
#pragma once

#include "views_models/charts/chart_legend_list_model.h"
#include "views_models/charts/chart_table_model.h"
#include "views_models/charts/super_chart_card_value.h"
#include "views_models/charts/super_chart_tile_controller.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tvr {

// The chart dashboard's C++ types as QML sees them.
struct SuperChartCardValueForeign
{
    // A value type, which QML handles by copy; such names start in lower case, unlike the element
    // names below.
    Q_GADGET
    QML_FOREIGN(tvr::SuperChartCardValue)
    QML_VALUE_TYPE(superChartCard)
};

struct SuperChartTileControllerForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::SuperChartTileController)
    QML_NAMED_ELEMENT(SuperChartTileController)
};

struct ChartTableModelForeign
{
    Q_GADGET
    QML_FOREIGN(tvr::ChartTableModel)
    QML_NAMED_ELEMENT(ChartTableModel)
};

struct ChartLegendListModelForeign
{
    // QML can use this type through the canvas item's legend property, but an attempt to create
    // one fails with the text below.
    Q_GADGET
    QML_FOREIGN(tvr::ChartLegendListModel)
    QML_NAMED_ELEMENT(ChartLegendListModel)
    QML_UNCREATABLE("Owned by SuperChartCanvasItem")
};

} // namespace tvr
