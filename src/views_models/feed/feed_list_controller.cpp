/*
 * Forwards refresh requests to whichever list section is attached at the moment. A new attach()
 * simply replaces the previous pair, and attachmentChanged follows only a real change.
 */
#include "views_models/feed/feed_list_controller.h"

#include "views_models/feed/feed_list_view_model.h"

namespace tvr {

FeedListController::FeedListController(QObject *parent)
    : QObject(parent)
{
}

void FeedListController::attach(QObject *section, FeedListViewModel *viewModel)
{
    if (m_section == section && m_viewModel == viewModel)
        return;
    m_section = section;
    m_viewModel = viewModel;
    emit attachmentChanged();
}

void FeedListController::detach(QObject *section)
{
    // When a new section attaches before the old one is torn down, the old one's late detach must
    // not clear the new attachment.
    if (!section || m_section != section)
        return;
    m_section.clear();
    m_viewModel.clear();
    emit attachmentChanged();
}

bool FeedListController::isAttached() const
{
    return m_section && m_viewModel;
}

QCoro::Task<void> FeedListController::refresh()
{
    if (!isAttached())
        co_return;
    QCoro::Task<void> refreshing = m_viewModel->refresh();
    co_await std::move(refreshing);
}

QCoro::Task<void> FeedListController::refreshCurrentTab(QString tab)
{
    if (!isAttached())
        co_return;
    QCoro::Task<void> refreshing = m_viewModel->refreshCurrentTab(std::move(tab));
    co_await std::move(refreshing);
}

} // namespace tvr
