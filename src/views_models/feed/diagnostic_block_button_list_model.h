#pragma once

#include "common/item_list_model.h"
#include "views_models/feed/diagnostic_block_list_model.h"

#include <QList>

namespace tvr {

// The action buttons of one information block of the diagnosis card. A block
// view keeps its own list and takes each new block's buttons in place: a
// button that changes (its caption, its spinner) is updated, only a change in
// number adds or removes buttons, where a new list would make every button
// anew (a card view is reused for another card while scrolling).
class DiagnosticBlockButtonListModel : public ItemListModel<DiagnosticBlockButton>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QList<tvr::DiagnosticBlockButton> buttons READ buttons WRITE setButtons NOTIFY buttonsChanged)

public:
    enum Role { ButtonRole = Qt::UserRole + 1 };

    using ItemListModel::ItemListModel;

    QList<DiagnosticBlockButton> buttons() const { return items(); }
    void setButtons(const QList<DiagnosticBlockButton> &buttons);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void buttonsChanged();

protected:
    QVariant itemData(const DiagnosticBlockButton &button, int role) const override;
};

} // namespace tvr
