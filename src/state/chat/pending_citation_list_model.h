/*
 * Declares a list model that adds its own roles and the lookup of one item's fields to
 * ItemListModel, which it builds on.
 */
#pragma once

#include "domain/models/pending_citation_item.h"
#include "common/item_list_model.h"

namespace tvr {

// The chips above the composer: staged references, then pending uploads.
class PendingCitationListModel : public ItemListModel<PendingCitationItem>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        // Starting past Qt::UserRole keeps these values clear of Qt's built-in roles.
        IdRole = Qt::UserRole + 1,
        KindRole,
        TitleRole,
        SecondaryTextRole,
        SourceKindRole,
        FileTypeRole,
        SizeRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const PendingCitationItem &item, int role) const override;
};

} // namespace tvr
