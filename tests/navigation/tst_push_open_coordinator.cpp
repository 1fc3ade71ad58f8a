/*
 * Checks the queue between a tapped push notification and the page it opens. An envelope is
 * parsed, checked against recent and queued opens, tied to the signed-in user, stored, and
 * executed once start-up, navigation, executor and login are all ready. Logging out empties the
 * queue and the store, and restorePending() brings stored opens back after a restart. Clock,
 * store, user id and log are handed in, so the tests set them directly. The preference-backed
 * store is tried against a temporary file in storeRead().
 */
#include "navigation/push_open_coordinator.h"
#include "support/in_memory_push_pending_store.h"

#include "common/preferences.h"
#include "support/test_main.h"

#include <QCoroTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

// Report opens: each message id a distinct push.
RawPushEnvelope reportOpen(const QString &messageId, int reportId = 42)
{
    // The report id travels as text in the business data, so 42 is sent as "42".
    return RawPushEnvelope{QStringLiteral("jpush"), messageId, {}, {},
                           Json{{"go_detail", "report"}, {"go_index", std::to_string(reportId)}}};
}

QStringList messageIds(const QList<PendingPushOpen> &opens)
{
    QStringList ids;
    for (const PendingPushOpen &open : opens)
        ids << open.envelope.messageId;
    return ids;
}

// Records each action; answers from `results` in turn (true once they run out).
class RecordingExecutor final : public PushActionExecutor
{
public:
    QStringList executed;
    QList<QString> results; // "true", "false" or "throw"

    QCoro::Task<bool> execute(PushAction action) override
    {
        // Recorded before the answer is worked out, so refused and throwing runs show up in the
        // list too.
        executed << action.envelope().messageId;
        const QString result = results.isEmpty() ? QStringLiteral("true") : results.takeFirst();
        // Thrown inside a coroutine, this is kept in the task and rethrown where the coordinator
        // awaits it.
        if (result == QLatin1String("throw"))
            throw std::runtime_error("page factory failed");
        co_return result == QLatin1String("true");
    }
};

// A coordinator over a manual clock, an in-memory store, a log and a user id
// the test sets.
struct CoordinatorFixture
{
    // Time stands still unless advance() is called, which makes the limits of the duplicate window
    // exact.
    QDateTime now = QDateTime(QDate(2026, 3, 7), QTime(9, 0));
    QString userId = QStringLiteral("10001");
    QStringList log;
    // Shared with the coordinator, so a test can fill the store beforehand and look at it
    // afterwards.
    std::shared_ptr<test::InMemoryPushPendingStore> store = std::make_shared<test::InMemoryPushPendingStore>();
    RecordingExecutor executor;
    // Declared last because its callbacks read the members above, and it is then destroyed before
    // them. It receives the store pointer once, here; giving the fixture another store later does
    // not reach it.
    PushOpenCoordinator coordinator{PushOpenCoordinator::Options{
        [this] { return now; }, store, [this] { return userId; }, [this](const QString &line) { log << line; }}};

    // Start-up comes last, so a queue filled beforehand can run only from that call on.
    void openGates()
    {
        coordinator.setExecutor(&executor);
        coordinator.setAuthenticated(true);
        coordinator.setNavigationReady(true);
        coordinator.setStartupReady();
    }

    void handle(const RawPushEnvelope &envelope) { QCoro::waitFor(coordinator.handle(envelope)); }
    void advance(int ms) { now = now.addMSecs(ms); }
};

} // namespace

class TstPushOpenCoordinator : public QObject
{
    Q_OBJECT

private slots:
    void repeatWithinFiveSecondsIsDropped_data()
    {
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("3 s") << 3000 << false;
        // The window includes its end: a repeat after exactly 5000 ms is still dropped.
        QTest::newRow("exactly 5 s") << 5000 << false;
        QTest::newRow("6 s") << 6000 << true;
    }

    void repeatWithinFiveSecondsIsDropped()
    {
        QFETCH(int, gapMs);
        QFETCH(bool, accepted);
        CoordinatorFixture f;
        f.openGates();
        f.handle(reportOpen(QStringLiteral("m1")));
        QCOMPARE(f.executor.executed, QStringList{"m1"});
        f.advance(gapMs);
        f.handle(reportOpen(QStringLiteral("m1")));
        QCOMPARE(f.executor.executed, accepted ? (QStringList{"m1", "m1"}) : QStringList{"m1"});
        // The log line names the duplicate by "message:" and its id, and appears only when the
        // repeat was dropped.
        QCOMPARE(f.log.contains(QStringLiteral("[PushNavigation] ignored duplicate action: message:m1")), !accepted);
    }

