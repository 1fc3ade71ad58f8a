#pragma once

#include "common/latest_request.h"
#include "domain/models/financial_telegraph_item.h"
#include "views_models/market/financial_telegraph_entry_list_model.h"
#include "views_models/market/financial_telegraph_text.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tvr {

class ActivePoll;
class AppServices;
class FinancialTelegraphRepository;

// The news flash of the bound company, page by page, newest first. One load
// runs at a time; a result for another company or one overtaken by a company change is
// dropped. A failed first load empties the list; a failed refresh or next
// page keeps what is shown and its paging, and `retry` repeats what failed.
// It also drives the panel: the 30-s refresh runs only while `active`
// (a refresh that fell due meanwhile runs on return), and the list pages on
// within 120 px of its end.
// The newest item as the collapsed panel and its hover card show it.
struct FinancialTelegraphNewest
{
    Q_GADGET
    Q_PROPERTY(QString timeText MEMBER timeText)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString hoverTitle MEMBER hoverTitle)
    Q_PROPERTY(QString fullTimeText MEMBER fullTimeText)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString identity MEMBER identity)
    Q_PROPERTY(tvr::FinancialTelegraphItem item MEMBER item)

public:
    QString timeText;
    QString title;
    QString hoverTitle;
    QString fullTimeText;
    QString description;
    QString identity;
    FinancialTelegraphItem item;
};

class FinancialTelegraphViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)
    // The bound company's code; a change reloads (the caller binds it).
    Q_PROPERTY(QString stockCode READ stockCode WRITE updateStockCode NOTIFY changed)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY changed)
    // What the body shows.
    Q_PROPERTY(BodyState bodyState READ bodyState NOTIFY changed)
    // The text of the noCompany, loading and empty states.
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The list's last line: 0 none, 1 progress, 2 the retry line.
    Q_PROPERTY(int footerState READ footerState NOTIFY changed)
    Q_PROPERTY(tvr::FinancialTelegraphEntryListModel *entries READ entries CONSTANT)
    // The newest item, for the collapsed panel.
    Q_PROPERTY(tvr::FinancialTelegraphNewest newest READ newest NOTIFY changed)
    Q_PROPERTY(QString newestTimeText READ newestTimeText NOTIFY changed)
    Q_PROPERTY(QString newestTitle READ newestTitle NOTIFY changed)
    // Changes when the newest item's id, title or summary does.
    Q_PROPERTY(QString newestIdentity READ newestIdentity NOTIFY changed)

public:
    enum class BodyState { NoCompany, Loading, Error, Empty, List };
    Q_ENUM(BodyState)

    static inline const QString kNoCompany = QStringLiteral("选择公司后查看财经电报");
    static inline const QString kLoading = QStringLiteral("正在加载财经电报…");
    static inline const QString kEmpty = QStringLiteral("暂无财经电报");
    static inline const QString kFallbackError = QStringLiteral("财经电报加载失败，请稍后重试");
    static constexpr std::chrono::milliseconds kRefreshInterval{30'000};
    static constexpr double kLoadMoreDistance = 120;

    explicit FinancialTelegraphViewModel(QObject *parent = nullptr);
    FinancialTelegraphViewModel(std::shared_ptr<FinancialTelegraphRepository> repository, QString stockCode,
                                QObject *parent = nullptr);
    ~FinancialTelegraphViewModel() override;

    void setRepository(std::shared_ptr<FinancialTelegraphRepository> repository);
    void setRefreshInterval(std::chrono::milliseconds interval);
    // Monotonic milliseconds for the refresh poll; the local date for day labels.
    void setClock(std::function<qint64()> monotonic);
    void setToday(std::function<QDate()> today);

    AppServices *services() const;
    void setServices(AppServices *services);
    QString stockCode() const { return m_stockCode; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    const QList<FinancialTelegraphItem> &items() const { return m_items; }
    int itemCount() const { return int(m_items.size()); }
    int page() const { return m_page; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    bool hasMore() const { return m_hasMore; }
    QString errorMessage() const { return m_errorMessage.value_or(QString()); }
    bool hasError() const { return m_errorMessage.has_value(); }
    BodyState bodyState() const;
    QString message() const;
    int footerState() const;
    FinancialTelegraphEntryListModel *entries() const { return m_entries; }
    // Blank without items.
    FinancialTelegraphNewest newest() const;
    QString newestTimeText() const { return newest().timeText; }
    QString newestTitle() const { return newest().title; }
    QString newestIdentity() const { return newest().identity; }

    // The first page, replacing the list (also the 30-s refresh).
    QCoro::Task<void> loadInitial();
    QCoro::Task<void> refresh() { return loadInitial(); }
    // The next page, appended.
    QCoro::Task<void> loadMore();
    // Another company: empties, resets the paging and loads its first page.
    QCoro::Task<void> updateStockCodeAsync(QString code);
    void updateStockCode(const QString &code);
    // Results still on their way are dropped; nothing notifies any more.
    void dispose();
    bool isDisposed() const { return m_disposed; }

    // Starts the first load (also done when the QML object completes).
    void start();
    Q_INVOKABLE void requestRefresh();
    Q_INVOKABLE void requestLoadMore();
    // Repeats what failed: the first page or the next one.
    Q_INVOKABLE void retry();
    // The list's distance from its end; within 120 px the next page loads.
    Q_INVOKABLE void handleScroll(double remaining);
    // The refresh poll's work.
    void refreshTick();
    // The hover card's place for an item rectangle in an overlay of that size;
    // an empty map when there is no room.
    Q_INVOKABLE QVariantMap hoverGeometry(const QRectF &itemRect, const QSizeF &overlaySize) const;

    void classBegin() override {}
    void componentComplete() override { start(); }

signals:
    void servicesChanged();
    void activeChanged();
    void changed();

private:
    QCoro::Task<void> fetch(bool reset);
    void notify();
    std::shared_ptr<FinancialTelegraphRepository> repository();

    QPointer<AppServices> m_services;
    std::shared_ptr<FinancialTelegraphRepository> m_repository;
    FinancialTelegraphEntryListModel *m_entries;
    ActivePoll *m_refreshPoll;
    std::function<QDate()> m_today;
    QString m_stockCode;
    QList<FinancialTelegraphItem> m_items;
    int m_page = 1;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    bool m_hasMore = true;
    std::optional<QString> m_errorMessage;
    // Whether the last failure was of the first page (a refresh) or a next one.
    bool m_failedFirstPage = false;
    bool m_disposed = false;
    // Requests never overlap; a company change or dispose() makes the one under way stale.
    LatestRequest m_fetches{this};
    bool m_started = false;
    bool m_active = false;
};

} // namespace tvr

Q_DECLARE_METATYPE(tvr::FinancialTelegraphNewest)
