/*
 * Keeps a pager's pages and its selected tab in step by comparing three values: the model's keys,
 * the selected key and the page an animation is heading to. Model signals and key changes both end
 * in inputsChanged, which asks for a jump only when the pages could be out of place. A tab tap
 * stores the pending page, and pageChanged ignores the other pages until that one arrives. The
 * caller answers pageSyncRequested by reading pageToSync later, so a tap handled in between can
 * still cancel the jump.
 */
#include "filter_category_pager_controller.h"

#include <cmath>

namespace tvr {

FilterCategoryPagerController::FilterCategoryPagerController(QObject *parent)
    : QObject(parent)
{
}

void FilterCategoryPagerController::setModel(FilterCategoryListModel *model)
{
    if (m_model == model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (model) {
        connect(model, &QAbstractItemModel::modelReset, this, &FilterCategoryPagerController::takeKeys);
        connect(model, &QAbstractItemModel::rowsInserted, this, &FilterCategoryPagerController::takeKeys);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &FilterCategoryPagerController::takeKeys);
        connect(model, &QAbstractItemModel::rowsMoved, this, &FilterCategoryPagerController::takeKeys);
        connect(model, &QAbstractItemModel::dataChanged, this, &FilterCategoryPagerController::takeKeys);
        // The QPointer is already null when destroyed is emitted, so this last call empties the
        // keys.
        connect(model, &QObject::destroyed, this, &FilterCategoryPagerController::takeKeys);
    }
    emit modelChanged();
    takeKeys();
}

void FilterCategoryPagerController::takeKeys()
{
    const QStringList keys = m_model ? m_model->keys() : QStringList();
    if (m_keys == keys)
        return;
    const QStringList oldKeys = std::exchange(m_keys, keys);
    // selectedIndex shares this signal, so it is emitted when the same key moves to another index.
    if (oldKeys.indexOf(m_selectedKey) != m_keys.indexOf(m_selectedKey))
        emit selectedKeyChanged();
    inputsChanged(oldKeys, m_selectedKey);
}

void FilterCategoryPagerController::setSelectedKey(const QString &key)
{
    if (m_selectedKey == key)
        return;
    const QString oldKey = std::exchange(m_selectedKey, key);
    emit selectedKeyChanged();
    inputsChanged(m_keys, oldKey);
}

void FilterCategoryPagerController::inputsChanged(const QStringList &oldKeys, const QString &oldSelectedKey)
{
    const int selected = selectedIndex();
    if (selected < 0 || selected == m_pendingPage)
        return;
    // Same index and same number of pages means that the pages already stand where they should.
    if (selected == oldKeys.indexOf(oldSelectedKey) && oldKeys.size() == m_keys.size())
        return;
    emit pageSyncRequested();
}

int FilterCategoryPagerController::pageToSync() const
{
    const int selected = selectedIndex();
    return selected == m_pendingPage ? -1 : selected;
}

int FilterCategoryPagerController::tabTapped(int index, qreal currentPage)
{
    if (index < 0 || index >= m_keys.size() || !std::isfinite(currentPage))
        return -1;
    // A position of 1.6 rounds to 2, so tapping tab 2 there starts no animation and drops any
    // pending one.
    if (std::lround(currentPage) == index) {
        setPendingPage(-1);
        return -1;
    }
    setPendingPage(index);
    return index;
}

bool FilterCategoryPagerController::pageChanged(int index)
{
    if (index < 0 || index >= m_keys.size())
        return false;
    // The pages an animation passes on its way are not selections.
    if (m_pendingPage >= 0 && m_pendingPage != index)
        return false;
    setPendingPage(-1);
    return m_keys.at(index) != m_selectedKey;
}

void FilterCategoryPagerController::setPendingPage(int page)
{
    if (m_pendingPage == page)
        return;
    m_pendingPage = page;
    emit pendingPageChanged();
}

} // namespace tvr
