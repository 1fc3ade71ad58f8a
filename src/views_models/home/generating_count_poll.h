#pragma once

#include "common/latest_request.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QTimer;

namespace tvr {

class StockContext;
class WorkbenchOutputRepository;

// The deliverables badge: how many outputs of the bound company are being
// generated, polled every 5 s. One request at a time; a refresh asked for
// meanwhile runs once more afterwards. A count asked for another company than
// the one bound when it arrives is dropped.
class GeneratingCountPoll : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(bool showWorkbenchDot READ showWorkbenchDot NOTIFY showWorkbenchDotChanged)
    Q_PROPERTY(int intervalMs READ intervalMs WRITE setIntervalMs NOTIFY intervalMsChanged)

public:
    static constexpr std::chrono::milliseconds kDefaultInterval{5000};

    explicit GeneratingCountPoll(QObject *parent = nullptr);
    ~GeneratingCountPoll() override;

    int count() const { return m_count; }
    bool showWorkbenchDot() const { return m_showWorkbenchDot; }
    int intervalMs() const { return m_intervalMs; }
    void setIntervalMs(int ms);
    bool isRefreshing() const { return m_refreshing; }
    bool isRunning() const { return m_running; }

    // Loads the count at once and then on every tick.
    void start(std::shared_ptr<WorkbenchOutputRepository> repository, StockContext *stockContext);
    // Stops the poll; late replies change nothing.
    void stop();

    Q_INVOKABLE void refresh();
    // The user opened the deliverables tab.
    Q_INVOKABLE void clearWorkbenchDot();
    // Answers were recommended while another tab was shown.
    void markWorkbenchDot();

    // One refresh, for tests.
    QCoro::Task<void> runRefresh();

signals:
    void countChanged();
    void showWorkbenchDotChanged();
    void intervalMsChanged();

private:
    void setCount(int count);
    QString boundStockCode() const;

    std::shared_ptr<WorkbenchOutputRepository> m_repository;
    QPointer<StockContext> m_stockContext;
    QTimer *m_timer = nullptr;
    LatestRequest m_requests{this};
    int m_intervalMs = int(kDefaultInterval.count());
    bool m_running = false;
    bool m_refreshing = false;
    bool m_refreshPending = false;
    int m_count = 0;
    bool m_showWorkbenchDot = false;
};

} // namespace tvr
