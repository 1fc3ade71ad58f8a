/*
 * Queues opened push messages and executes them one at a time once startup, login, navigation and
 * an executor are all in place. An open is parsed and queued by enqueue, written to the store by
 * persist, and executed by drain, which removes it when it succeeds. Each gate setter starts drain
 * again, so entries that arrived too early run when the last gate opens. Entries left in the store
 * by an earlier run join the queue through restorePending. The coroutines check that the object
 * still exists after a wait before they touch its members.
 */
#include "navigation/push_open_coordinator.h"

#include "common/auth_manager.h"
#include "common/jpush_service.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "domain/use_cases/push_payload_parser.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace tvr {

PushOpenCoordinator::PushOpenCoordinator(QObject *parent)
    : PushOpenCoordinator(Options{}, parent)
{
}

PushOpenCoordinator::PushOpenCoordinator(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    // Options left empty get working defaults here, so the other methods call clock, store and
    // currentUserId without checking them.
    if (!m_options.clock)
        m_options.clock = [] { return QDateTime::currentDateTime(); };
    if (!m_options.store)
        m_options.store = std::make_shared<SharedPreferencesPushPendingStore>();
    if (!m_options.currentUserId)
        m_options.currentUserId = [] { return JPushService::userIdFromProfile(AuthManager::userProfile()); };
}

void PushOpenCoordinator::log(const QString &line) const
{
    if (m_options.log)
        m_options.log(line);
    else
        qDebug().noquote() << line;
}

QString PushOpenCoordinator::currentUserId() const
{
    return m_options.currentUserId();
}

void PushOpenCoordinator::setAuthenticated(bool authenticated)
{
    m_authenticated = authenticated;
    // Emptied before the gates are announced, so listeners already see a queue without the ended
    // session's entries.
    if (!authenticated)
        dropQueued();
    emit gatesChanged();
    startDrain();
}

void PushOpenCoordinator::setNavigationReady(bool ready)
{
    m_navigationReady = ready;
    emit gatesChanged();
    startDrain();
}

void PushOpenCoordinator::setStartupReady()
{
    m_startupReady = true;
    emit gatesChanged();
    startDrain();
}

void PushOpenCoordinator::setExecutor(PushActionExecutor *executor)
{
    m_executor = executor;
    emit gatesChanged();
    startDrain();
}

void PushOpenCoordinator::dropQueued()
{
    // Whatever waited belonged to the session that ended; the store is
    // emptied without reading it first, as nothing in it may survive.
    const bool hadEntries = !m_queue.isEmpty() || !m_unrestored.isEmpty();
    m_queue.clear();
    m_unrestored.clear();
    // Counts as read although nothing was loaded, so a later ensureStoreRead does not load entries
    // of the ended session.
    m_storeRead = true;
    if (hadEntries)
        log(QStringLiteral("[PushNavigation] queued opens dropped at the end of the session"));
    launchTask(m_options.store->write({}), QStringLiteral("clear pending push opens"));
}

QList<PendingPushOpen> PushOpenCoordinator::queued() const
{
    QList<PendingPushOpen> opens;
    for (const Entry &entry : m_queue)
        opens << entry.open;
    return opens;
}

bool PushOpenCoordinator::canRun() const
{
    return m_startupReady && m_authenticated && m_navigationReady && m_executor;
}

// Positions shift while drain waits for an execution, so it finds its entry again by serial; -1
// means the entry has left the queue.
qsizetype PushOpenCoordinator::indexOfSerial(quint64 serial) const
{
    for (qsizetype i = 0; i < m_queue.size(); ++i) {
        if (m_queue.at(i).serial == serial)
            return i;
    }
    return -1;
}

bool PushOpenCoordinator::enqueue(const RawPushEnvelope &envelope, const QString &owner, bool checkRecent)
{
    PushParseResult parsed = PushPayloadParser::shared().parse(envelope);
    if (!parsed.action) {
        log(QStringLiteral("[PushNavigation] ignored invalid payload: ") + parsed.error);
        return false;
    }
    const QDateTime now = m_options.clock();
    const qint64 window = kDuplicateWindow.count();
    // Expired keys are removed before the lookup, so any key still present is recent; one exactly
    // as old as the window still counts.
    for (auto it = m_recentKeys.begin(); it != m_recentKeys.end();) {
        if (it.value().msecsTo(now) > window)
            it = m_recentKeys.erase(it);
        else
            ++it;
    }
    const QString key = parsed.action->deduplicationKey();
    // Restored entries skip this check but not the next one, so the same action is never queued
    // twice at once.
    if (checkRecent && m_recentKeys.contains(key)) {
        log(QStringLiteral("[PushNavigation] ignored duplicate action: ") + key);
        return false;
    }
    for (const Entry &entry : m_queue) {
        if (entry.action.deduplicationKey() == key)
            return false;
    }
    m_recentKeys.insert(key, now);
    m_queue.append(Entry{++m_nextSerial, PendingPushOpen{envelope, owner}, std::move(*parsed.action), 0});
    // The oldest entries give way when the queue is full, and that can include the one drain is
    // executing.
    while (m_queue.size() > kMaxQueued)
        m_queue.removeFirst();
    return true;
}

