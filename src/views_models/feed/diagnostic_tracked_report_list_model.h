#pragma once

#include "common/item_list_model.h"
#include "views_models/feed/diagnostic_card_view_model.h"

#include <QList>

namespace tvr {

// The tracked reports in the diagnosis card's marquee. The marquee keeps its
// own list and takes each new card's reports in place: changed entries are
// updated, only a change in number adds or removes entries, where a new list
// would make every entry anew (a card view is reused for another card while
// scrolling).
class DiagnosticTrackedReportListModel : public ItemListModel<DiagnosticTrackedReport>
{
    Q_OBJECT
    // QML tooling does not see through the class template to ListModelBase.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QList<tvr::DiagnosticTrackedReport> reports READ reports WRITE setReports NOTIFY reportsChanged)

public:
    enum Role { ReportRole = Qt::UserRole + 1 };

    using ItemListModel::ItemListModel;

    QList<DiagnosticTrackedReport> reports() const { return items(); }
    void setReports(const QList<DiagnosticTrackedReport> &reports);

    QHash<int, QByteArray> roleNames() const override;

signals:
    void reportsChanged();

protected:
    QVariant itemData(const DiagnosticTrackedReport &report, int role) const override;
};

} // namespace tvr