    // While the first still waits: a repeat within the window is logged, a later one dropped silently.
    void repeatOfAQueuedOpen()
    {
        CoordinatorFixture f;
        // Login alone lets an open into the queue; the other gates stay shut, so m1 keeps waiting
        // there.
        f.coordinator.setAuthenticated(true);
        f.handle(reportOpen(QStringLiteral("m1")));
        f.advance(1000);
        f.handle(reportOpen(QStringLiteral("m1")));
        QCOMPARE(f.log, QStringList{"[PushNavigation] ignored duplicate action: message:m1"});
        // The clock is now 11 s past the first open and 10 s past the repeat, outside the window
        // either way. What drops the open now is that m1 is still queued.
        f.advance(10'000);
        f.handle(reportOpen(QStringLiteral("m1")));
        QCOMPARE(f.log.size(), 1);
        QCOMPARE(f.coordinator.queuedCount(), 1);
    }

    void invalidPayloadIsLogged()
    {
        CoordinatorFixture f;
        f.openGates();
        // The type is unknown, so the envelope is turned away with the parser's message before it
        // reaches queue or store.
        f.handle(RawPushEnvelope{QStringLiteral("jpush"), QStringLiteral("m1"), {}, {}, Json{{"go_detail", "nope"}}});
        QCOMPARE(f.log, QStringList{"[PushNavigation] ignored invalid payload: 当前版本不支持推送类型：nope"});
        QVERIFY(f.executor.executed.isEmpty());
        QCOMPARE(f.store->writes, 0);
    }

    void sixOpensKeepTheLastFive()
    {
        CoordinatorFixture f;
        f.coordinator.setAuthenticated(true);
        QStringList ids;
        for (int i = 1; i <= 6; ++i) {
            ids << QStringLiteral("m%1").arg(i);
            f.handle(reportOpen(ids.last(), i));
        }
        // The oldest gives way: of m1 to m6, m1 is gone and m2 to m6 remain in order.
        const QStringList lastFive = ids.mid(1);
        QCOMPARE(messageIds(f.coordinator.queued()), lastFive);
        QCOMPARE(messageIds(f.store->stored), lastFive);
        // The owner is the user at the time of opening, saved with the entry so that it can be
        // compared later.
        QCOMPARE(f.store->stored.first().ownerUserId, QStringLiteral("10001"));

        f.openGates();
        // The queue may be worked off through the event loop, so the comparison is retried until
        // it holds.
        QTRY_COMPARE(f.executor.executed, lastFive);
        QVERIFY(f.store->stored.isEmpty());
    }

    void onlyAllGatesOpenExecute_data()
    {
        QTest::addColumn<bool>("startup");
        QTest::addColumn<bool>("navigation");
        QTest::addColumn<bool>("executor");
        QTest::newRow("all open") << true << true << true;
        QTest::newRow("no start-up") << false << true << true;
        QTest::newRow("no navigation") << true << false << true;
        QTest::newRow("no executor") << true << true << false;
    }

    void onlyAllGatesOpenExecute()
    {
        QFETCH(bool, startup);
        QFETCH(bool, navigation);
        QFETCH(bool, executor);
        CoordinatorFixture f;
        // Login is set in each row, so a row shuts exactly one of the other three gates or none.
        f.coordinator.setAuthenticated(true);
        if (startup)
            f.coordinator.setStartupReady();
        f.coordinator.setNavigationReady(navigation);
        if (executor)
            f.coordinator.setExecutor(&f.executor);
        f.handle(reportOpen(QStringLiteral("m1")));
        const bool all = startup && navigation && executor;
        QCOMPARE(f.executor.executed.size(), all ? 1 : 0);
        // An open that cannot run is kept, not lost.
        QCOMPARE(f.coordinator.queuedCount(), all ? 0 : 1);
    }

    void openWithNobodySignedInIsDropped()
    {
        CoordinatorFixture f;
        // userId is already set in the fixture, so it is the missing setAuthenticated(true) that
        // causes the drop.
        f.handle(reportOpen(QStringLiteral("m1")));
        QCOMPARE(f.coordinator.queuedCount(), 0);
        QCOMPARE(f.log, QStringList{"[PushNavigation] ignored open: nobody is signed in"});
    }

    void logoutEmptiesQueueAndStore()
    {
        CoordinatorFixture f;
        f.coordinator.setAuthenticated(true);
        f.handle(reportOpen(QStringLiteral("m1")));
        f.handle(reportOpen(QStringLiteral("m2"), 43));
        QCOMPARE(f.store->stored.size(), 2);
        // Logging out clears the stored copy as well; otherwise a later restore would bring the
        // opens back.
        f.coordinator.setAuthenticated(false);
        QCOMPARE(f.coordinator.queuedCount(), 0);
        QVERIFY(f.store->stored.isEmpty());
        // The next user does not see them.
        f.userId = QStringLiteral("20002");
        f.openGates();
        QCoro::waitFor(f.coordinator.restorePending());
        QVERIFY(f.executor.executed.isEmpty());
    }

    void anotherUsersEntryNeverRuns()
    {
        CoordinatorFixture f;
        // Both entries lie in one store, which is shared by the users of the device; the owner
        // field tells them apart.
        f.store->stored = {PendingPushOpen{reportOpen(QStringLiteral("a1")), QStringLiteral("10001")},
                           PendingPushOpen{reportOpen(QStringLiteral("b1"), 7), QStringLiteral("20002")}};
        f.userId = QStringLiteral("20002");
        f.openGates();
        QCoro::waitFor(f.coordinator.restorePending());
        QCOMPARE(f.executor.executed, QStringList{"b1"});
        // The other user's entry is discarded, not put back for later.
        QVERIFY(f.store->stored.isEmpty());

        // Queued for A; B is the user by the time it could run.
        CoordinatorFixture g;
        g.coordinator.setAuthenticated(true);
        g.handle(reportOpen(QStringLiteral("a2")));
        // The user changes without a logout, so the queue is not cleared and a2 still belongs to
        // 10001. The owner therefore has to be compared again just before running.
        g.userId = QStringLiteral("20002");
        g.openGates();
        QTRY_COMPARE(g.coordinator.queuedCount(), 0);
        QVERIFY(g.executor.executed.isEmpty());
        QVERIFY(g.log.contains(QStringLiteral("[PushNavigation] dropped open of another user: message:a2")));
    }

    void failuresKeepTheHeadThenDropIt()
    {
        CoordinatorFixture f;
        // A refusal and an exception count alike: the three answers are three failures of m1, and
        // m2 then gets the default "true".
        f.executor.results = {"false", "throw", "false"};
        f.coordinator.setAuthenticated(true);
        f.handle(reportOpen(QStringLiteral("m1")));
        f.handle(reportOpen(QStringLiteral("m2"), 43));
        f.openGates();
        // A refusal stops the loop; the head waits for the next drain.
        QTRY_COMPARE(f.executor.executed, QStringList{"m1"});
        // After a failure the head stays in the store too, so a restart at this point would lose
        // nothing.
        QCOMPARE(messageIds(f.store->stored), (QStringList{"m1", "m2"}));
        // The gate is open already; setting it again is what starts the next drain.
        f.coordinator.setNavigationReady(true);
        QTRY_COMPARE(f.executor.executed, (QStringList{"m1", "m1"}));
        QVERIFY(f.log.contains(QStringLiteral("[PushNavigation] execution failed: page factory failed")));
        f.coordinator.setNavigationReady(true);
        // The third failure drops m1 and the loop goes on with m2.
        QTRY_COMPARE(f.executor.executed, (QStringList{"m1", "m1", "m1", "m2"}));
        QVERIFY(f.log.contains(QStringLiteral("[PushNavigation] dropped after 3 failed executions: message:m1")));
        QVERIFY(f.store->stored.isEmpty());
    }

    void storeRead_data()
    {
        QTest::addColumn<QString>("stored"); // the preference's text; "<none>" when absent
        QTest::addColumn<QStringList>("restored");
        QTest::addColumn<bool>("keyAfterRead");

        // arg() fills the lowest-numbered marker left, so the first call sets the message id and
        // the second the report id.
        const QString open = QStringLiteral(
            R"({"source":"jpush","message_id":"%1","title":null,"body":null,"business_data":{"go_detail":"report","go_index":"%2"},"owner_user_id":"10001"})");
        QStringList seven;
        for (int i = 1; i <= 7; ++i)
            seven << open.arg(QStringLiteral("m%1").arg(i)).arg(i);

        QTest::newRow("absent") << "<none>" << QStringList{} << false;
        // An empty text gives no entries but the key stays, unlike the broken JSON in the next
        // row, which the read removes.
        QTest::newRow("empty text") << "" << QStringList{} << true;
        QTest::newRow("not JSON") << "[{" << QStringList{} << false;
        // This is valid JSON but not a list, so it gives no entries and is not removed.
        QTest::newRow("an object") << R"({"a":1})" << QStringList{} << true;
        // Stored lists are cut from the end, keeping m1 to m5, whereas live opens push out the
        // oldest.
        QTest::newRow("seven entries") << "[" + seven.join(',') + "]" << QStringList{"m1", "m2", "m3", "m4", "m5"}
                                       << true;
        // A number, a string and an object without owner or report data are passed over one by
        // one; the good entry after them is still read.
        QTest::newRow("skipped elements")
            << "[1, \"x\", {\"source\":\"s\",\"business_data\":{}}, " + seven.first() + "]" << QStringList{"m1"} << true;
    }

    void storeRead()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, restored);
        QFETCH(bool, keyAfterRead);
        QTemporaryDir dir;
        // Points the preferences at a file in a temporary directory, so each row starts without a
        // key and real settings are not touched.
        Preferences::useFile(dir.filePath(QStringLiteral("prefs.ini")));
        const QString key = SharedPreferencesPushPendingStore::kKey;
        if (stored != QLatin1String("<none>"))
            Preferences::instance().setString(key, stored);

