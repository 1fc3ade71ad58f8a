/*
 * Turns section cards into the values a QML view binds to: itemData() picks one field of a card
 * per role, and roleNames() gives the name under which a delegate reads it.
 */
#include "views_models/profile/subscription_section_list_model.h"

namespace tvr {

QHash<int, QByteArray> SubscriptionSectionListModel::roleNames() const
{
    return {
        {KeyRole, "sectionKey"},
        {TitleRole, "title"},
        {CountTextRole, "countText"},
        {SwitchOnRole, "switchOn"},
        {SwitchEnabledRole, "switchEnabled"},
        {SavingRole, "saving"},
        {ItemsRole, "rows"},
    };
}

QString SubscriptionSectionListModel::countText(int count)
{
    return QString::number(count) + QStringLiteral(" 项");
}

QVariant SubscriptionSectionListModel::itemData(const SubscriptionSectionCard &card, int role) const
{
    switch (role) {
    case KeyRole:
        return card.key;
    case TitleRole:
        return card.title;
    case CountTextRole:
        return countText(card.count);
    case SwitchOnRole:
        return card.switchOn;
    case SwitchEnabledRole:
        return card.switchEnabled;
    case SavingRole:
        return card.saving;
    // Each row is wrapped in a QVariant, which needs its Q_DECLARE_METATYPE; its Q_GADGET
    // properties then let QML read the row's fields by name. The list is built anew per read.
    case ItemsRole: {
        QVariantList rows;
        rows.reserve(card.items.size());
        for (const SubscriptionItemRow &row : card.items)
            rows.append(QVariant::fromValue(row));
        return rows;
    }
    default:
        return {};
    }
}

} // namespace tvr
