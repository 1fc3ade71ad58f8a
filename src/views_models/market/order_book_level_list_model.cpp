/*
 * Exposes the levels of an order book side to QML by role, passing label and direction through as
 * stored. Price and volume are already text, so the only work is to replace blanks when a role is
 * read.
 */
#include "views_models/market/order_book_level_list_model.h"

namespace tvr {

namespace {

QString orNone(const QString &text)
{
    // A text of spaces only counts as empty too; other text loses its outer spaces.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("--") : trimmed;
}

} // namespace

QHash<int, QByteArray> OrderBookLevelListModel::roleNames() const
{
    return {{LabelRole, "label"}, {PriceRole, "price"}, {VolumeRole, "volume"}, {DirectionRole, "direction"}};
}

QVariant OrderBookLevelListModel::itemData(const OrderBookLevel &level, int role) const
{
    switch (role) {
    case LabelRole:
        return level.label;
    case PriceRole:
        return orNone(level.price);
    case VolumeRole:
        return orNone(level.volume);
    case DirectionRole:
        return level.direction;
    default:
        return {};
    }
}

} // namespace tvr
