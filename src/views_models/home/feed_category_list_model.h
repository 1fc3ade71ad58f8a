#pragma once

#include "common/item_list_model.h"

#include <QString>

namespace tvr {

// One feed category as the desktop header shows it.
struct FeedCategory
{
    QString key;
    QString label;
    bool operator==(const FeedCategory &) const = default;
};

// The feed categories in display order, roles "key" and "label".
class FeedCategoryListModel : public ItemListModel<FeedCategory>
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const FeedCategory &item, int role) const override;
};

} // namespace tvr
