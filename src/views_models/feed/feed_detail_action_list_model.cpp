/*
 * Serves each button's fields by role, taking runnability and icon from FeedDetailPresentation and
 * asking the busy test anew at each read.
 */
#include "views_models/feed/feed_detail_action_list_model.h"

#include "views_models/feed/feed_detail_presentation.h"

namespace tvr {

QHash<int, QByteArray> FeedDetailActionListModel::roleNames() const
{
    return {{KeyRole, "actionKey"}, {LabelRole, "label"},       {KindRole, "kind"},
            {PrimaryRole, "primary"}, {RunnableRole, "runnable"}, {IconRole, "iconGlyph"},
            {BusyRole, "busy"}};
}

void FeedDetailActionListModel::busyChanged()
{
    // An empty list has no valid index range to report. Naming BusyRole alone spares the views
    // from reading the other roles again.
    if (count() > 0)
        emit dataChanged(index(0), index(count() - 1), {BusyRole});
}

QVariant FeedDetailActionListModel::itemData(const FeedItemAction &action, int role) const
{
    switch (role) {
    case KeyRole:
        return action.key;
    case LabelRole:
        return action.label;
    case KindRole:
        return action.kind;
    case PrimaryRole:
        // Unlike on the cards, an empty style on the first button is not primary here.
        return action.style == QLatin1String("primary");
    case RunnableRole:
        return FeedDetailPresentation::isRunnable(action);
    case IconRole:
        return FeedDetailPresentation::iconGlyph(action.kind);
    case BusyRole:
        return isBusy(action);
    default:
        return {};
    }
}

} // namespace tvr
