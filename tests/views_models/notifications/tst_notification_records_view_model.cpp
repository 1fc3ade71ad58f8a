/*
 * Checks notification records on their way from raw maps to the texts and states a page shows. The
 * lower tests cover reading a map, the level role, the repository's filter and order, and the
 * service's delay. The upper ones run the view model on FixedRepository, which hands out fixed
 * maps or a failure but still uses the real recordsFrom(). A test loads first and then looks at
 * day texts, read marks or the body state. Day texts are compared with a given date, so they hold
 * on whatever day the tests run.
 */
#include "data/repositories/notification_records_repository.h"
#include "data/services/notification_records_service.h"
#include "domain/models/notification_record.h"
#include "support/test_main.h"
#include "views_models/notifications/notification_records_view_model.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// A repository whose replies are the test's: fixed maps, or a failure.
class FixedRepository : public NotificationRecordsRepository
{
public:
    // The base class takes a service, but the override below never asks it for anything.
    FixedRepository()
        : NotificationRecordsRepository(std::make_shared<NotificationRecordsService>(std::chrono::milliseconds{0}))
    {
    }

    // The co_return makes this a coroutine, so the exception is kept in the task and surfaces
    // where the view model awaits it, not at the call. That is how a real failed load arrives too.
    QCoro::Task<QList<NotificationRecord>> fetchRecords() override
    {
        ++calls;
        if (fail)
            throw std::runtime_error("down");
        // Goes through the real filter and sort, so test maps are treated like those of the
        // service.
        co_return recordsFrom(maps);
    }

    // The built-in samples are five records, of which notify-01 and notify-02 are unread. Several
    // tests count on this.
    Json maps = NotificationRecordsService::builtInRecords();
    // May be changed between two loads, since the test and the view model share the same
    // repository object.
    bool fail = false;
    int calls = 0;
};

// Text without a zone is read as local time, the same basis as the dates it is compared with.
QDateTime isoTime(const char *iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

QStringList idsOf(const QList<NotificationRecord> &records)
{
    QStringList ids;
    for (const NotificationRecord &record : records)
        ids << record.id;
    return ids;
}

// Reads the texts through the model role, as a view would, so the role is tested along with the
// format.
QStringList timeTextsOf(const NotificationRecordListModel *model)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->data(model->index(row), NotificationRecordListModel::TimeTextRole).toString();
    return texts;
}

} // namespace

