#pragma once

#include "views_models/feed/feed_list_controller.h"
#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_feed_category_requests.h"
#include "views_models/home/home_overview_stats_view_model.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace tvr {

// The state of the home feed tab's content: the category chosen with the
// mobile chips and its synchronisation with the category tabs, the hand-over
// of a new bound stock code to both home feed models after the frame, the
// pull-to-refresh, and the values the feed list section is given in the
// desktop and the mobile layout. The home screen owns the models; this state
// only follows them.
class HomeFeedContentState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::HomeCategoryTabsViewModel *categoryTabs READ categoryTabs WRITE setCategoryTabs NOTIFY
                   categoryTabsChanged)
    Q_PROPERTY(tvr::HomeOverviewStatsViewModel *overviewStats READ overviewStats WRITE setOverviewStats NOTIFY
                   overviewStatsChanged)
    // The desktop header's requests (the desktop layout's category inputs).
    Q_PROPERTY(tvr::HomeFeedCategoryRequests *categoryRequests READ categoryRequests WRITE setCategoryRequests
                   NOTIFY categoryRequestsChanged)
    Q_PROPERTY(bool desktop READ isDesktop WRITE setDesktop NOTIFY sectionInputsChanged)
    // The bound company's stock code; each new one is handed to the models after the frame.
    Q_PROPERTY(QString stockCode READ stockCode WRITE setStockCode NOTIFY stockCodeChanged)
    Q_PROPERTY(tvr::FeedListController *feedListController READ feedListController CONSTANT)
    Q_PROPERTY(QString selectedMobileCategoryKey READ selectedMobileCategoryKey NOTIFY mobileSelectionChanged)
    Q_PROPERTY(int mobileCategorySelectionRevision READ mobileCategorySelectionRevision NOTIFY
                   mobileSelectionChanged)
    // The feed list section's inputs.
    Q_PROPERTY(QString selectedCategoryValue READ selectedCategoryValue NOTIFY sectionInputsChanged)
    Q_PROPERTY(QString targetCategoryKey READ targetCategoryKey NOTIFY sectionInputsChanged)
    Q_PROPERTY(int targetCategoryRequestSequence READ targetCategoryRequestSequence NOTIFY sectionInputsChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)

public:
    // Runs a callback once the current frame is done (a zero-delay timer by
    // default); `context` dropping cancels it.
    using FrameScheduler = std::function<void(QObject *context, std::function<void()> callback)>;

    explicit HomeFeedContentState(QObject *parent = nullptr);
    ~HomeFeedContentState() override;

    HomeCategoryTabsViewModel *categoryTabs() const { return m_categoryTabs; }
    void setCategoryTabs(HomeCategoryTabsViewModel *tabs);
    HomeOverviewStatsViewModel *overviewStats() const { return m_overviewStats; }
    void setOverviewStats(HomeOverviewStatsViewModel *stats);
    HomeFeedCategoryRequests *categoryRequests() const { return m_categoryRequests; }
    void setCategoryRequests(HomeFeedCategoryRequests *requests);
    bool isDesktop() const { return m_desktop; }
    void setDesktop(bool desktop);
    QString stockCode() const { return m_stockCode; }
    void setStockCode(const QString &stockCode);
    FeedListController *feedListController() const { return m_feedListController; }
    void setFrameScheduler(FrameScheduler scheduler) { m_scheduleAfterFrame = std::move(scheduler); }

    QString selectedMobileCategoryKey() const { return m_selectedMobileCategoryKey; }
    int mobileCategorySelectionRevision() const { return m_mobileCategorySelectionRevision; }
    QString selectedCategoryValue() const;
    QString targetCategoryKey() const;
    int targetCategoryRequestSequence() const;
    bool isRefreshing() const { return m_refreshing > 0; }

    // Follows the tabs: the first tab after a load of a new generation
    // (announced again even when the key stays), the first tab when the
    // chosen key has gone, else the current choice.
    void syncMobileCategoryTabsSelection();
    // A choice made by code; `force` counts it even when the key stays.
    void setSelectedMobileCategoryKey(const QString &key, bool force = false);
    // A chip tapped: the chosen chip again changes nothing.
    Q_INVOKABLE void selectMobileCategoryKey(const QString &key);
    // The mobile section's push-log button: the list is refreshed in place.
    // Hands `stockCode` to each model that holds another code, after the
    // frame; a newer code scheduled meanwhile wins.
    void scheduleStockCodeUpdate(const QString &stockCode);

    // Pull-to-refresh: the overview, the tabs and the feed list side by side;
    // completes when all three have ended.
    QCoro::Task<void> refresh();
    // The same, started from QML; isRefreshing holds until it ends.
    Q_INVOKABLE void startRefresh();

signals:
    void categoryTabsChanged();
    void overviewStatsChanged();
    void categoryRequestsChanged();
    void stockCodeChanged();
    void mobileSelectionChanged();
    void sectionInputsChanged();
    void isRefreshingChanged();
    void refreshFinished();

private:
    void handleCategoryRequestsChanged();

    QPointer<HomeCategoryTabsViewModel> m_categoryTabs;
    QPointer<HomeOverviewStatsViewModel> m_overviewStats;
    QPointer<HomeFeedCategoryRequests> m_categoryRequests;
    QMetaObject::Connection m_tabsConnection;
    QMetaObject::Connection m_requestsConnection;
    bool m_desktop = false;
    QString m_stockCode;
    FeedListController *m_feedListController;
    FrameScheduler m_scheduleAfterFrame;
    QString m_selectedMobileCategoryKey;
    int m_mobileCategorySelectionRevision = 0;
    std::optional<QString> m_pendingStockCode;
    std::optional<int> m_lastCategoryTabsGeneration;
    // The tab the section is asked for, whichever layout asked: a layout
    // change alone asks for nothing.
    QString m_targetKey;
    int m_targetSequence = 0;
    int m_lastRequestSerial = 0;
    int m_refreshing = 0;
};

} // namespace tvr
