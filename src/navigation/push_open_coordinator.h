#pragma once

#include "data/repositories/push_pending_store.h"
#include "domain/models/push_actions.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>

namespace tvr {

// Carries out queued push opens; installed by the application shell.
class PushActionExecutor
{
public:
    virtual ~PushActionExecutor() = default;
    // True when the action was carried out; false (or an error) keeps it at the head of the queue.
    virtual QCoro::Task<bool> execute(PushAction action) = 0;
};

// The single queue of push opens with its readiness gates: the queue runs only
// once start-up is ready, a user is authenticated, navigation is ready and an
// executor is installed. Each entry belongs to the user it arrived for; the end
// of a session empties the queue and its stored copy.
class PushOpenCoordinator final : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    using UserIdSource = std::function<QString()>;
    using LogSink = std::function<void(const QString &)>;

    struct Options
    {
        Clock clock;                             // the wall clock when empty
        std::shared_ptr<PushPendingStore> store; // the preferences store when empty
        UserIdSource currentUserId;              // the signed-in user's alias id when empty
        LogSink log;                             // the debug console when empty
    };

    static constexpr int kMaxQueued = 5;
    static constexpr int kMaxRestored = 5;
    static constexpr int kMaxFailures = 3;
    static constexpr std::chrono::milliseconds kDuplicateWindow{5000};

    explicit PushOpenCoordinator(QObject *parent = nullptr);
    explicit PushOpenCoordinator(Options options, QObject *parent = nullptr);

    void setAuthenticated(bool authenticated);
    void setNavigationReady(bool ready);
    void setStartupReady();
    void setExecutor(PushActionExecutor *executor);

    // Once per process, after start-up readiness: takes the stored opens back.
    QCoro::Task<void> restorePending();
    // A live notification open.
    QCoro::Task<void> handle(RawPushEnvelope envelope);
    // The session ended: the queue and its stored copy are emptied.
    void dropQueued();

    bool isAuthenticated() const { return m_authenticated; }
    bool isNavigationReady() const { return m_navigationReady; }
    bool isStartupReady() const { return m_startupReady; }
    PushActionExecutor *executor() const { return m_executor; }
    int queuedCount() const { return int(m_queue.size()); }
    QList<PendingPushOpen> queued() const;

signals:
    void gatesChanged();

private:
    struct Entry
    {
        quint64 serial = 0;
        PendingPushOpen open;
        PushAction action;
        int failures = 0;
    };

    bool canRun() const;
    QString currentUserId() const;
    void log(const QString &line) const;
    bool enqueue(const RawPushEnvelope &envelope, const QString &owner, bool checkRecent);
    qsizetype indexOfSerial(quint64 serial) const;
    QCoro::Task<void> ensureStoreRead();
    QCoro::Task<void> persist();
    QCoro::Task<void> drain();
    void startDrain();

    Options m_options;
    QList<Entry> m_queue;
    QHash<QString, QDateTime> m_recentKeys;
    // Stored opens not restored yet: kept in every write before the restore,
    // so a live open cannot erase them.
    QList<PendingPushOpen> m_unrestored;
    bool m_storeRead = false;
    bool m_restored = false;
    quint64 m_nextSerial = 0;
    bool m_startupReady = false;
    bool m_authenticated = false;
    bool m_navigationReady = false;
    bool m_draining = false;
    PushActionExecutor *m_executor = nullptr;
};

} // namespace tvr
