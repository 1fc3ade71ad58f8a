/*
 * Drives the home screen's tab model and statistics model, plus the text builder for urgent
 * reminders, against a scripted request layer. The models get a real FeedRepository over a real
 * FeedService, so a test sees the requests they cause and decides when and in what order these are
 * answered. A load is started as a QCoro task, left pending while replies are scripted, and
 * awaited afterwards; waiting before replying would leave it with nothing to finish it.
 * Data-driven tests cover the pure functions, which need no requests.
 */
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "data/services/feed_service.h"
#include "support/test_main.h"
#include "views_models/home/home_category_tabs_view_model.h"
#include "views_models/home/home_overview_stats_view_model.h"
#include "views_models/home/urgent_reminder_text.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// The paths come from the service's own constants, so a changed path cannot leave a reply
// unmatched.
const QString kHomeTabsPath = FeedService::kFilterTabsPath;
const QString kStats = FeedService::kStatsPath;
const QString kReminder = FeedService::kUrgentReminderPath;
const QString kAiEntry = FeedService::kAiEntryPath;

// Writes one entry per key and keeps duplicates, so a test can send repeated keys to the model.
// The keys a, a, b give three entries, two of them labelled a标签. No entry carries a value of its
// own.
Json homeTabsReply(const QStringList &keys)
{
    Json list = Json::array();
    for (const QString &key : keys)
        list.push_back({{"key", key.toStdString()}, {"label", (key + "标签").toStdString()}});
    return Json{{"state", 1}, {"data", list}};
}

// State 0 is a call that was answered but failed, so the waiting task still ends, without data.
const Json kHomeFailure{{"state", 0}, {"msg", "服务繁忙"}};

Json reminderReply(const char *title)
{
    // The time left is fixed at 60 seconds, which the text builder renders as 1 分钟后升级提醒.
    return Json{{"state", 1}, {"data", {{"urgent_reminder", {{"title", title}, {"remaining_seconds", 60}}}}}};
}

QStringList tabKeysOf(const HomeCategoryTabsViewModel &model)
{
    QStringList keys;
    for (const FeedFilterTab &tab : model.tabs())
        keys << tab.key;
    return keys;
}

QString requestedStockCode(const testing::ScriptedRequests::Call &call)
{
    // Parameters without a stock_code give an empty string, so a comparison with a real code fails
    // instead of throwing.
    return QString::fromStdString(call.params.value("stock_code", std::string()));
}

// Answers every call to `path` not answered yet.
void replyAll(testing::ScriptedRequests &scripted, const QString &path, const Json &body)
{
    // The count is read again on each pass, so a call that a reply triggers at once is answered
    // too if it has the same path. Skipping answered calls lets a test use this helper once per
    // load round without touching earlier rounds.
    for (qsizetype i = 0; i < scripted.count(); ++i) {
        if (scripted.at(i).path == path && !scripted.isAnswered(i))
            scripted.reply(i, body);
    }
}

} // namespace

