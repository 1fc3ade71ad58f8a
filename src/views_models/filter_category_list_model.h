#pragma once

#include "common/item_list_model.h"

#include <QString>
#include <QStringList>

namespace tvr {

// One category tab: its stable key, its label and the key its list is
// requested with (the key itself unless a chosen child extends it).
struct FilterCategory
{
    QString key;
    QString label;
    QString requestKey;

    bool operator==(const FilterCategory &) const = default;
};

// The categories of a tab strip or pager, in order. The pages behind the
// tabs are made per key, so only a change of the keys resets the rows; new
// labels or request keys update the rows in place.
class FilterCategoryListModel : public ItemListModel<FilterCategory>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, LabelRole, RequestKeyRole };
    Q_ENUM(Role)

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

    // False when the categories are the ones shown already.
    bool setCategories(const QList<FilterCategory> &categories);
    QStringList keys() const;
    // The row of `key`, or -1.
    Q_INVOKABLE int indexOf(const QString &key) const;
    // "" outside the rows.
    Q_INVOKABLE QString keyAt(int row) const;

protected:
    QVariant itemData(const FilterCategory &item, int role) const override;
};

} // namespace tvr
