/*
 * Drives a WorkbenchViewModel through its real repositories and services, with the network
 * replaced by scripted requests and the clock by timers fired by hand. A test launches one of the
 * model's coroutines, finds the request it left open by path, answers it, lets the event loop run,
 * and then checks the items, the recorded parameters and the pending timers. Presets are answered
 * before output lists, because the list request goes out once the presets are in. The polling
 * tests add a third step: firing the timers sends the polls, and each poll's answer decides
 * whether a new timer starts, the lists reload or a notice is left.
 */
#include "data/repositories/api_workbench_output_repository.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/scripted_requests.h"
#include "data/services/workbench_output_service.h"
#include "data/services/workshop_preset_service.h"
#include "support/manual_timers.h"
#include "support/test_main.h"
#include "views_models/workbench/workbench_view_model.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

namespace {

const QString kPresetsPath = QStringLiteral("/home/agent_category_list");
const QString kListPath = QStringLiteral("/agent_output/get_output_type_list");
const QString kPollPath = QStringLiteral("/agent_output/get_report_html");

// After loading, the model puts "全部" (agent id 0) in front of these two, so presets().at(1) is
// agent 11 and presets().at(2) is agent 12. The blank inside "公告 问答" and the upper-case "QA"
// matter to the target matching cases.
const Json kPresets = Json::parse(R"({"state":1,"data":[)"
                                  R"({"id":"11","name":"年报解读","code":"annual","agent_id":11,"report_type":2},)"
                                  R"({"id":"12","name":"公告 问答","code":"QA","agent_id":12,"need_file":1}]})");

// `total` is the count the server claims for all pages. A value above the number of rows, such as
// 25 with ten rows, is what makes the model report more to load.
Json listReply(const Json &rows, int total = 0)
{
    return Json{{"state", 1}, {"data", {{"list", rows}, {"total", total}}}};
}

// An output still being generated. `reportId` is what gets polled, while `agentId` is the type
// whose list is reloaded when the report completes.
Json generatingRow(const char *id, const char *reportId, int agentId = 11)
{
    return Json{{"id", id}, {"name", "生成中"}, {"is_generating", 1}, {"ytdd_html_id", reportId}, {"agent_id", agentId}};
}

// A view model over scripted replies and timers fired by hand.
struct WorkbenchFixture
{
    testing::ScriptedRequests requests;
    testing::ManualTimers timers;
    std::unique_ptr<WorkbenchViewModel> model;
    // Counts emissions of changed(), so a test can show that a late reply left the model alone.
    int changes = 0;

    explicit WorkbenchFixture(const QString &stockCode = QStringLiteral("600519"))
    {
        // Both services send through the same ScriptedRequests, so request indexes follow the
        // order of sending across all paths: in a first load the presets are request 0 and the
        // list is request 1.
        auto outputs = std::make_shared<ApiWorkbenchOutputRepository>(
            std::make_shared<WorkbenchOutputService>(requests.function()));
        auto presets = std::make_shared<WorkshopPresetRepository>(
            std::make_shared<WorkshopPresetService>(requests.function()));
        model = std::make_unique<WorkbenchViewModel>(stockCode, QStringLiteral("77"), outputs, presets,
                                                     timers.factory());
        QObject::connect(model.get(), &WorkbenchViewModel::changed, [this] { ++changes; });
    }
    // Destroys the model while the counter its signal writes to, the timers and the scripted
    // requests still exist.
    ~WorkbenchFixture() { model.reset(); }

