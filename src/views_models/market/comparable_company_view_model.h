#pragma once

#include "app/app_services.h"
#include "common/latest_request.h"
#include "domain/models/comparable_company.h"
#include "domain/models/stock_search_item.h"
#include "views_models/market/comparable_company_list_model.h"
#include "views_models/market/stock_item_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace tvr {

class ComparableCompanyRepository;

// The pool of comparable companies of one target company: pages of 50, a
// debounced search for companies to add (waiting for input-method
// compositions to end), add, delete, reset and the chart flag of single
// entries. One add, delete or reset (`isMutating`) or one chart change
// (`chartMutatingId`) runs at a time, and neither while the other does.
// The page owns it: it starts (first page) when the page is complete, and its
// late replies find no owner once the page is gone.
class ComparableCompanyViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    Q_PROPERTY(QString targetCode READ targetCode WRITE setTargetCode NOTIFY targetChanged)
    Q_PROPERTY(QString targetName READ targetName WRITE setTargetName NOTIFY targetChanged)
    Q_PROPERTY(int searchDebounceMs READ searchDebounceMs WRITE setSearchDebounceMs NOTIFY changed)
    Q_PROPERTY(tvr::ComparableCompanyListModel *companies READ companies CONSTANT)
    Q_PROPERTY(tvr::StockItemListModel *searchResults READ searchResults CONSTANT)
    Q_PROPERTY(QString searchText READ searchText NOTIFY searchTextChanged)
    Q_PROPERTY(int maxCount READ maxCount NOTIFY changed)
    Q_PROPERTY(int existCount READ existCount NOTIFY changed)
    Q_PROPERTY(int chartCount READ chartCount NOTIFY changed)
    Q_PROPERTY(QString maxCountText READ maxCountText NOTIFY changed)
    Q_PROPERTY(QString existCountText READ existCountText NOTIFY changed)
    Q_PROPERTY(QString chartCountText READ chartCountText NOTIFY changed)
    Q_PROPERTY(bool isPoolKnown READ isPoolKnown NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString loadMoreText READ loadMoreText NOTIFY changed)
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY changed)
    Q_PROPERTY(bool isMutating READ isMutating NOTIFY changed)
    Q_PROPERTY(bool isChartMutating READ isChartMutating NOTIFY changed)
    Q_PROPERTY(QString chartMutatingId READ chartMutatingId NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(PoolState poolState READ poolState NOTIFY changed)
    Q_PROPERTY(bool resetNeedsConfirmation READ resetNeedsConfirmation NOTIFY changed)

public:
    // Which one view of the pool the page shows.
    enum PoolState { Loading, Error, Empty, Listed };
    Q_ENUM(PoolState)

    static constexpr std::chrono::milliseconds kSearchDebounce{280};
    static constexpr int kPageSize = 50;
    static constexpr int kMaxCharts = 5;
    static inline const QString kUnboundMessage = QStringLiteral("当前账号未绑定公司");
    static inline const QString kLoadFailedMessage = QStringLiteral("可比公司加载失败，请稍后重试");
    static inline const QString kChartLimitMessage = QStringLiteral("最多只能有5个数据项开启图表");

    // How a mutation ended: carried out, refused with a message to show, or
    // not started because another one runs (nothing to show).
    struct Outcome
    {
        enum class Kind { Done, Refused, Skipped };
        Kind kind = Kind::Skipped;
        QString message;

        static Outcome done() { return {Kind::Done, {}}; }
        static Outcome refused(QString message) { return {Kind::Refused, std::move(message)}; }
        static Outcome skipped() { return {}; }
        bool operator==(const Outcome &) const = default;
    };

    // For QML: the repository comes from `services`.
    explicit ComparableCompanyViewModel(QObject *parent = nullptr);
    ComparableCompanyViewModel(std::shared_ptr<ComparableCompanyRepository> repository, QString targetCode,
                               QString targetName, std::chrono::milliseconds searchDebounce = kSearchDebounce,
                               QObject *parent = nullptr);
    ~ComparableCompanyViewModel() override;

    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);
    QString targetCode() const { return m_targetCode; }
    QString targetName() const { return m_targetName; }
    void setTargetCode(const QString &code);
    void setTargetName(const QString &name);
    int searchDebounceMs() const;
    void setSearchDebounceMs(int ms);

    void classBegin() override {}
    void componentComplete() override { start(); }
    // The first page (once); C++ callers may call refresh() instead.
    void start();

    ComparableCompanyListModel *companies() const { return m_companies; }
    StockItemListModel *searchResults() const { return m_searchResults; }
    QString searchText() const { return m_lastSearchText; }
    int maxCount() const { return m_maxCount; }
    int existCount() const { return m_existCount; }
    int chartCount() const;
    QString maxCountText() const;
    // The figures as shown: "--" while the pool is unknown.
    QString existCountText() const;
    QString chartCountText() const;
    // A first page has arrived since the last refresh: until then (loading, or
    // the load failed) nobody knows what the pool holds.
    bool isPoolKnown() const { return m_isPoolKnown; }
    int page() const { return m_page; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasMore() const { return m_hasMore; }
    QString loadMoreText() const;
    bool isSearching() const { return m_isSearching; }
    bool isMutating() const { return m_isMutating; }
    bool isChartMutating() const { return m_chartMutatingId.has_value(); }
    QString chartMutatingId() const { return m_chartMutatingId.value_or(QString()); }
    bool isCompanyChartMutating(const ComparableCompany &company) const
    {
        return m_chartMutatingId && *m_chartMutatingId == company.id;
    }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    // "loading", "error", "empty" or "listed": which of its views the pool shows.
    PoolState poolState() const;
    // Replacing the pool by the default one asks first unless the pool is
    // known to be empty.
    bool resetNeedsConfirmation() const { return !m_isPoolKnown || !m_companies->isEmpty(); }

    // The search field's value changed (text or composition): searches when the
    // text changed or a composition was committed, never while composing.
    Q_INVOKABLE void updateSearchInput(const QString &text, bool composing);
    Q_INVOKABLE void clearSearch() { updateSearchInput(QString(), false); }
    // Starts or clears the debounced search for `text`.
    void search(const QString &text);

    // First page again: pool, results and error cleared.
    QCoro::Task<void> refresh();
    // The next page, when nothing loads and more may exist.
    QCoro::Task<void> loadMore();
    // A new target reloads the pool; the same one does nothing.
    QCoro::Task<void> updateTarget(QString code, QString name);

    QCoro::Task<Outcome> add(StockSearchItem item);
    QCoro::Task<Outcome> deleteCompany(ComparableCompany company);
    QCoro::Task<Outcome> reset();
    QCoro::Task<Outcome> setShowChart(ComparableCompany company, bool show);

    // The page's actions: each runs its operation and shows its toast.
    Q_INVOKABLE void requestRefresh();
    Q_INVOKABLE void requestMore();
    // The search result in `row`.
    Q_INVOKABLE void addSearchResult(int row);
    // After the user confirmed.
    Q_INVOKABLE void deleteCompanyById(const QString &id);
    Q_INVOKABLE void resetPool();
    Q_INVOKABLE void changeChart(const QString &id, bool show);
    // "确定删除 " + name + "（" + code + "）吗？"
    Q_INVOKABLE QString deletePrompt(const QString &id) const;

signals:
    void changed();
    void servicesChanged();
    void targetChanged();
    void searchTextChanged();

private:
    QCoro::Task<void> loadPage(bool reset);
    QCoro::Task<void> runSearch(QString keyword);
    QCoro::Task<void> handleAdd(StockSearchItem item);
    QCoro::Task<void> handleDelete(ComparableCompany company);
    QCoro::Task<void> handleReset();
    QCoro::Task<void> handleChartChanged(ComparableCompany company, bool show);
    std::optional<ComparableCompany> companyById(const QString &id) const;
    // Before the start only kept; afterwards a new target reloads the pool.
    void setTarget(const QString &code, const QString &name);
    bool isBusy() const { return m_isMutating || m_chartMutatingId.has_value(); }
    void setMutating(bool mutating);
    using RepositoryCall = std::function<QCoro::Task<std::optional<QString>>(ComparableCompanyRepository &)>;
    // Awaits the repository call of a mutation already marked busy; `finish`
    // clears the mark. A refusal or a failure (rethrown) ends the mutation
    // here; empty when the call was accepted, the mark still set for the
    // caller's follow-up. Skipped, mark untouched, when the owner went away.
    QCoro::Task<std::optional<Outcome>> awaitMutation(RepositoryCall call, std::function<void()> finish);
    // An add, delete or reset: `isMutating` for its duration.
    QCoro::Task<std::optional<Outcome>> sendMutation(RepositoryCall call);
    // An add or reset: the server places the entries, so once accepted the
    // whole pool again, and only then not mutating.
    QCoro::Task<Outcome> mutateThenReload(RepositoryCall call);

    QPointer<AppServices> m_services;
    std::shared_ptr<ComparableCompanyRepository> m_repository;
    QString m_targetCode;
    QString m_targetName;
    bool m_started = false;
    bool m_isPoolKnown = false;
    ComparableCompanyListModel *m_companies = nullptr;
    StockItemListModel *m_searchResults = nullptr;
    int m_maxCount = 0;
    int m_existCount = 0;
    int m_page = 1;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasMore = true;
    bool m_isSearching = false;
    bool m_isMutating = false;
    std::optional<QString> m_chartMutatingId;
    std::optional<QString> m_errorMessage;
    // The search field as last seen.
    QString m_lastSearchText;
    bool m_wasComposing = false;
    // Only the latest search may change the results.
    LatestRequest m_searches{this};
    QString m_pendingKeyword;
    QTimer *m_searchDebounce = nullptr;
    // Only the latest page load lands.
    LatestRequest m_loads{this};
};

} // namespace tvr
