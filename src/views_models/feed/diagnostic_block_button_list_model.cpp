/*
 * Takes new buttons into the list through assign() and hands each row out whole, under a single
 * role.
 */
#include "views_models/feed/diagnostic_block_button_list_model.h"

namespace tvr {

void DiagnosticBlockButtonListModel::setButtons(const QList<DiagnosticBlockButton> &buttons)
{
    // An equal list emits nothing, so rewriting the same value stays silent.
    if (buttons == items())
        return;
    assign(buttons);
    emit buttonsChanged();
}

QHash<int, QByteArray> DiagnosticBlockButtonListModel::roleNames() const
{
    return {{ButtonRole, "button"}};
}

QVariant DiagnosticBlockButtonListModel::itemData(const DiagnosticBlockButton &button, int role) const
{
    return role == ButtonRole ? QVariant::fromValue(button) : QVariant();
}

} // namespace tvr