class TstNotificationRecordsViewModel : public QObject
{
    Q_OBJECT

private slots:
    void readsMaps_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("unread");
        QTest::addColumn<QStringList>("tags");
        QTest::addColumn<QString>("title");
        // A tag that is not text is turned into text, so 2 becomes "2".
        QTest::newRow("known level") << R"({"id":"a","level":"success","isUnread":true,"tags":["x",2]})"
                                     << "success" << true << QStringList{"x", "2"} << "";
        QTest::newRow("unknown level is normal") << R"({"id":"a","level":"warning"})" << "normal" << false
                                                 << QStringList() << "";
        // The text "true" is not the JSON value true and leaves the record read. A tags value that
        // is no list gives no tags instead of a single one.
        QTest::newRow("only true is unread") << R"({"id":"a","isUnread":"true","tags":"x"})" << "normal" << false
                                             << QStringList() << "";
        QTest::newRow("texts untrimmed, numbers as text") << R"({"id":7,"title":" 标题 "})" << "normal" << false
                                                          << QStringList() << " 标题 ";
    }
    void readsMaps()
    {
        QFETCH(QString, map);
        const NotificationRecord record = NotificationRecord::fromMap(Json::parse(map.toStdString()));
        // The level is compared by its name, which also checks the way back from the enum to the
        // key.
        QTEST(notificationRecordLevelName(record.level), "level");
        QTEST(record.isUnread, "unread");
        QTEST(record.tags, "tags");
        QTEST(record.title, "title");
    }

    // The level a card is styled by, from the record's level key.
    void levelRole_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<NotificationRecordListModel::Level>("level");
        QTest::newRow("urgent") << "urgent" << NotificationRecordListModel::UrgentLevel;
        QTest::newRow("high") << "high" << NotificationRecordListModel::HighLevel;
        QTest::newRow("normal") << "normal" << NotificationRecordListModel::NormalLevel;
        QTest::newRow("success") << "success" << NotificationRecordListModel::SuccessLevel;
        // An unknown key falls back to normal, so a level added by the server later still gets a
        // style.
        QTest::newRow("unknown key") << "warning" << NotificationRecordListModel::NormalLevel;
    }
    void levelRole()
    {
        QFETCH(QString, key);
        QFETCH(NotificationRecordListModel::Level, level);
        Json map = Json::object();
        map["id"] = "a";
        map["level"] = key.toStdString();
        NotificationRecordListModel model;
        // Takes the whole way from key to record to role, so the record's level and the model's
        // enum cannot drift apart unnoticed.
        model.resetItems({NotificationRecord::fromMap(map)});
        QCOMPARE(model.data(model.index(0), NotificationRecordListModel::LevelRole).toInt(), int(level));
    }

    // Records without an id are dropped; an unreadable date is the epoch
    // start and sorts last; the rest newest first.
    void repositoryOrder()
    {
        Json maps = NotificationRecordsService::builtInRecords();
        maps.push_back(Json{{"id", "late"}, {"timestamp", "yesterday"}, {"level", "warning"}});
        // The date in 2030 would put this record and the next one at the top if a missing id were
        // let through.
        maps.push_back(Json{{"id", ""}, {"timestamp", "2030-01-01T00:00:00"}});
        maps.push_back(Json{{"timestamp", "2030-01-01T00:00:00"}});
        // One minute newer than notify-01 at 09:42, so it must lead the list.
        maps.insert(maps.begin(), Json{{"id", "first"}, {"timestamp", "2026-07-13T09:43:00"}});
        const QList<NotificationRecord> records = NotificationRecordsRepository::recordsFrom(maps);
        QCOMPARE(idsOf(records), (QStringList{"first", "notify-01", "notify-02", "notify-03", "notify-04",
                                              "notify-05", "late"}));
        // An unreadable date becomes a valid time at the epoch and not an invalid one, which gives
        // it a defined place in the order.
        QCOMPARE(records.last().timestamp, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        QCOMPARE(records.last().level, NotificationRecordLevel::Normal);
    }

    void serviceWaitsThenGivesSamples()
    {
        NotificationRecordsService service(std::chrono::milliseconds{30});
        QElapsedTimer timer;
        timer.start();
        const HttpResult reply = QCoro::waitFor(service.fetchRecords());
        // Timers may fire slightly early, so the lower bound allows 5 ms less than the 30 asked
        // for.
        QVERIFY(timer.elapsed() >= 25);
        QVERIFY(reply.isData());
        const Json &records = reply.value();
        QCOMPARE(records.size(), size_t(5));
        for (const Json &record : records)
            QCOMPARE(record.size(), size_t(10));
        QCOMPARE(NotificationRecordsService::kDefaultDelay, std::chrono::milliseconds{180});
    }

    void timeText_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("texts");
        // A record from tomorrow gets its plain date, because only today and yesterday have words
        // of their own.
        QTest::newRow("2026-07-12") << QDate(2026, 7, 12)
                                    << QStringList{"07-13 09:42", "07-13 08:18", "今天 18:06", "今天 15:24",
                                                   "今天 10:03"};
        QTest::newRow("2026-07-13") << QDate(2026, 7, 13)
                                    << QStringList{"今天 09:42", "今天 08:18", "昨天 18:06", "昨天 15:24",
                                                   "昨天 10:03"};
        QTest::newRow("2026-07-14") << QDate(2026, 7, 14)
                                    << QStringList{"昨天 09:42", "昨天 08:18", "07-12 18:06", "07-12 15:24",
                                                   "07-12 10:03"};
        // Same day and month, but a year later: the whole date is compared, so 07-13 is not 今天.
        // The year itself is not shown.
        QTest::newRow("next year") << QDate(2027, 7, 13)
                                   << QStringList{"07-13 09:42", "07-13 08:18", "07-12 18:06", "07-12 15:24",
                                                  "07-12 10:03"};
    }
    void timeText()
    {
        QFETCH(QDate, today);
        auto repository = std::make_shared<FixedRepository>();
        // At 23:59 the sample of 10:03 on the day before is almost 38 hours old and still reads
        // 昨天. Counting in blocks of 24 hours would also give one day there, but would call a
        // record of 18:06 the evening before, under 30 hours old, the same only by luck; calendar
        // days decide.
        NotificationRecordsViewModel vm(repository, [today] { return QDateTime(today, QTime(23, 59)); });
        QCoro::waitFor(vm.load());
        QTEST(timeTextsOf(vm.recordModel()), "texts");
    }

    void formatsSingleDigits()
    {
        QCOMPARE(NotificationRecordsViewModel::formatTimestamp(isoTime("2026-03-04T05:06:00"), QDate(2026, 3, 9)),
                 QStringLiteral("03-04 05:06"));
        // Yesterday is found across the turn of the year, and midnight belongs to the day it
        // begins.
        QCOMPARE(NotificationRecordsViewModel::formatTimestamp(isoTime("2026-12-31T00:00:00"), QDate(2027, 1, 1)),
                 QStringLiteral("昨天 00:00"));
    }

    // The first visit: 2 of 5 unread; a tap reads one, "mark all" the rest;
    // reading a read record changes nothing and tells nobody.
    void readMarks()
    {
        auto repository = std::make_shared<FixedRepository>();
        NotificationRecordsViewModel vm(repository);
        QSignalSpy changed(&vm, &NotificationRecordsViewModel::changed);
        QSignalSpy rows(vm.recordModel(), &QAbstractItemModel::dataChanged);
        QCoro::waitFor(vm.load());
        QCOMPARE(vm.recordCount(), 5);
        QCOMPARE(vm.unreadCount(), 2);
        QVERIFY(vm.hasUnreadRecords());
        QCOMPARE(vm.bodyState(), NotificationRecordsViewModel::Records);

        // Loading emits these signals too, so the spies are emptied before the part that counts
        // them.
        changed.clear();
        rows.clear();
        vm.markAsRead(QStringLiteral("notify-01"));
        QCOMPARE(vm.unreadCount(), 1);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(rows.size(), 1);
        // Only the row that was read is reported, so a view need not redraw the others.
        QCOMPARE(rows.first().first().value<QModelIndex>().row(), 0);

        changed.clear();
        rows.clear();
        vm.markAsRead(QStringLiteral("notify-01"));
        // notify-03 is read from the start, and the id after it does not exist. Both must be as
        // silent as the repeated notify-01.
        vm.markAsRead(QStringLiteral("notify-03"));
        vm.markAsRead(QStringLiteral("unknown"));
        QCOMPARE(changed.size(), 0);
        QCOMPARE(rows.size(), 0);

        vm.markAllRead();
        QCOMPARE(vm.unreadCount(), 0);
        QVERIFY(!vm.hasUnreadRecords());
        // The count still runs from the last clear: marking the remaining record emits one change,
        // and the second call below adds none.
        QCOMPARE(changed.size(), 1);
        vm.markAllRead();
        QCOMPARE(changed.size(), 1);
        for (const NotificationRecord &record : vm.records())
            QVERIFY(!record.isUnread);
    }

    // A failing load keeps earlier records; without any, the error shows.
    void failures()
    {
        auto repository = std::make_shared<FixedRepository>();
        NotificationRecordsViewModel vm(repository);
        // The first load fails with nothing to fall back on, which is the case where the body
        // shows Failed.
        repository->fail = true;
        QCoro::waitFor(vm.load());
        QCOMPARE(vm.errorText(), NotificationRecordsViewModel::kLoadFailedMessage);
        QCOMPARE(vm.bodyState(), NotificationRecordsViewModel::Failed);
        QVERIFY(!vm.isLoading());

        repository->fail = false;
        QCoro::waitFor(vm.load());
        QVERIFY(vm.errorText().isEmpty());
        // Leaves a local change behind. The unread count of 1 further down shows that the failed
        // load kept the records as they were, as a fresh copy would have 2.
        vm.markAsRead(QStringLiteral("notify-02"));

        repository->fail = true;
        QCoro::waitFor(vm.load());
        QCOMPARE(vm.errorText(), NotificationRecordsViewModel::kLoadFailedMessage);
        QCOMPARE(vm.recordCount(), 5);
        QCOMPARE(vm.unreadCount(), 1);
        // The error text is set, yet the body stays on Records: existing records take precedence
        // over the error.
        QCOMPARE(vm.bodyState(), NotificationRecordsViewModel::Records);
    }

    void emptyAndLoadingStates()
    {
        auto repository = std::make_shared<FixedRepository>();
        // The only record has an empty id and is filtered out, so a successful load ends with
        // nothing to show.
        repository->maps = Json::array({Json{{"id", ""}}});
        NotificationRecordsViewModel vm(repository);
        // Before a first load the state is already Empty and not Loading.
        QCOMPARE(vm.bodyState(), NotificationRecordsViewModel::Empty);
        QCoro::waitFor(vm.load());
        QCOMPARE(vm.bodyState(), NotificationRecordsViewModel::Empty);

        // With the real service's wait: loading until the samples arrive.
        NotificationRecordsViewModel waiting(std::make_shared<NotificationRecordsRepository>(
            std::make_shared<NotificationRecordsService>(std::chrono::milliseconds{20})));
        // Starts the load without a task to wait for. The loading flag is set before the call
        // returns, so it can be checked on the next line.
        waiting.requestLoad();
        QVERIFY(waiting.isLoading());
        QCOMPARE(waiting.bodyState(), NotificationRecordsViewModel::Loading);
        QTRY_COMPARE(waiting.recordCount(), 5);
        QVERIFY(!waiting.isLoading());
    }
};

TVR_TEST_MAIN(TstNotificationRecordsViewModel)
#include "tst_notification_records_view_model.moc"
