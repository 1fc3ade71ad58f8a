/*
 * Serves chart legend items to QML views by role, on top of the generic item list model.
 */
#pragma once

#include "views_models/charts/super_chart_painter.h"
#include "common/item_list_model.h"

#include <QColor>

namespace tvr {

// The legend row under a chart: label and marker colour per item.
class ChartLegendListModel : public ItemListModel<ChartLegendItem>
{
    Q_OBJECT

public:
    // Starts past Qt::UserRole, so the values stay clear of Qt's built-in roles.
    enum Role { LabelRole = Qt::UserRole + 1, ColorRole };
    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override { return {{LabelRole, "label"}, {ColorRole, "markerColor"}}; }

protected:
    QVariant itemData(const ChartLegendItem &item, int role) const override
    {
        switch (role) {
        case LabelRole:
            return item.label;
        // The colour is a packed QRgb; fromRgba keeps its alpha, which QColor's QRgb constructor
        // would drop.
        case ColorRole:
            return QColor::fromRgba(item.color);
        default:
            return {};
        }
    }
};

} // namespace tvr