    // Replies are handed over through the event loop; a few rounds deliver
    // them and whatever they start (no clock involved).
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // Searches from the newest request back and returns the index of the first unanswered one for
    // `path`, or -1. With two polls open, the one sent last is found first, so tests that care
    // which report is answered pick the request themselves.
    qsizetype lastOpen(const QString &path) const
    {
        for (qsizetype i = requests.count() - 1; i >= 0; --i) {
            if (requests.at(i).path == path && !requests.isAnswered(i))
                return i;
        }
        return -1;
    }
    // Returns false when no request for `path` is open, so wrapping the call in QVERIFY also
    // checks that the model sent the request. Each reply is followed by settle(), so its effects
    // are visible when this returns.
    bool reply(const QString &path, const Json &body)
    {
        const qsizetype i = lastOpen(path);
        if (i < 0)
            return false;
        requests.reply(i, body);
        settle();
        return true;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const WorkbenchOutputItem &item : model->items())
            out << item.displayTitle();
        return out;
    }
    // Loads the presets and the "全部" list with `rows`.
    bool start(const Json &rows)
    {
        // The order of the two replies is fixed: the list request does not exist until the presets
        // have been answered. The total equals the number of rows, so nothing more is left to load
        // after start().
        launch(model->loadInitial());
        return reply(kPresetsPath, kPresets) && reply(kListPath, listReply(rows, int(rows.size())));
    }
    template<typename T>
    static void launch(QCoro::Task<T> &&task)
    {
        // The task is passed as a parameter, which moves it into the coroutine frame and keeps it
        // alive until it finishes. A QCoro task starts at once and runs to its first suspension,
        // so the request is already out when launch() returns, and dropping the returned task does
        // not stop it.
        [](QCoro::Task<T> t) -> QCoro::Task<void> { co_await std::move(t); }(std::move(task));
    }
};

} // namespace