// The home screen's two feed models: one load per generation at a time, late
// results of an older stock code dropped, failures shown as empty state.
class TstHomeFeedViewModels : public QObject
{
    Q_OBJECT

private:
    std::shared_ptr<FeedRepository> repository(testing::ScriptedRequests &scripted)
    {
        // Builds a new repository and service per call over the same scripted function, so two
        // models in one test share one call log but not their repository.
        return std::make_shared<FeedRepository>(std::make_shared<FeedService>(scripted.function()));
    }

private slots:
    // Without a stock code the tab load still completes: it counts as loaded, holds no tabs and
    // signals once, so a view can leave its loading state. The default key stays none because
    // there is no first tab to offer.
    void emptyStockCodeSendsNothing()
    {
        // Declared before the models so that it is destroyed after them, since their repositories
        // are built on its function.
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QString());
        HomeOverviewStatsViewModel stats(repository(scripted), QString());
        QSignalSpy tabsChanged(&tabs, &HomeCategoryTabsViewModel::changed);
        // Both loads can be awaited directly because they send nothing that would need a scripted
        // reply.
        QCoro::waitFor(stats.loadInitial());
        QCoro::waitFor(tabs.loadInitial());
        QCOMPARE(scripted.count(), 0);
        QVERIFY(tabs.hasLoaded());
        QVERIFY(tabs.tabs().isEmpty());
        QCOMPARE(tabsChanged.count(), 1);
        QCOMPARE(tabs.defaultTabKeyAfterLoad(std::nullopt), std::nullopt);
        QVERIFY(!stats.hasUrgentReminder());
    }

    // The rows list tabs as key, label and value, first as received and then as normalization
    // leaves them.
    void normalizesTabs_data()
    {
        QTest::addColumn<QList<FeedFilterTab>>("received");
        QTest::addColumn<QList<FeedFilterTab>>("expected");
        // Only the key decides about duplicates: 乙 goes although its label and value differ from
        // those of 甲.
        QTest::newRow("first of a key wins")
            << QList<FeedFilterTab>{{"a", "甲", "1"}, {"a", "乙", "2"}, {"b", "丙", "3"}}
            << QList<FeedFilterTab>{{"a", "甲", "1"}, {"b", "丙", "3"}};
        QTest::newRow("blank label dropped")
            << QList<FeedFilterTab>{{"a", "   ", "1"}, {"b", "丙", "3"}} << QList<FeedFilterTab>{{"b", "丙", "3"}};
        QTest::newRow("blank key or value dropped")
            << QList<FeedFilterTab>{{" ", "甲", "1"}, {"b", "丙", " "}, {"c", "丁", "4"}}
            << QList<FeedFilterTab>{{"c", "丁", "4"}};
        QTest::newRow("texts trimmed, order kept")
            << QList<FeedFilterTab>{{" z ", " 甲 ", " 9 "}, {"a", "乙", "1"}}
            << QList<FeedFilterTab>{{"z", "甲", "9"}, {"a", "乙", "1"}};
        // Trimming has to come before the duplicate check. As received, the two keys are different
        // strings; trimmed, both are a, so the second entry is dropped.
        QTest::newRow("trimmed keys collide") << QList<FeedFilterTab>{{"a ", "甲", "1"}, {" a", "乙", "2"}}
                                              << QList<FeedFilterTab>{{"a", "甲", "1"}};
    }
    void normalizesTabs()
    {
        QFETCH(QList<FeedFilterTab>, received);
        QFETCH(QList<FeedFilterTab>, expected);
        QCOMPARE(HomeCategoryTabsViewModel::normalizeTabs(received), expected);
    }

    // Two overlapping loads of one generation share a request: the second call sends nothing, and
    // the single reply lets both tasks finish.
    void loadsTabsThroughTheRepository()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QStringLiteral("600519"));
        QCoro::Task<void> first = tabs.loadInitial();
        QCoro::Task<void> second = tabs.loadInitial();
        QCOMPARE(scripted.countTo(kHomeTabsPath), 1);
        QVERIFY(tabs.isLoading());
        scripted.reply(0, homeTabsReply({"a", "a", "b"}));
        QCoro::waitFor(std::move(first));
        QCoro::waitFor(std::move(second));
        QCOMPARE(tabKeysOf(tabs), (QStringList{"a", "b"}));
        QVERIFY(tabs.hasLoaded());
        QVERIFY(!tabs.isLoading());
        // The list model the selectors draw follows.
        QCOMPARE(tabs.tabModel()->count(), 2);
        QCOMPARE(tabs.tabModel()->at(1).key, QStringLiteral("b"));
        // The reply gave this tab no value, and its request value comes out equal to its key.
        QCOMPARE(tabs.tabs().first().requestValue, QStringLiteral("a"));
    }

    // Answers the old request first, while the newer code is already current. That reply must end
    // its own task but not signal, store tabs or mark the model as loaded, or the view would show
    // tabs of the previous stock.
    void lateResultOfAnOldCodeIsDropped()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QStringLiteral("600519"));
        QCoro::Task<void> old = tabs.loadInitial();
        QCoro::Task<void> fresh = tabs.updateStockCode(QStringLiteral("000001"));
        // The generation starts at 0 and the switch raises it to 1. The new request goes out
        // although the old one is still open.
        QCOMPARE(tabs.generation(), 1);
        QCOMPARE(scripted.countTo(kHomeTabsPath), 2);
        QCOMPARE(requestedStockCode(scripted.at(1)), QStringLiteral("000001"));

        // The spy starts after the switch, so signals of the switch itself are not counted and the
        // zero below speaks for the late reply alone.
        QSignalSpy changed(&tabs, &HomeCategoryTabsViewModel::changed);
        scripted.reply(0, homeTabsReply({"old"}));
        QCoro::waitFor(std::move(old));
        QCOMPARE(changed.count(), 0);
        QVERIFY(tabs.tabs().isEmpty());
        QVERIFY(!tabs.hasLoaded());

        scripted.reply(1, homeTabsReply({"new"}));
        QCoro::waitFor(std::move(fresh));
        QCOMPARE(tabKeysOf(tabs), QStringList{"new"});
        QVERIFY(tabs.hasLoaded());
    }

    void statsModelDropsLateResultOfAnOldCode()
    {
        testing::ScriptedRequests scripted;
        HomeOverviewStatsViewModel stats(repository(scripted), QStringLiteral("600519"));
        QCoro::Task<void> old = stats.loadInitial();
        QCoro::Task<void> fresh = stats.updateStockCode(QStringLiteral("000001"));
        QSignalSpy changed(&stats, &HomeOverviewStatsViewModel::changed);
        // A statistics load sends several requests, so the stale ones are found by their stock
        // code and not by a fixed index. Those for 000001 stay open.
        for (qsizetype i = 0; i < scripted.count(); ++i) {
            if (requestedStockCode(scripted.at(i)) == u"600519")
                scripted.reply(i, scripted.at(i).path == kReminder ? reminderReply("旧提醒") : kHomeFailure);
        }
        QCoro::waitFor(std::move(old));
        QCOMPARE(changed.count(), 0);
        QVERIFY(!stats.hasUrgentReminder());

        // Reaches the calls for 000001, since replyAll passes over those answered in the loop
        // above.
        replyAll(scripted, kReminder, reminderReply("新提醒"));
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(fresh));
        QCOMPARE(stats.urgentReminderTitle(), QStringLiteral("新提醒"));
        QCOMPARE(stats.urgentReminderDetail(), QStringLiteral("1 分钟后升级提醒"));
    }

    // A failed load counts as a finished one: hasLoaded turns true and isLoading false, just as
    // after a success, and the data is empty.
    void failureLeavesEmptyState()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QStringLiteral("600519"));
        HomeOverviewStatsViewModel stats(repository(scripted), QStringLiteral("600519"));
        // A reminder from an earlier load that a failing refresh must clear.
        QCoro::Task<void> first = stats.loadInitial();
        replyAll(scripted, kReminder, reminderReply("提醒"));
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(first));
        QVERIFY(stats.hasUrgentReminder());

        QCoro::Task<void> loading = tabs.loadInitial();
        QCoro::Task<void> refreshing = stats.refresh();
        replyAll(scripted, kHomeTabsPath, kHomeFailure);
        replyAll(scripted, kReminder, kHomeFailure);
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(loading));
        QCoro::waitFor(std::move(refreshing));
        QVERIFY(tabs.tabs().isEmpty());
        QVERIFY(tabs.hasLoaded());
        QVERIFY(!tabs.isLoading());
        QVERIFY(!stats.hasUrgentReminder());
        QVERIFY(stats.stats().isEmpty());
        QVERIFY(!stats.isLoading());
    }

    // Setting the code a model already has does nothing, even before its first load: the
    // generation stays at 0 and no listener is called.
    void sameStockCodeSendsNothing()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QStringLiteral("600519"));
        HomeOverviewStatsViewModel stats(repository(scripted), QStringLiteral("600519"));
        QSignalSpy tabsChanged(&tabs, &HomeCategoryTabsViewModel::changed);
        QSignalSpy statsChanged(&stats, &HomeOverviewStatsViewModel::changed);
        QCoro::waitFor(tabs.updateStockCode(QStringLiteral("600519")));
        QCoro::waitFor(stats.updateStockCode(QStringLiteral("600519")));
        QCOMPARE(scripted.count(), 0);
        QCOMPARE(tabsChanged.count(), 0);
        QCOMPARE(statsChanged.count(), 0);
        QCOMPARE(tabs.generation(), 0);
    }

    // The caller passes the generation for which it last took a default key, or none if it has
    // taken none. It gets the first tab's key once a load has finished and the current generation
    // differs from the one passed.
    void defaultKeyOncePerGeneration()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QStringLiteral("600519"));
        QCOMPARE(tabs.defaultTabKeyAfterLoad(std::nullopt), std::nullopt); // nothing loaded yet
        QCoro::Task<void> loading = tabs.loadInitial();
        scripted.replyLast(homeTabsReply({"news", "notice"}));
        QCoro::waitFor(std::move(loading));
        QCOMPARE(tabs.defaultTabKeyAfterLoad(std::nullopt), QStringLiteral("news"));
        QCOMPARE(tabs.defaultTabKeyAfterLoad(tabs.generation()), std::nullopt);

        // A reload of the same generation keeps answering none to one who saw it.
        QCoro::Task<void> reloading = tabs.loadInitial();
        scripted.replyLast(homeTabsReply({"notice"}));
        QCoro::waitFor(std::move(reloading));
        QVERIFY(tabs.hasLoaded());
        // The first tab is now notice, but the generation is still 0, so a caller that has had its
        // default is not moved to another tab.
        QCOMPARE(tabs.defaultTabKeyAfterLoad(0), std::nullopt);

        // The switch raises the generation to 1 and clears the loaded state at once. So 0 first
        // yields none, and yields other as soon as the reply is in.
        QCoro::Task<void> switching = tabs.updateStockCode(QStringLiteral("000001"));
        QCOMPARE(tabs.defaultTabKeyAfterLoad(0), std::nullopt); // not loaded yet
        scripted.replyLast(homeTabsReply({"other"}));
        QCoro::waitFor(std::move(switching));
        QCOMPARE(tabs.defaultTabKeyAfterLoad(0), QStringLiteral("other"));
    }

    // Runs four rounds: refresh, loadInitial, refresh and a stock switch. Each asks for the
    // reminder, which makes four reminder requests, but only the refresh that comes before
    // loadInitial asks for the statistics.
    void statisticsOnlyBeforeLoadInitial()
    {
        testing::ScriptedRequests scripted;
        HomeOverviewStatsViewModel stats(repository(scripted), QStringLiteral("600519"));
        QCoro::Task<void> early = stats.refresh();
        QCOMPARE(scripted.countTo(kStats), 1);
        // The outer braces make data an array holding one object; without them the three pairs
        // would become the object itself.
        replyAll(scripted, kStats, Json{{"state", 1}, {"data", {{{"key", "k"}, {"label", "提醒"}, {"value", "3"}}}}});
        replyAll(scripted, kReminder, kHomeFailure);
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(early));
        QCOMPARE(stats.stats().size(), 1);

        QCoro::Task<void> initial = stats.loadInitial();
        replyAll(scripted, kReminder, kHomeFailure);
        replyAll(scripted, kAiEntry, Json{{"state", 1}, {"data", Json::object()}});
        QCoro::waitFor(std::move(initial));
        QCoro::Task<void> refreshing = stats.refresh();
        replyAll(scripted, kReminder, kHomeFailure);
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(refreshing));
        QCoro::Task<void> switching = stats.updateStockCode(QStringLiteral("000001"));
        replyAll(scripted, kReminder, kHomeFailure);
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(switching));
        QCOMPARE(scripted.countTo(kStats), 1);
        QCOMPARE(scripted.countTo(kReminder), 4);
        // The one statistic of the first round is gone by the end.
        QVERIFY(stats.stats().isEmpty());
    }

    // Disposes the model with a request still open. The reply must still end the pending task, but
    // it neither signals nor stores tabs. A load started after dispose ends at once without a
    // request, so the count stays at 1.
    void disposedModelIgnoresLateResults()
    {
        testing::ScriptedRequests scripted;
        HomeCategoryTabsViewModel tabs(repository(scripted), QStringLiteral("600519"));
        QCoro::Task<void> loading = tabs.loadInitial();
        tabs.dispose();
        QSignalSpy changed(&tabs, &HomeCategoryTabsViewModel::changed);
        scripted.replyLast(homeTabsReply({"a"}));
        QCoro::waitFor(std::move(loading));
        QCOMPARE(changed.count(), 0);
        QVERIFY(tabs.tabs().isEmpty());
        QCoro::waitFor(tabs.loadInitial());
        QCOMPARE(scripted.count(), 1);
    }

    // Time is cut down to whole minutes: 119 seconds give 1 minute, and 7199 seconds, which are
    // 3600 + 59 × 60 + 59, give 1 hour 59 minutes. Seconds show below one minute, and a zero
    // minute part is left out, as for 3600.
    void remainingDuration_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("59") << qint64(59) << "59 秒后升级提醒";
        QTest::newRow("60") << qint64(60) << "1 分钟后升级提醒";
        QTest::newRow("119") << qint64(119) << "1 分钟后升级提醒";
        QTest::newRow("3600") << qint64(3600) << "1 小时后升级提醒";
        QTest::newRow("3660") << qint64(3660) << "1 小时 1 分钟后升级提醒";
        QTest::newRow("7199") << qint64(7199) << "1 小时 59 分钟后升级提醒";
    }
    void remainingDuration()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        // The other fields keep their defaults, so the detail line consists of the time part
        // alone.
        FeedUrgentReminder reminder;
        reminder.remainingSeconds = seconds;
        QCOMPARE(buildUrgentReminderDetail(reminder), expected);
    }

    // Reminder fields are given as title, summary, seconds left, overdue flag and recipients. The
    // detail joins summary, time and recipients with ， and an empty part leaves no separator
    // behind.
    void reminderDetail_data()
    {
        QTest::addColumn<FeedUrgentReminder>("reminder");
        QTest::addColumn<QString>("expected");
        // The flag decides even with 120 seconds left, so no 2 分钟 appears.
        QTest::newRow("overdue wins over remaining seconds")
            << FeedUrgentReminder{"标题", "", 120, true, ""} << "已超出确认时限";
        QTest::newRow("no time left, not overdue: no time part")
            << FeedUrgentReminder{"标题", "公告待确认", 0, false, ""} << "公告待确认";
        // The title is not part of the detail line; with nothing else to say, a fixed prompt fills
        // it.
        QTest::newRow("title only") << FeedUrgentReminder{"标题", "", 0, false, ""} << "请尽快处理当前紧急提醒";
        QTest::newRow("all three parts") << FeedUrgentReminder{"", "公告待确认", 59, false, "董秘、证代"}
                                         << "公告待确认，59 秒后升级提醒，董秘、证代";
        QTest::newRow("overdue with recipients") << FeedUrgentReminder{"", "", 0, true, "董秘"}
                                                 << "已超出确认时限，董秘";
    }
    void reminderDetail()
    {
        QFETCH(FeedUrgentReminder, reminder);
        QFETCH(QString, expected);
        QCOMPARE(buildUrgentReminderDetail(reminder), expected);
    }

    void reminderCardLines()
    {
        // The card shows the title, a line break and the detail line; without
        // a title its first line is empty.
        testing::ScriptedRequests scripted;
        HomeOverviewStatsViewModel stats(repository(scripted), QStringLiteral("600519"));
        QCoro::Task<void> loading = stats.loadInitial();
        // This reminder has neither title nor time left. It still counts as present, and the
        // detail joins summary and recipients without a time part.
        replyAll(scripted, kReminder,
                 Json{{"state", 1},
                      {"data", {{"urgent_reminder", {{"summary", "年报待确认"}, {"recipient_text", "董秘"}}}}}});
        replyAll(scripted, kAiEntry, kHomeFailure);
        QCoro::waitFor(std::move(loading));
        QVERIFY(stats.hasUrgentReminder());
        QCOMPARE(stats.urgentReminderTitle(), QString());
        QCOMPARE(stats.urgentReminderDetail(), QStringLiteral("年报待确认，董秘"));
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included after the class.
TVR_TEST_GUILESS_MAIN(TstHomeFeedViewModels)
#include "tst_home_feed_view_models.moc"
