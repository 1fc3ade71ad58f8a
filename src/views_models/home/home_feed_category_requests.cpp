/*
 * Keeps apart the category the feed shows and the category it is asked for. followCategory() moves
 * only the first, applyPushRequest() and openPushLog() only the second, and a new header choice
 * moves both. One changed signal announces all of it, so a listener has to compare the serial to
 * tell a request from a changed choice.
 */
#include "views_models/home/home_feed_category_requests.h"

#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_tab_navigator.h"

namespace tvr {

namespace {
constexpr int kFeedTab = 0;
} // namespace

HomeFeedCategoryRequests::HomeFeedCategoryRequests(HomeTabNavigator *navigator, QObject *parent)
    : QObject(parent)
    , m_navigator(navigator)
{
}

QString HomeFeedCategoryRequests::requestValueOf(const QString &key) const
{
    if (m_categoryTabs) {
        if (const auto tab = m_categoryTabs->tabForKey(key))
            return tab->requestValue;
    }
    return key;
}

void HomeFeedCategoryRequests::handleHomeFeedCardTabSelected(const QString &key)
{
    const QString value = requestValueOf(key);
    // An unset optional never equals a string, so the first choice is a request even when its
    // value is empty. Later, two keys sharing one value change only the current key.
    if (m_desktopFeedTabValue == value) {
        if (m_currentCategoryKey != key) {
            m_currentCategoryKey = key;
            emit changed();
        }
        return;
    }
    m_currentCategoryKey = key;
    m_desktopFeedTabValue = value;
    m_requestedCategoryKey = value;
    ++m_desktopFeedTabSelections;
    m_categoryRequestSerial = m_desktopFeedTabSelections;
    emit changed();
}

void HomeFeedCategoryRequests::followCategory(const QString &key)
{
    const QString value = requestValueOf(key);
    if (m_currentCategoryKey == key && m_desktopFeedTabValue == value)
        return;
    m_currentCategoryKey = key;
    m_desktopFeedTabValue = value;
    emit changed();
}

void HomeFeedCategoryRequests::openPushLog()
{
    if (m_navigator && m_navigator->currentTabIndex() != kFeedTab)
        m_navigator->selectTab(kFeedTab);
    // Stays unset while no category has been chosen, which requestedCategoryKeyText() returns as
    // an empty string.
    m_requestedCategoryKey = m_desktopFeedTabValue;
    ++m_categoryRequestSerial;
    emit changed();
}

void HomeFeedCategoryRequests::applyPushRequest(const QString &categoryKey, int sequence)
{
    m_requestedCategoryKey = categoryKey;
    m_categoryRequestSerial = sequence;
    emit changed();
}

} // namespace tvr
