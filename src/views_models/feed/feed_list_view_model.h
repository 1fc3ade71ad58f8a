#pragma once

#include "common/latest_request.h"
#include "domain/models/feed_filter_tab.h"
#include "domain/models/feed_item.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace tvr {

class FeedRepository;

// The home feed list of one company: its filter tabs, the selected tab, that
// tab's cards and the loading and error state. Every load carries the company
// generation it was started for (and a first-page fetch its sequence), so a
// late reply for another company, an overtaken tab or a disposed list changes
// nothing. Nothing is thrown to callers: every failure ends as a message.
class FeedListViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(bool isLoadingTabs READ isLoadingTabs NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    // Empty text: no error.
    Q_PROPERTY(QString tabsErrorMessage READ tabsErrorMessage NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    // Empty texts while no tab is selected.
    Q_PROPERTY(QString selectedTabKey READ selectedTabKey NOTIFY changed)
    Q_PROPERTY(QString selectedTabRequestValue READ selectedTabRequestValue NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(int tabCount READ tabCount NOTIFY changed)

public:
    static inline const QString kMissingCompany = QStringLiteral("缺少公司信息");
    static inline const QString kLoadFailed = QStringLiteral("信息流加载失败，请稍后重试");
    static inline const QString kAllMaterials = QStringLiteral("all");

    // The material queries the special cards last asked for.
    struct WorkbenchMaterialQuery
    {
        QString valueType = kAllMaterials;
        int valuePage = 1;
        QString investorType = kAllMaterials;
        int investorPage = 1;

        bool operator==(const WorkbenchMaterialQuery &) const = default;
    };

    // A special card's request; a missing value keeps the current one.
    struct WorkbenchMaterialQueryUpdate
    {
        std::optional<QString> valueType;
        std::optional<int> valuePage;
        std::optional<QString> investorType;
        std::optional<int> investorPage;
    };

    FeedListViewModel(std::shared_ptr<FeedRepository> repository, QString stockCode, QObject *parent = nullptr);
    ~FeedListViewModel() override;

    // Copies: views never hold the view model's own lists.
    QList<FeedItem> items() const { return m_items; }
    QList<FeedFilterTab> tabs() const { return m_tabs; }
    std::optional<FeedFilterTab> selectedTab() const { return m_selectedTab; }
    std::optional<QString> pendingTargetTab() const { return m_pendingTargetTab; }
    WorkbenchMaterialQuery workbenchMaterialQuery() const { return m_materialQuery; }

    QString stockCode() const { return m_stockCode; }
    bool isLoadingTabs() const { return m_isLoadingTabs; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasMore() const { return m_hasMore; }
    qint64 totalCount() const { return m_totalCount; }
    QString tabsErrorMessage() const { return m_tabsErrorMessage.value_or(QString()); }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasTabsError() const { return m_tabsErrorMessage.has_value(); }
    bool hasError() const { return m_errorMessage.has_value(); }
    QString selectedTabKey() const { return m_selectedTab ? m_selectedTab->key : QString(); }
    QString selectedTabRequestValue() const { return m_selectedTab ? m_selectedTab->requestValue : QString(); }
    int itemCount() const { return int(m_items.size()); }
    int tabCount() const { return int(m_tabs.size()); }
    bool isDisposed() const { return m_isDisposed; }

    // Tabs, then the first page of the selected tab, for the current company.
    QCoro::Task<void> loadInitial();
    // Reloads tabs and first page; while a load runs, one reload follows it
    // however often this is asked.
    QCoro::Task<void> refresh();
    // Reloads the first page of `tab` (the selected tab when blank) without
    // reloading the tabs or changing the selection.
    QCoro::Task<void> refreshCurrentTab(QString tab);
    QCoro::Task<void> loadMore();
    QCoro::Task<void> selectTab(FeedFilterTab tab, bool force = false);
    // Selects the tab whose label, key or request value matches, now or once
    // the tabs arrive.
    QCoro::Task<void> selectTabByTarget(QString target);
    QCoro::Task<void> updateStockCode(QString stockCode);
    // Remembers a special card's material query and reloads the current tab,
    // unless that query's reload is already on its way.
    QCoro::Task<void> updateWorkbenchMaterialQuery(WorkbenchMaterialQueryUpdate update);
    // Every later reply and operation does nothing; listeners are dropped.
    Q_INVOKABLE void dispose();

    // For QML: the operations above, started and not awaited.
    Q_INVOKABLE void requestRefresh();
    Q_INVOKABLE void requestLoadMore();
    Q_INVOKABLE void requestRefreshCurrentTab(const QString &tab);
    Q_INVOKABLE void selectTabByKey(const QString &key);
    Q_INVOKABLE void requestSelectTabByTarget(const QString &target);

signals:
    void changed();

private:
    enum class PageKind { First, Next };

    QCoro::Task<void> loadTabsAndFirstPage();
    QCoro::Task<void> fetch(PageKind kind, std::optional<QString> tabOverride);
    QCoro::Task<void> drainPendingRefresh();
    void selectPendingOrDefaultTab();
    std::optional<FeedFilterTab> tabForTarget(const QString &target) const;
    QString requestValueForOverride(const std::optional<QString> &tabOverride) const;
    bool isAnyLoadRunning() const;
    bool isPageFetchRunning() const;
    void clearPageMarks();

    std::shared_ptr<FeedRepository> m_repository;
    QString m_stockCode;
    // Every load of the company shown; a company change or dispose() makes them stale.
    LatestRequest m_companyLoads{this};
    // The latest first page (and the next pages that follow it).
    LatestRequest m_firstPages{this};
    bool m_isDisposed = false;
    QList<FeedItem> m_items;
    QList<FeedFilterTab> m_tabs;
    std::optional<FeedFilterTab> m_selectedTab;
    std::optional<QString> m_pendingTargetTab;
    qint64 m_totalCount = 0;
    bool m_isLoadingTabs = false;
    bool m_isLoading = false;
    // The tab (request value) of the first page on its way.
    QString m_loadingTab;
    bool m_isLoadingMore = false;
    bool m_hasPendingRefresh = false;
    bool m_hasMore = true;
    WorkbenchMaterialQuery m_materialQuery;
    std::optional<QString> m_tabsErrorMessage;
    std::optional<QString> m_errorMessage;
};

} // namespace tvr
