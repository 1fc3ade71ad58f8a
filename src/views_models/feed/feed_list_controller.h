#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

namespace tvr {

class FeedListViewModel;

// The home feed content's handle on its feed list section: it refreshes the
// section's list without owning it. Both the section and its view model are
// held weakly, so a section that goes away without detaching leaves the
// handle empty rather than dangling.
class FeedListController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isAttached READ isAttached NOTIFY attachmentChanged)

public:
    explicit FeedListController(QObject *parent = nullptr);

    // Called by a section when it is created or handed another controller.
    Q_INVOKABLE void attach(QObject *section, tvr::FeedListViewModel *viewModel);
    // Only the attached section detaches; any other call changes nothing.
    Q_INVOKABLE void detach(QObject *section);
    bool isAttached() const;

    // The attached view model's operations; complete at once when nothing is attached.
    QCoro::Task<void> refresh();
    QCoro::Task<void> refreshCurrentTab(QString tab);

signals:
    void attachmentChanged();

private:
    QPointer<QObject> m_section;
    QPointer<FeedListViewModel> m_viewModel;
};

} // namespace tvr
