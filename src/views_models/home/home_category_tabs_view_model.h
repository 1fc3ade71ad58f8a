#pragma once

#include "common/latest_request.h"
#include "domain/models/feed_filter_tab.h"
#include "views_models/home/feed_category_list_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

class FeedRepository;

// The feed category tabs of the bound company, from which the desktop view
// selector and the mobile category chips are drawn. `generation` changes with
// the stock code, so a selector can tell a fresh set of tabs (move to the
// first tab) from a reload of the same company (keep its choice).
// No operation throws: a failed load shows as an empty tab list until
// reloadIfFailed() (the network back, the feed's "重试") loads it again.
class HomeCategoryTabsViewModel : public QObject
{
    Q_OBJECT
    // The tabs as a list model, for the selectors to draw.
    Q_PROPERTY(tvr::FeedCategoryListModel *tabModel READ tabModel CONSTANT)
    Q_PROPERTY(int generation READ generation NOTIFY changed)
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY changed)

public:
    explicit HomeCategoryTabsViewModel(QObject *parent = nullptr);
    // Stores both; sends nothing.
    HomeCategoryTabsViewModel(std::shared_ptr<FeedRepository> repository, QString stockCode,
                              QObject *parent = nullptr);

    // Gives a model built without a data layer its repository and stock code
    // (the home screen, when it starts); sends nothing.
    void bind(std::shared_ptr<FeedRepository> repository, QString stockCode);
    // Late loads change nothing afterwards, and no new load starts.
    void dispose();

    const QList<FeedFilterTab> &tabs() const { return m_tabs; }
    FeedCategoryListModel *tabModel() const { return m_tabModel; }
    int generation() const { return m_generation; }
    QString stockCode() const { return m_stockCode; }
    bool isLoading() const { return m_isLoading; }
    bool hasLoaded() const { return m_hasLoaded; }

    // The first tab's key once per finished load of a generation the caller
    // has not seen (none is unseen by every generation); else nothing.
    std::optional<QString> defaultTabKeyAfterLoad(std::optional<int> lastSeenGeneration) const;
    // The first tab with this key, if any.
    std::optional<FeedFilterTab> tabForKey(const QString &key) const;

    QCoro::Task<void> loadInitial();
    // Exact comparison: the same code (even padded) sends nothing.
    QCoro::Task<void> updateStockCode(QString stockCode);
    // Loads again when the last load failed; does nothing otherwise.
    QCoro::Task<void> reloadIfFailed();
    bool lastLoadFailed() const { return m_loadFailed; }

    // Trimmed tabs without blanks; the first tab of a key wins.
    static QList<FeedFilterTab> normalizeTabs(const QList<FeedFilterTab> &tabs);

signals:
    void changed();

private:
    QCoro::Task<void> load();
    void setTabs(QList<FeedFilterTab> tabs);

    std::shared_ptr<FeedRepository> m_repository;
    QString m_stockCode;
    // Counts company changes: callers compare it to tell a fresh set of tabs.
    int m_generation = 0;
    QList<FeedFilterTab> m_tabs;
    bool m_isLoading = false;
    bool m_hasLoaded = false;
    bool m_loadFailed = false;
    // Refuses new loads after dispose(); a load under way is dropped by its ticket.
    bool m_disposed = false;
    // One load at a time; a company change or dispose() makes it stale.
    LatestRequest m_loads{this};
    FeedCategoryListModel *m_tabModel;
};

} // namespace tvr