// Each slot that needs a model builds its own WorkbenchFixture, so requests, timers and counters
// start from nothing and the cases do not depend on their order.
class TstWorkbenchViewModel : public QObject
{
    Q_OBJECT

private slots:
    void initialLoadSelectsAllTypes()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({{{"id", "a"}, {"name", "一"}}})));
        QCOMPARE(f.model->presets().size(), 3);
        QCOMPARE(f.model->selectedPreset()->name, "全部");
        // Request 0 was for the presets, so request 1 is the list. Agent id "0" asks for outputs
        // of all types.
        QCOMPARE(f.requests.at(1).params["agent_id"], "0");
        QCOMPARE(f.titles(), QStringList{"一"});
        QVERIFY(!f.model->loadingPresets());
        QVERIFY(!f.model->loading());
        // A second initial load does nothing.
        WorkbenchFixture::launch(f.model->loadInitial());
        QCOMPARE(f.requests.count(), 2);
    }

    void emptyPresetListLoadsNothing()
    {
        WorkbenchFixture f;
        WorkbenchFixture::launch(f.model->loadInitial());
        // State 1 with an empty array is a successful answer, unlike the state 0 reply in
        // presetFailureKeepsPresets().
        QVERIFY(f.reply(kPresetsPath, Json{{"state", 1}, {"data", Json::array()}}));
        // Only "全部" came back: it is selected and loaded.
        QCOMPARE(f.model->presets().size(), 1);
        QCOMPARE(f.requests.countTo(kListPath), 1);
    }

    void onePollPerReportEveryInterval()
    {
        WorkbenchFixture f;
        // Four rows for the four cases: an id with blanks around it, which is watched trimmed as
        // "r1", a plain id, an empty id, and a row with a report id that is not marked as
        // generating.
        QVERIFY(f.start(Json::array({generatingRow("a", " r1 "), generatingRow("b", "r2"),
                                     generatingRow("c", ""), {{"id", "d"}, {"ytdd_html_id", "r4"}}})));
        // r1 and r2 are watched; an empty report id and a finished item are not.
        QCOMPARE(f.model->watchedReportIds(), (QStringList{"r1", "r2"}));
        QCOMPARE(f.timers.pendingIntervals(),
                 (QList<std::chrono::milliseconds>{WorkbenchViewModel::kPollInterval, WorkbenchViewModel::kPollInterval}));
        QCOMPARE(WorkbenchViewModel::kPollInterval, std::chrono::milliseconds(3000));
        // Watching a report does not poll it straight away; the first poll waits for a full
        // interval.
        QCOMPARE(f.requests.countTo(kPollPath), 0);

        // fireAll() returns how many timers it fired, here one for each of r1 and r2.
        QCOMPARE(f.timers.fireAll(), 2);
        QCOMPARE(f.requests.countTo(kPollPath), 2);
        // While a poll is out, no timer runs for its id.
        QCOMPARE(f.timers.pending(), 0);
        // A reload while polls are out starts no timer for them.
        const auto relist = [&] {
            // refresh() asks for the presets again and then for the list, so both need an answer
            // before the new rows are in.
            WorkbenchFixture::launch(f.model->refresh());
            return f.reply(kPresetsPath, kPresets)
                && f.reply(kListPath, listReply(Json::array({generatingRow("a", "r1"), generatingRow("b", "r2")})));
        };
        QVERIFY(relist());
        QCOMPARE(f.timers.pending(), 0);
        // One poll gets state 2 and the other gets state 0 without an error type. Both count as
        // not finished yet, so each report goes back to waiting on a timer, giving the two pending
        // below.
        QVERIFY(f.reply(kPollPath, Json{{"state", 2}}));
        QVERIFY(f.reply(kPollPath, Json{{"state", 0}}));
        QCOMPARE(f.timers.pending(), 2);
        // Nor does one while their timers run: the pending timers are kept, not restarted.
        const int started = f.timers.started();
        QVERIFY(relist());
        QCOMPARE(f.timers.started(), started);
        QCOMPARE(f.timers.pending(), 2);
        QCOMPARE(f.timers.fireAll(), 2);
        // Two reports polled over two intervals make four polls; the two reloads in between added
        // none.
        QCOMPARE(f.requests.countTo(kPollPath), 4);
    }

    // Sets up three lists: "全部" (0) and type 11 both hold report r1, and type 12 is empty but
    // selected. The completion therefore has to reach lists that are not on screen.
    void completionUpdatesEveryListAndReloads()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1", 11)})));
        // The same output listed under its own type as well.
        const WorkshopPresetType annual = f.model->presets().at(1);
        WorkbenchFixture::launch(f.model->selectPreset(annual));
        QVERIFY(f.reply(kListPath, listReply(Json::array({generatingRow("a", "r1", 11)}))));
        WorkbenchFixture::launch(f.model->selectPreset(f.model->presets().at(2)));
        QVERIFY(f.reply(kListPath, listReply(Json::array())));
        // The report is in two lists but has a single timer, because polling goes by report id and
        // not by row.
        QCOMPARE(f.timers.pending(), 1);

        f.timers.fireAll();
        const qsizetype listsBefore = f.requests.countTo(kListPath);
        // The title arrives with blanks around it and is shown trimmed further down.
        QVERIFY(f.reply(kPollPath, Json{{"state", 1}, {"data", {{"title", " 年报解读报告 "}}}}));
        // Reloads: the selected type (12), the report's type (11), then the other list holding it (0).
        QStringList reloaded;
        // Reads the agent id of the newest open list request before answering it, and goes on
        // until none is open, so a reload that starts only after an earlier answer is recorded
        // too.
        while (f.lastOpen(kListPath) >= 0) {
            reloaded << toQString(f.requests.at(f.lastOpen(kListPath)).params["agent_id"].get<std::string>());
            QVERIFY(f.reply(kListPath, listReply(Json::array({generatingRow("a", "r1", 11)}))));
        }
        QCOMPARE(reloaded, (QStringList{"12", "11", "0"}));
        QCOMPARE(f.requests.countTo(kListPath), listsBefore + 3);
        // Relisted as generating, it shows finished and is not polled again.
        WorkbenchFixture::launch(f.model->selectPreset(annual));
        // No reply is given after this selection, so the title comes from the list the model
        // already holds for type 11.
        QCOMPARE(f.titles(), QStringList{"年报解读报告"});
        QVERIFY(!f.model->items().first().isGenerating);
        QCOMPARE(f.timers.pending(), 0);
        QVERIFY(f.model->watchedReportIds().isEmpty());
    }

    // A completion marks the rows that hold its report now: a relisting that
    // moved the outputs around leaves no row found by its old place.
    void completionFindsItsRowAfterRelisting()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1"), generatingRow("b", "r2"), generatingRow("c", "r3")})));
        QCOMPARE(f.timers.fireAll(), 3);
        // Answers the poll for one given report. WorkbenchFixture::reply() would take the newest
        // open poll, and this test needs r3 first and r1 later while r2 stays out.
        const auto replyPoll = [&](const char *id, const Json &body) {
            for (qsizetype i = 0; i < f.requests.count(); ++i) {
                if (f.requests.at(i).path == kPollPath && !f.requests.isAnswered(i)
                    && f.requests.at(i).params["id"] == id) {
                    f.requests.reply(i, body);
                    WorkbenchFixture::settle();
                    return true;
                }
            }
            return false;
        };
        // Gives the same rows to each open list request until none is left. It also returns true
        // when there was none to begin with.
        const auto answerLists = [&](const Json &rows) {
            while (f.lastOpen(kListPath) >= 0) {
                if (!f.reply(kListPath, listReply(rows)))
                    return false;
            }
            return true;
        };
        QVERIFY(replyPoll("r3", Json{{"state", 1}, {"data", {{"title", "三"}}}}));
        // The reload lists the outputs in another order, r3 finished.
        Json moved = Json::array({generatingRow("b", "r2"), generatingRow("a", "r1"),
                                  {{"id", "c"}, {"name", "三"}, {"ytdd_html_id", "r3"}, {"agent_id", 11}}});
        // Before this reload r1 was at position 0 and r2 at position 1; now they have changed
        // places, while r1's poll is still out.
        QVERIFY(answerLists(moved));
        // The completion must mark position 1, where r1 is now. Using the position from when the
        // poll was sent would finish r2's row instead, which the checks on items.at(0) would
        // catch.
        QVERIFY(replyPoll("r1", Json{{"state", 1}, {"data", {{"title", "一"}}}}));
        QCOMPARE(f.titles(), (QStringList{"生成中", "一", "三"}));
        const QList<WorkbenchOutputItem> items = f.model->items();
        QCOMPARE(items.at(0).ytddHtmlId, "r2");
        QVERIFY(items.at(0).isGenerating);
        QVERIFY(!items.at(1).isGenerating);
        QVERIFY(!items.at(2).isGenerating);
        QCOMPARE(f.model->watchedReportIds(), QStringList{"r2"});
        // Answers the reloads that r1's completion set off.
        QVERIFY(answerLists(moved));
    }

    void completionWithoutTitleKeepsTitle()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1")})));
        f.timers.fireAll();
        // A title of blanks counts as no title, so the row keeps the name it had. The list reloads
        // are left unanswered, so the checks below see the change made by the completion itself.
        QVERIFY(f.reply(kPollPath, Json{{"state", 1}, {"data", {{"title", "  "}}}}));
        QCOMPARE(f.titles(), QStringList{"生成中"});
        QVERIFY(!f.model->items().first().isGenerating);
    }

    void attemptLimit()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1")})));
        // Every round fires the one pending timer and answers its poll with state 2, which starts
        // the timer for the next round.
        for (int i = 0; i < WorkbenchViewModel::kMaxPollAttempts; ++i) {
            QCOMPARE(f.timers.fireAll(), 1);
            QVERIFY(f.reply(kPollPath, Json{{"state", 2}}));
        }
        QCOMPARE(f.requests.countTo(kPollPath), 1000);
        QCOMPARE(f.model->takePollingNotice(), std::nullopt);
        // After 1000 polls there is still a timer and no notice. Firing it once more sends no
        // request: the limit is noticed at this point, the timeout text is set and the report gets
        // no further timer.
        QCOMPARE(f.timers.fireAll(), 1);
        QCOMPARE(f.requests.countTo(kPollPath), 1000);
        QCOMPARE(f.model->takePollingNotice(), std::optional<QString>("作品生成超时，请稍后查看"));
        // Taking the notice clears it, so the text is handed out once.
        QCOMPARE(f.model->takePollingNotice(), std::nullopt);
        QCOMPARE(f.timers.pending(), 0);
    }

    // Two ways a poll reply ends the watching for good: a state 0 reply whose error type is
    // "timeout" gives a fixed text, and a 403 shows the server's own message.
    void terminalFailureNotice_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("notice");
        QTest::newRow("timeout") << Json{{"state", 0}, {"error_type", "timeout"}} << "接口请求超时，请稍后重试";
        QTest::newRow("403 own text") << Json{{"state", 403}, {"msg", "请重新登录"}} << "请重新登录";
    }

    void terminalFailureNotice()
    {
        QFETCH(Json, reply);
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1")})));
        f.timers.fireAll();
        QVERIFY(f.reply(kPollPath, reply));
        // QTEST compares with the row's "notice" column. A missing notice turns into an empty
        // string and fails as a plain text mismatch.
        QTEST(f.model->takePollingNotice().value_or(QString()), "notice");
        QCOMPARE(f.timers.pending(), 0);
        QVERIFY(f.model->watchedReportIds().isEmpty());
    }

    void stockChangeCancelsPollingAndDropsLateReplies()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1"), generatingRow("b", "r2"), generatingRow("c", "r3")})));
        // The three polls are the last requests sent: with the presets at 0 and the list at 1 they
        // are 2, 3 and 4. That is why count() - 3, which is 5 - 3 = 2, is the first of them.
        QCOMPARE(f.timers.fireAll(), 3);
        // r1 comes back pending and waits on a fresh timer; r2 and r3 are still out.
        f.requests.reply(f.requests.count() - 3, Json{{"state", 2}});
        WorkbenchFixture::settle();
        QCOMPARE(f.timers.pending(), 1);
        WorkbenchFixture::launch(f.model->updateStockCode(QStringLiteral("000001")));
        QCOMPARE(f.timers.pending(), 0);
        QVERIFY(f.model->presets().isEmpty());
        // The late failure and the late completion change nothing and start nothing.
        const int changesBefore = f.changes;
        // The two polls still open are answered after the switch, one with a failure that would
        // normally leave a notice and one with a completion that would normally reload lists.
        QVERIFY(f.reply(kPollPath, Json{{"state", 0}, {"error_type", "timeout"}}));
        QVERIFY(f.reply(kPollPath, Json{{"state", 1}, {"data", {{"title", "旧公司"}}}}));
        QCOMPARE(f.changes, changesBefore);
        QCOMPARE(f.timers.pending(), 0);
        QCOMPARE(f.model->takePollingNotice(), std::nullopt);
        // The single list request is the one from start(), so the late completion caused no
        // reload.
        QCOMPARE(f.requests.countTo(kListPath), 1);
        // The new company loads.
        QCOMPARE(f.requests.at(f.lastOpen(kPresetsPath)).params["stock_code"], "000001");
    }

    void disposeCancelsTimers()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({generatingRow("a", "r1")})));
        // The model still exists here, so the check shows that dispose() cancels the timers itself
        // and does not leave that to the destructor.
        f.model->dispose();
        QCOMPARE(f.timers.pending(), 0);
        QCOMPARE(f.timers.fireAll(), 0);
    }

    // `match` is the agent id of the preset expected to be found, as text, with an empty string
    // for no match.
    void targetMatching_data()
    {
        QTest::addColumn<WorkshopPresetType>("target");
        QTest::addColumn<QString>("match");
        // Agent id 0 means that none is given, which lets the later ways of matching take part.
        const auto target = [](int agentId, const char *id, const char *code, const char *name,
                               const char *subTitle = "") {
            WorkshopPresetType t;
            t.agentId = agentId;
            t.id = QString::fromUtf8(id);
            t.code = QString::fromUtf8(code);
            t.name = QString::fromUtf8(name);
            t.subTitle = QString::fromUtf8(subTitle);
            return t;
        };
        QTest::newRow("agent id only") << target(12, "", "", "") << "12";
        QTest::newRow("agent id wins over name") << target(11, "", "", "公告问答") << "11";
        // A given agent id that is not in the list ends the search: the id "12" would have matched
        // but is not tried.
        QTest::newRow("unknown agent id") << target(99, "12", "", "") << "";
        QTest::newRow("id exact") << target(0, "12", "", "") << "12";
        QTest::newRow("code trimmed, any case") << target(0, "", " qa ", "") << "12";
        // The preset is named "公告 问答". Blanks inside the name are dropped as well as those around
        // it, so both sides compare as "公告问答".
        QTest::newRow("name ignoring blanks and case") << target(0, "", "", " 公告问答 ") << "12";
        QTest::newRow("subtitle label") << target(0, "", "", "", "年报解读") << "11";
        QTest::newRow("containment") << target(0, "", "", "年报") << "11";
        // "年" does occur in "年报解读", but a part of one character is too short to count, while the
        // two characters of "年报" in the row above are enough.
        QTest::newRow("one character never contains") << target(0, "", "", "年") << "";
        QTest::newRow("nothing to match") << target(0, "", "", "") << "";
    }

    void targetMatching()
    {
        QFETCH(WorkshopPresetType, target);
        QFETCH(QString, match);
        const QList<WorkshopPresetType> presets = WorkshopPresetRepository::presetsFrom(HttpResult::fromEnvelope(kPresets));
        const auto found = WorkbenchViewModel::presetForTarget(presets, target);
        QCOMPARE(found ? QString::number(found->agentId) : QString(), match);
    }

    // Asking for a target on a model that has loaded nothing starts the preset load, and the
    // target then takes the place of the usual "全部" selection.
    void targetBeforeFirstLoadIsConsumedByIt()
    {
        WorkbenchFixture f;
        WorkshopPresetType target;
        target.agentId = 12;
        bool selected = false;
        auto task = [&]() -> QCoro::Task<void> {
            QCoro::Task<bool> pending = f.model->selectPresetByTarget(target);
            selected = co_await std::move(pending);
        }();
        QVERIFY(f.reply(kPresetsPath, kPresets));
        QCOMPARE(f.requests.at(f.lastOpen(kListPath)).params["agent_id"], "12");
        QVERIFY(f.reply(kListPath, listReply(Json::array())));
        QVERIFY(selected);
        QCOMPARE(f.model->selectedPreset()->agentId, 12);
        // A single list request in total means that "全部" was not loaded first and then replaced.
        QCOMPARE(f.requests.countTo(kListPath), 1);
    }

    void dateChangeDuringPresetLoadRecovers()
    {
        WorkbenchFixture f;
        WorkbenchFixture::launch(f.model->loadInitial());
        QVERIFY(f.model->loadingPresets());
        WorkbenchFixture::launch(f.model->updateDateRange(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")));
        // The presets are asked for again; the first reply belongs to the old generation.
        QCOMPARE(f.requests.countTo(kPresetsPath), 2);
        // Index 0 is the preset request sent before the dates changed. Its answer must neither end
        // the loading state nor start a list.
        f.requests.reply(0, kPresets);
        WorkbenchFixture::settle();
        QVERIFY(f.model->loadingPresets());
        QCOMPARE(f.requests.countTo(kListPath), 0);
        QVERIFY(f.reply(kPresetsPath, kPresets));
        QCOMPARE(f.model->selectedPreset()->name, "全部");
        const Json &params = f.requests.at(f.lastOpen(kListPath)).params;
        QCOMPARE(params["start_date"], "2026-01-01");
        QCOMPARE(params["end_date"], "2026-01-31");
        QVERIFY(f.reply(kListPath, listReply(Json::array())));
        QVERIFY(!f.model->loadingPresets());
    }

    void dateChangeDropsEveryList()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array({{{"id", "a"}}})));
        const qsizetype lists = f.requests.countTo(kListPath);
        // A blank start and an empty end both count as no date, which is already the state of the
        // model, so no request goes out.
        WorkbenchFixture::launch(f.model->updateDateRange(QStringLiteral(" "), QString()));
        QCOMPARE(f.requests.countTo(kListPath), lists);
        WorkbenchFixture::launch(f.model->updateDateRange(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-05")));
        // One request, for the selected type alone. The old rows are gone before the answer
        // arrives, so outputs of the previous range are not shown in the meantime.
        QCOMPARE(f.requests.countTo(kListPath), lists + 1);
        QVERIFY(f.model->items().isEmpty());
        QVERIFY(f.reply(kListPath, listReply(Json::array())));
        // The type visited before is loaded again when selected.
        WorkbenchFixture::launch(f.model->selectPreset(f.model->presets().at(1)));
        // Type 11 has no list for the new range, so selecting it sends a second request.
        QCOMPARE(f.requests.countTo(kListPath), lists + 2);
    }

    void loadMoreFailureKeepsListAndPage()
    {
        WorkbenchFixture f;
        Json rows = Json::array();
        for (int i = 0; i < 10; ++i)
            rows.push_back(Json{{"id", std::to_string(i)}});
        // start() is not used here because it sets the total to the number of rows, which would
        // leave no next page.
        WorkbenchFixture::launch(f.model->loadInitial());
        QVERIFY(f.reply(kPresetsPath, kPresets));
        QVERIFY(f.reply(kListPath, listReply(rows, 25)));
        QVERIFY(f.model->hasMore());
        WorkbenchFixture::launch(f.model->loadMore());
        QCOMPARE(f.requests.at(f.lastOpen(kListPath)).params["page"], 2);
        QVERIFY(f.reply(kListPath, Json{{"state", 0}, {"msg", "网络异常"}}));
        QCOMPARE(f.model->items().size(), 10);
        QVERIFY(f.model->hasMore());
        QCOMPARE(f.model->errorMessage(), std::optional<QString>("网络异常"));
        WorkbenchFixture::launch(f.model->loadMore());
        // The failed attempt did not move the page on: the retry asks for page 2 again, not page
        // 3.
        QCOMPARE(f.requests.at(f.lastOpen(kListPath)).params["page"], 2);
        Json second = Json::array();
        for (int i = 10; i < 20; ++i)
            second.push_back(Json{{"id", std::to_string(i)}});
        QVERIFY(f.reply(kListPath, listReply(second, 25)));
        QCOMPARE(f.model->items().size(), 20);
    }

    // A next page that repeats listed outputs (the list shifted) adds only the new ones.
    void loadMoreDropsListedOutputs()
    {
        WorkbenchFixture f;
        Json first = Json::array();
        for (int i = 0; i < 10; ++i)
            first.push_back(Json{{"id", std::to_string(i)}});
        WorkbenchFixture::launch(f.model->loadInitial());
        QVERIFY(f.reply(kPresetsPath, kPresets));
        QVERIFY(f.reply(kListPath, listReply(first, 25)));
        WorkbenchFixture::launch(f.model->loadMore());
        // Ids 8 and 9 are already listed, so ten rows grow to eleven, and with a total of 25 there
        // is still more to load.
        QVERIFY(f.reply(kListPath, listReply(Json::array({{{"id", "8"}}, {{"id", "9"}}, {{"id", "10"}}}), 25)));
        QCOMPARE(f.model->items().size(), 11);
        QCOMPARE(f.model->items().last().id, "10");
        QVERIFY(f.model->hasMore());
    }

    void presetFailureKeepsPresets()
    {
        WorkbenchFixture f;
        QVERIFY(f.start(Json::array()));
        WorkbenchFixture::launch(f.model->refresh());
        // The reply carries no message, so the model's own text is shown. The three presets from
        // the first load stay usable.
        QVERIFY(f.reply(kPresetsPath, Json{{"state", 0}}));
        QCOMPARE(f.model->presetErrorMessage(), std::optional<QString>("工坊预设类型加载失败"));
        QCOMPARE(f.model->presets().size(), 3);
        QVERIFY(!f.model->loadingPresets());
    }

    void missingCompany()
    {
        // Written with braces because f(QString()) would declare a function and not a fixture.
        WorkbenchFixture f(QString{});
        WorkbenchFixture::launch(f.model->loadInitial());
        QCOMPARE(f.requests.count(), 0);
        QVERIFY(f.model->presets().isEmpty());
        // Without a company no request is sent, and selecting a type by hand sets an error message
        // in place of a list.
        WorkbenchFixture::launch(f.model->selectPreset(WorkshopPresetType::allTypes()));
        QCOMPARE(f.model->errorMessage(), std::optional<QString>("缺少公司信息"));
        QCOMPARE(f.requests.count(), 0);
    }
};

TVR_TEST_GUILESS_MAIN(TstWorkbenchViewModel)
#include "tst_workbench_view_model.moc"
