/*
 * Stamps each request with the next number of a shared counter, stores it over the earlier one of
 * its kind and then signals the change.
 */
#include "navigation/home_navigation_controller.h"

namespace tvr {

HomeNavigationController::HomeNavigationController(QObject *parent)
    : QObject(parent)
{
}

void HomeNavigationController::openIrConversation(const OpenIrConversation &action)
{
    m_conversation = HomeNavigationRequest{++m_sequence, action};
    emit changed();
}

void HomeNavigationController::openFeedTab(const QString &categoryKey)
{
    // A blank key returns before the counter moves, so it leaves the earlier tab request in place.
    const QString key = categoryKey.trimmed();
    if (key.isEmpty())
        return;
    m_feedTab = HomeFeedTabRequest{++m_sequence, key};
    emit changed();
}

void HomeNavigationController::openFeedDetail(const FeedDetailRequest &request)
{
    m_feedDetail = HomeFeedDetailRequest{++m_sequence, request};
    emit changed();
}

void HomeNavigationController::markFeedDetailHandled(int sequence)
{
    if (m_feedDetail && m_feedDetail->sequence == sequence)
        m_feedDetail.reset();
}

} // namespace tvr
