#pragma once

#include "common/item_list_model.h"

#include <QMetaType>
#include <QString>
#include <QVariantList>

namespace tvr {

// One switch row of a section card.
struct SubscriptionItemRow
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString displayName MEMBER displayName)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool saving MEMBER saving)

public:
    QString id;
    QString displayName;
    QString description;
    bool enabled = false;
    bool saving = false;

    bool operator==(const SubscriptionItemRow &) const = default;
};

// One section card of a tab page, as drawn.
struct SubscriptionSectionCard
{
    QString key;
    QString title;
    int count = 0;
    // On when the section has items and all are enabled; a section without items cannot be switched.
    bool switchOn = false;
    bool switchEnabled = false;
    bool saving = false;
    QList<SubscriptionItemRow> items;

    bool operator==(const SubscriptionSectionCard &) const = default;
};

// The cards of one tab page; a change of one card updates only its row, so
// the page keeps its scroll position.
class SubscriptionSectionListModel : public ItemListModel<SubscriptionSectionCard>
{
    Q_OBJECT

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        TitleRole,
        CountTextRole,
        SwitchOnRole,
        SwitchEnabledRole,
        SavingRole,
        ItemsRole,
    };

    using ItemListModel::ItemListModel;

    QHash<int, QByteArray> roleNames() const override;
    // "3 项"
    static QString countText(int count);

protected:
    QVariant itemData(const SubscriptionSectionCard &card, int role) const override;
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::SubscriptionItemRow)
