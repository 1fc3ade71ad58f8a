#pragma once

#include "common/item_list_model.h"

#include <QMetaType>
#include <QString>

namespace tvr {

// One collected kind of information, as shown: its name (a link when
// `location` is set), where the user finds it and why it is collected.
struct PersonalInfoCollectionItem
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString purpose MEMBER purpose)
    Q_PROPERTY(QString location MEMBER location)

public:
    QString name;
    QString path;
    QString purpose;
    QString location;

    bool operator==(const PersonalInfoCollectionItem &) const = default;
};

struct PersonalInfoCollectionGroup
{
    QString title;
    QList<PersonalInfoCollectionItem> items;

    bool operator==(const PersonalInfoCollectionGroup &) const = default;
};

// The group cards of the personal-information list.
class PersonalInfoCollectionListModel : public ItemListModel<PersonalInfoCollectionGroup>
{
    Q_OBJECT

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        ItemsRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant itemData(const PersonalInfoCollectionGroup &group, int role) const override;
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::PersonalInfoCollectionItem)
