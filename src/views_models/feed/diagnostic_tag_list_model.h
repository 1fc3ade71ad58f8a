#pragma once

#include "common/item_list_model.h"

#include <QString>
#include <QStringList>

namespace tvr {

// The tags beside a diagnosis block's title. A block view keeps its own list
// and takes each new block's tags in place: changed texts are updated, only a
// change in number adds or removes tags, where a new list would make every
// tag anew (a card view is reused for another card while scrolling).
class DiagnosticTagListModel : public ItemListModel<QString>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QStringList tags READ tags WRITE setTags NOTIFY tagsChanged)

public:
    enum Role { LabelRole = Qt::UserRole + 1 };

    using ItemListModel::ItemListModel;

    QStringList tags() const { return items(); }
    void setTags(const QStringList &tags);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void tagsChanged();

protected:
    QVariant itemData(const QString &tag, int role) const override;
};

} // namespace tvr