        const QList<PendingPushOpen> read = SharedPreferencesPushPendingStore::readNow();
        // This has to come before writeNow below, which changes the key itself.
        QCOMPARE(Preferences::instance().contains(key), keyAfterRead);

        // Restoring takes the first five back and rewrites the key with them.
        CoordinatorFixture f;
        f.store = std::make_shared<test::InMemoryPushPendingStore>();
        f.store->stored = read;
        // A coordinator of its own is needed because the one in the fixture holds the earlier
        // store. Its gates stay shut, so the restored opens remain in the queue to be compared.
        PushOpenCoordinator coordinator{PushOpenCoordinator::Options{
            [&f] { return f.now; }, f.store, [] { return QStringLiteral("10001"); }, [](const QString &) {}}};
        coordinator.setAuthenticated(true);
        QCoro::waitFor(coordinator.restorePending());
        QCOMPARE(messageIds(coordinator.queued()), restored);
        QCOMPARE(messageIds(f.store->stored), restored);

        SharedPreferencesPushPendingStore::writeNow(coordinator.queued());
        // Writing an empty queue removes the key. In the "an object" row it was still there after
        // the read and is gone now.
        QCOMPARE(Preferences::instance().contains(key), !restored.isEmpty());
        // Reading again what was just written checks both directions of the format against each
        // other.
        QCOMPARE(messageIds(SharedPreferencesPushPendingStore::readNow()), restored);
    }

    // Start-up flushes live opens before it restores: the stored ones must survive that write.
    void liveOpenBeforeRestoreKeepsStoredEntries()
    {
        CoordinatorFixture f;
        f.store->stored = {PendingPushOpen{reportOpen(QStringLiteral("s1"), 1), QStringLiteral("10001")},
                           PendingPushOpen{reportOpen(QStringLiteral("s2"), 2), QStringLiteral("10001")}};
        f.coordinator.setAuthenticated(true);
        f.handle(reportOpen(QStringLiteral("live"), 3));
        // The first live open reads the store before writing to it; a plain write of the queue
        // would have erased s1 and s2.
        QCOMPARE(f.store->reads, 1);
        // In the store the older entries stand in front of the live one.
        QCOMPARE(messageIds(f.store->stored), (QStringList{"s1", "s2", "live"}));

        f.openGates();
        QCoro::waitFor(f.coordinator.restorePending());
        // The order of running differs from the stored order: live is already queued when the
        // gates open, and s1 and s2 join when restorePending() runs.
        QTRY_COMPARE(f.executor.executed, (QStringList{"live", "s1", "s2"}));
        QVERIFY(f.store->stored.isEmpty());
        // Restoring uses what the first read brought in and does not read again.
        QCOMPARE(f.store->reads, 1);
    }

    // A stored open restored at start-up and the same notification opened live just after.
    void restoredOpenCountsForTheDuplicateWindow()
    {
        CoordinatorFixture f;
        f.store->stored = {PendingPushOpen{reportOpen(QStringLiteral("m1")), QStringLiteral("10001")}};
        f.coordinator.setAuthenticated(true);
        // Restoring notes the open at the current time, as if it had just arrived.
        QCoro::waitFor(f.coordinator.restorePending());
        // Two seconds lie within the five-second window, so the repeat is logged as a duplicate
        // and the queue keeps its single entry.
        f.advance(2000);
        f.handle(reportOpen(QStringLiteral("m1")));
        QCOMPARE(f.coordinator.queuedCount(), 1);
        QCOMPARE(f.log, QStringList{"[PushNavigation] ignored duplicate action: message:m1"});
    }
};

TVR_TEST_GUILESS_MAIN(TstPushOpenCoordinator)
#include "tst_push_open_coordinator.moc"
