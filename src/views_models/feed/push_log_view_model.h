#pragma once

#include "common/latest_request.h"
#include "domain/models/feed_item.h"
#include "views_models/feed/feed_item_card_data.h"
#include "common/item_list_model.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace tvr {

class FeedActionsInFlight;
class FeedRepository;

// Where a feed card list comes from.
enum class FeedCardListSource { PushLogs, Strategy, FactorDashboard };

// One loaded card: the item the taps need and what its delegate draws,
// computed once when the page arrives.
struct FeedCardRow
{
    FeedItem item;
    FeedItemCardData card;
    bool operator==(const FeedCardRow &) const = default;
};

class FeedCardListModel : public ItemListModel<FeedCardRow>
{
    Q_OBJECT

public:
    enum Role { CardRole = Qt::UserRole + 1, FeedItemIdRole };
    using ItemListModel::ItemListModel;
    QHash<int, QByteArray> roleNames() const override;

    // The dispatches still running: their buttons show busy.
    void setActionsInFlight(FeedActionsInFlight *inFlight);
    bool isActionBusy(const FeedItem &item, const FeedItemAction &action) const;

protected:
    QVariant itemData(const FeedCardRow &row, int role) const override;

private:
    void refreshBusyButtons(const QString &feedItemId);

    QPointer<FeedActionsInFlight> m_inFlight;
};

// The cards of one list for the bound company, page by page. Every change of
// company, keyword or date range raises the revision; a load that finishes
// under an older revision or company (or after dispose) changes nothing, not
// even the loading flags, since the newer load owns them.
class PushLogViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(tvr::FeedCardListModel *cards READ cards CONSTANT)
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(QString keyword READ keyword NOTIFY changed)
    Q_PROPERTY(QString startDate READ startDate NOTIFY changed)
    Q_PROPERTY(QString endDate READ endDate NOTIFY changed)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)

public:
    using Clock = std::function<QDateTime()>;

    static inline const QString kMissingCompany = QStringLiteral("缺少公司信息");
    static inline const QString kPushLogsFallback = QStringLiteral("推送日志加载失败，请稍后重试");
    static inline const QString kResearchFallback = QStringLiteral("投研列表加载失败，请稍后重试");

    PushLogViewModel(std::shared_ptr<FeedRepository> repository, FeedCardListSource source, QString stockCode,
                     QObject *parent = nullptr);
    ~PushLogViewModel() override;

    // How the cards' times read ("today", "this year").
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Each completes when the load it starts has finished; none throws.
    QCoro::Task<void> loadInitial();
    QCoro::Task<void> refresh();
    QCoro::Task<void> loadMore();
    QCoro::Task<void> updateStockCode(QString code);
    QCoro::Task<void> updateKeyword(QString keyword);
    QCoro::Task<void> updateDateRange(QString startDate = {}, QString endDate = {});
    void dispose();

    FeedCardListSource source() const { return m_source; }
    QList<FeedItem> items() const;
    FeedCardListModel *cards() const { return m_cards; }
    QString stockCode() const { return m_stockCode; }
    QString keyword() const { return m_keyword; }
    QString startDate() const { return m_startDate; }
    QString endDate() const { return m_endDate; }
    int page() const { return m_page; }
    bool hasMore() const { return m_hasMore; }
    bool isLoading() const { return m_isLoading; }
    bool isLoadingMore() const { return m_isLoadingMore; }
    QString errorMessage() const { return m_errorMessage; }
    bool hasError() const { return m_hasError; }
    bool isDisposed() const { return m_disposed; }

    static QString emptyText(FeedCardListSource source);
    static QString sourceName(FeedCardListSource source);

signals:
    void changed();

private:
    QCoro::Task<void> fetch(bool reset);
    QList<FeedCardRow> rowsFor(const QList<FeedItem> &items) const;
    void setError(const QString &message);

    std::shared_ptr<FeedRepository> m_repository;
    FeedCardListSource m_source;
    Clock m_clock;
    FeedCardListModel *m_cards;
    QString m_stockCode;
    QString m_keyword;
    QString m_startDate;
    QString m_endDate;
    int m_page = 1;
    bool m_hasMore = true;
    bool m_isLoading = false;
    bool m_isLoadingMore = false;
    QString m_errorMessage;
    bool m_hasError = false;
    // Refuses new loads after dispose(); a load under way is dropped by its ticket.
    bool m_disposed = false;
    // One load at a time; a new company, keyword or date range makes it stale.
    LatestRequest m_fetches{this};
};

} // namespace tvr
