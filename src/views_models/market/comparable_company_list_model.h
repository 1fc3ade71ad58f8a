#pragma once

#include "domain/models/comparable_company.h"
#include "common/item_list_model.h"

namespace tvr {

// The pool of comparable companies for QML, in server order.
class ComparableCompanyListModel : public ItemListModel<ComparableCompany>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        StockCodeRole,
        StockNameRole,
        DisplayNameRole,
        ShowChartRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const ComparableCompany &company, int role) const override;
};

} // namespace tvr
