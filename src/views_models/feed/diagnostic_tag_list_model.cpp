/*
 * Feeds a block's tag texts to QML as one role, and replaces them only when the new list differs
 * from the held one.
 */
#include "views_models/feed/diagnostic_tag_list_model.h"

namespace tvr {

void DiagnosticTagListModel::setTags(const QStringList &tags)
{
    if (tags == items())
        return;
    assign(tags);
    emit tagsChanged();
}

QHash<int, QByteArray> DiagnosticTagListModel::roleNames() const
{
    return {{LabelRole, "label"}};
}

QVariant DiagnosticTagListModel::itemData(const QString &tag, int role) const
{
    return role == LabelRole ? QVariant(tag) : QVariant();
}

} // namespace tvr
