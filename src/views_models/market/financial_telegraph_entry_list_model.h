#pragma once

#include "domain/models/financial_telegraph_item.h"
#include "common/item_list_model.h"

#include <QDate>

namespace tvr {

// One line of the expanded news flash: a day divider or an item row.
struct FinancialTelegraphEntry
{
    // Empty for an item row.
    QString dayLabel;
    std::optional<FinancialTelegraphItem> item;
    // Item id, "-" and the position in the list.
    QString rowId;

    bool isDay() const { return !item.has_value(); }
    bool operator==(const FinancialTelegraphEntry &) const = default;

    // Day labels go before the first dated item when it is not from today,
    // and wherever the day changes; undated items neither start nor break a run.
    static QList<FinancialTelegraphEntry> build(const QList<FinancialTelegraphItem> &items, const QDate &today);
};

class FinancialTelegraphEntryListModel : public ItemListModel<FinancialTelegraphEntry>
{
    Q_OBJECT

public:
    enum Role {
        IsDayRole = Qt::UserRole + 1,
        DayLabelRole,
        RowIdRole,
        ItemRole,
        TimeTextRole,
        FullTimeTextRole,
        TitleRole,
        HoverTitleRole,
        DescriptionRole,
        AccentRole,
    };

    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const FinancialTelegraphEntry &entry, int role) const override;
};

} // namespace tvr
