#pragma once

#include "views_models/filter_category_list_model.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tvr {

// Keeps a category pager's pages in step with its tab selection. The caller
// owns the selection: it passes the items and the selected key in and
// reports tab taps and settled pages; the controller says when the pages
// animate, when a settled page is a new selection and when the pages must
// jump because the selection changed from outside.
class FilterCategoryPagerController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::FilterCategoryListModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString selectedKey READ selectedKey WRITE setSelectedKey NOTIFY selectedKeyChanged)
    // The first index whose key is the selected key, or -1.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedKeyChanged)
    // The page a tab animation is heading to, or -1.
    Q_PROPERTY(int pendingPage READ pendingPage NOTIFY pendingPageChanged)

public:
    static constexpr int kAnimationMs = 240;

    explicit FilterCategoryPagerController(QObject *parent = nullptr);

    FilterCategoryListModel *model() const { return m_model; }
    void setModel(FilterCategoryListModel *model);
    QString selectedKey() const { return m_selectedKey; }
    void setSelectedKey(const QString &key);
    int selectedIndex() const { return m_keys.indexOf(m_selectedKey); }
    int pendingPage() const { return m_pendingPage; }

    // A tab was tapped while the pages stand at `currentPage` (NaN while the
    // page view has no position). The page to animate to, or -1 when the
    // pages stay. The caller reports the tapped item as selected first.
    Q_INVOKABLE int tabTapped(int index, qreal currentPage);
    // The page view now shows page `index` (a page passed during an animation
    // too). True when the caller should report its item as selected.
    Q_INVOKABLE bool pageChanged(int index);
    // The page the pages should jump to now, after an outside change, or -1:
    // the caller runs it after the frame that follows pageSyncRequested and
    // jumps only when its current page differs.
    Q_INVOKABLE int pageToSync() const;

signals:
    void modelChanged();
    void selectedKeyChanged();
    void pendingPageChanged();
    // The selection or the items changed from outside.
    void pageSyncRequested();

private:
    // The model's keys as they are now.
    void takeKeys();
    void inputsChanged(const QStringList &oldKeys, const QString &oldSelectedKey);
    void setPendingPage(int page);

    QPointer<FilterCategoryListModel> m_model;
    QStringList m_keys;
    QString m_selectedKey;
    int m_pendingPage = -1;
};

} // namespace tvr
