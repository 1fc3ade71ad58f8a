#pragma once

#include "common/latest_request.h"
#include "domain/models/feed_overview_data.h"
#include "domain/models/feed_overview_stat.h"
#include "domain/models/feed_urgent_reminder.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

namespace tvr {

class FeedRepository;

// The bound company's urgent reminder (the alert card above the home feed)
// and its overview statistics. No operation throws: a failed load shows as
// no statistics and no reminder until reloadIfFailed() loads them again.
class HomeOverviewStatsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasUrgentReminder READ hasUrgentReminder NOTIFY changed)
    Q_PROPERTY(QString urgentReminderTitle READ urgentReminderTitle NOTIFY changed)
    // The reminder's second line (buildUrgentReminderDetail).
    Q_PROPERTY(QString urgentReminderDetail READ urgentReminderDetail NOTIFY changed)
    Q_PROPERTY(QString stockCode READ stockCode NOTIFY changed)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)

public:
    explicit HomeOverviewStatsViewModel(QObject *parent = nullptr);
    // Stores both; sends nothing.
    HomeOverviewStatsViewModel(std::shared_ptr<FeedRepository> repository, QString stockCode,
                               QObject *parent = nullptr);

    // Gives a model built without a data layer its repository and stock code; sends nothing.
    void bind(std::shared_ptr<FeedRepository> repository, QString stockCode);
    // Late loads change nothing afterwards, and no new load starts.
    void dispose();

    const QList<FeedOverviewStat> &stats() const { return m_stats; }
    const std::optional<FeedUrgentReminder> &urgentReminder() const { return m_urgentReminder; }
    bool hasUrgentReminder() const { return m_urgentReminder.has_value(); }
    QString urgentReminderTitle() const;
    QString urgentReminderDetail() const;
    QString stockCode() const { return m_stockCode; }
    bool isLoading() const { return m_isLoading; }
    bool includesStats() const { return m_includeStats; }

    // Asks for the reminder and the AI entry only, from now on.
    QCoro::Task<void> loadInitial();
    QCoro::Task<void> refresh();
    // Exact comparison: the same code (even padded) sends nothing.
    QCoro::Task<void> updateStockCode(QString stockCode);
    // Loads again when the last load failed; does nothing otherwise.
    QCoro::Task<void> reloadIfFailed();
    bool lastLoadFailed() const { return m_loadFailed; }

signals:
    void changed();

private:
    QCoro::Task<void> load();
    void applyOverview(const FeedOverviewData &data);

    std::shared_ptr<FeedRepository> m_repository;
    QString m_stockCode;
    QList<FeedOverviewStat> m_stats;
    std::optional<FeedUrgentReminder> m_urgentReminder;
    bool m_isLoading = false;
    bool m_loadFailed = false;
    bool m_includeStats = true;
    // Refuses new loads after dispose(); a load under way is dropped by its ticket.
    bool m_disposed = false;
    // One load at a time; a company change or dispose() makes it stale.
    LatestRequest m_loads{this};
};

} // namespace tvr