QCoro::Task<void> PushOpenCoordinator::ensureStoreRead()
{
    if (m_storeRead)
        co_return;
    // Set before the wait, so a second call in the meantime does not start another read.
    m_storeRead = true;
    QCoro::Task<QList<PendingPushOpen>> reading = m_options.store->read();
    QList<PendingPushOpen> stored = co_await std::move(reading);
    m_unrestored = std::move(stored);
}

QCoro::Task<void> PushOpenCoordinator::persist()
{
    const auto self = LatestRequest::ownerGuard(this);
    co_await ensureStoreRead();
    if (!self)
        co_return;
    // Stored entries not yet restored are written back ahead of the queue; otherwise an open
    // handled before restorePending would overwrite them.
    QList<PendingPushOpen> entries = m_unrestored;
    entries << queued();
    co_await m_options.store->write(std::move(entries));
}

QCoro::Task<void> PushOpenCoordinator::handle(RawPushEnvelope envelope)
{
    if (!m_authenticated) {
        log(QStringLiteral("[PushNavigation] ignored open: nobody is signed in"));
        co_return;
    }
    // The user signed in at this moment becomes the owner, which drain compares again before it
    // executes.
    if (!enqueue(envelope, currentUserId(), true))
        co_return;
    const auto self = LatestRequest::ownerGuard(this);
    co_await persist();
    if (!self)
        co_return;
    co_await drain();
}

QCoro::Task<void> PushOpenCoordinator::restorePending()
{
    const auto self = LatestRequest::ownerGuard(this);
    // Restoring happens once; later calls only drain.
    if (!m_restored) {
        m_restored = true;
        co_await ensureStoreRead();
        if (!self)
            co_return;
        // Taken out of m_unrestored, so the persist below does not write them a second time beside
        // the queue.
        const QList<PendingPushOpen> stored = std::exchange(m_unrestored, {});
        const QString user = m_authenticated ? currentUserId() : QString();
        // Only the first kMaxRestored entries are looked at; the rest vanish from the store with
        // the persist below.
        for (const PendingPushOpen &open : stored.mid(0, kMaxRestored)) {
            if (!m_authenticated || open.ownerUserId != user) {
                log(QStringLiteral("[PushNavigation] dropped stored open of another user"));
                continue;
            }
            enqueue(open.envelope, open.ownerUserId, false);
        }
        co_await persist();
        if (!self)
            co_return;
    }
    co_await drain();
}

void PushOpenCoordinator::startDrain()
{
    launchTask(drain(), QStringLiteral("push open drain"));
}

QCoro::Task<void> PushOpenCoordinator::drain()
{
    // One loop runs at a time. A call made meanwhile can return at once, because the running loop
    // checks the gates and the queue again on each round.
    if (m_draining || !canRun())
        co_return;
    m_draining = true;
    const auto self = LatestRequest::ownerGuard(this);
    try {
        while (self && canRun() && !m_queue.isEmpty()) {
            // A copy, as the queue may change while the action executes.
            const Entry head = m_queue.first();
            const QString key = head.action.deduplicationKey();
            if (head.open.ownerUserId != currentUserId()) {
                log(QStringLiteral("[PushNavigation] dropped open of another user: ") + key);
                m_queue.removeFirst();
                co_await persist();
                continue;
            }
            bool done = false;
            try {
                QCoro::Task<bool> executing = m_executor->execute(head.action);
                // An exception leaves done false, so it counts as a failure just like a result of
                // false.
                done = co_await std::move(executing);
            } catch (const std::exception &e) {
                if (self)
                    log(QStringLiteral("[PushNavigation] execution failed: ") + QString::fromUtf8(e.what()));
            } catch (...) {
                if (self)
                    log(QStringLiteral("[PushNavigation] execution failed: unknown error"));
            }
            if (!self)
                co_return;
            // The entry may have been pushed out or dropped meanwhile.
            const qsizetype index = indexOfSerial(head.serial);
            // A finished action is persisted even if its entry has already left the queue.
            if (done) {
                if (index >= 0)
                    m_queue.removeAt(index);
                co_await persist();
                continue;
            }
            if (index < 0)
                continue;
            // Failures are counted per entry and not stored, so a restored entry starts again at
            // 0. With a limit of 3, the first two failures leave it at the head and the third
            // removes it.
            if (++m_queue[index].failures >= kMaxFailures) {
                log(QStringLiteral("[PushNavigation] dropped after 3 failed executions: ") + key);
                m_queue.removeAt(index);
                co_await persist();
                continue;
            }
            // Stops instead of retrying at once; the entry and those behind it wait for the next
            // gate change, handled open or restorePending call.
            break;
        }
    } catch (...) {
        // Cleared before the exception goes on, since a flag left set would make each later drain
        // return at once.
        if (self)
            m_draining = false;
        throw;
    }
    if (self)
        m_draining = false;
}

} // namespace tvr
