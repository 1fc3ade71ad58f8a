/*
 * Exposes each information group to QML as a title and a list of rows.
 */
#include "views_models/profile/personal_info_collection_list_model.h"

namespace tvr {

QHash<int, QByteArray> PersonalInfoCollectionListModel::roleNames() const
{
    return {{TitleRole, "title"}, {ItemsRole, "rows"}};
}

QVariant PersonalInfoCollectionListModel::itemData(const PersonalInfoCollectionGroup &group, int role) const
{
    switch (role) {
    case TitleRole:
        return group.title;
    case ItemsRole: {
        // Each item is boxed as its gadget type, so a delegate can read its properties by name.
        QVariantList rows;
        rows.reserve(group.items.size());
        for (const PersonalInfoCollectionItem &item : group.items)
            rows.append(QVariant::fromValue(item));
        return rows;
    }
    default:
        return {};
    }
}

} // namespace tvr
