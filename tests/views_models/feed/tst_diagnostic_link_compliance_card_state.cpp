/*
 * Drives the state behind the diagnosis card through report creation, status polling, resuming,
 * disposal and roadshow reservations, and then the models that show its blocks. Requests pass
 * through the real repositories to a loopback server, and the tests select its reply by stock
 * code. Poll timers wait in m_timers until fired and frame callbacks wait in m_frames until
 * runFrames, while replies still need the event loop, hence the QTRY checks. A generation usually
 * goes from triggerAction, with a confirmation if the section is full, to a create request, a
 * pending timer, firePoll, and then a toast or a reload.
 */
#include "common/auth_manager.h"
#include "common/toast_controller.h"
#include "data/repositories/api_workbench_output_repository.h"
#include "data/repositories/roadshow_reservation_repository.h"
#include "data/services/roadshow_reservation_service.h"
#include "data/services/workbench_output_service.h"
#include "support/loopback_api.h"
#include "support/manual_timers.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/feed/diagnostic_link_compliance_card_state.h"
#include "views_models/feed/feed_list_row_model.h"
#include "views_models/feed/roadshow_reservation_dialog_state.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using namespace std::chrono_literals;
using State = DiagnosticLinkComplianceCardState;

namespace {

// The three paths under test; requestsTo counts what the server received on each of them.
const QString kCreate = QStringLiteral("/agent_output/create_report_task");
const QString kStatus = QStringLiteral("/agent_output/get_report_html");
const QString kReserve = QStringLiteral("/api/v2/roadshow/reservations");

// The defaults describe an idle card with a full diagnosis section. Tests override them with
// designated initialisers, which must name members in declaration order, so moving a member can
// break callers.
struct ItemSpec
{
    QString stockCode = QStringLiteral("600001");
    bool diagnosisEmpty = false;
    // Merged over the button's default parameters key by key; a null value replaces the default
    // and does not remove the key.
    Json generateExt = Json::object();
    // The server's own flag on the diagnosis button, as opposed to a generation started locally by
    // a tap.
    bool generating = false;
    QString id = QStringLiteral("card-1");
};

// Builds a card with two sections. Diagnosis has the buttons generate, book_roadshow and view at
// 0, 1 and 2; daily push is always empty and has generate at 0. The button numbers passed to
// triggerAction and tapButton are positions in these arrays, so their order matters.
FeedItem diagnosisItem(const ItemSpec &spec)
{
    // agent_id is text here on purpose: emptySectionCreatesAtOnce expects it to be sent as the
    // number 12.
    Json ext = {{"report_type", 7}, {"file_type", 1}, {"agent_id", "12"}, {"stock_code", toStdString(spec.stockCode)}};
    for (auto it = spec.generateExt.begin(); it != spec.generateExt.end(); ++it)
        ext[it.key()] = it.value();
    Json generate = {{"key", "generate"}, {"label", "生成"}, {"ext", ext}, {"is_generating", spec.generating}};
    // Copied after the overrides were merged, then given its own report type. The task id is
    // erased so that a running diagnosis task is not taken for a daily push task as well; erasing
    // a missing key does nothing.
    Json dailyExt = ext;
    dailyExt["report_type"] = 8;
    dailyExt.erase("task_id");
    FeedItem item;
    item.feedItemId = spec.id;
    item.objectType = QStringLiteral("aggregate_card");
    item.contentSubtype = QStringLiteral("diagnostic_link_compliance");
    // The code also sits in the button's parameters above, so an empty stockCode leaves the card
    // without one in either place.
    item.company.stockCode = spec.stockCode;
    // Json::array is spelled out for the lists because a braced list made of key and value pairs
    // would be read as an object.
    item.data = {
        {"sections",
         Json::array({
             {{"title", "诊断链接合规结果"}, {"empty", spec.diagnosisEmpty}, {"doc_title", "合规诊断"},
              {"time", " 2026-12-14 09:30 "}, {"doc_cost_time", "预计需要约 3 分钟"}, {"ext", {{"report_id", "r-1"}}},
              {"buttons", Json::array({generate, {{"key", "book_roadshow"}, {"label", "预约路演"}},
                                       {{"key", "view"}, {"label", "查阅"}}})}},
             {{"title", "每日推送"}, {"empty", true},
              {"buttons", Json::array({{{"key", "generate"}, {"label", "生成"}, {"ext", dailyExt}}})}},
         })},
    };
    return item;
}

} // namespace

class TstDiagnosticLinkComplianceCardState : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    testing::ManualTimers m_timers;
    // Callbacks the state asked to run on the next frame; they run when a test calls runFrames.
    QList<std::function<void()>> m_frames;
    QList<FeedItemActionContext> m_actions;
    // Plays the feed's memory of finished tasks: the state adds to it and asks it, and a test can
    // fill it beforehand to pretend that a task ended elsewhere.
    QStringList m_completedTasks;
    int m_reloads = 0;

    // Everything a State needs, wired to the recorders above. The callbacks capture the test
    // object, so each state made in a test reports into the same lists. The limit is the number of
    // status requests allowed before giving up.
    State::Dependencies dependencies(int limit = 3)
    {
        State::Dependencies deps;
        deps.outputRepository
            = std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>());
        deps.roadshowRepository = std::make_shared<RoadshowReservationRepository>(std::make_shared<RoadshowReservationService>());
        // This interval is not waited out: the manual timers record it and fire on demand.
        deps.pollInterval = 25ms;
        deps.maxPollAttempts = limit;
        deps.onAction = [this](const FeedItemActionContext &context) { m_actions.append(context); };
        deps.onReportTaskCompleted = [this](const QString &id) { m_completedTasks.append(id); };
        // The coroutine ends without suspending, so the reload is already counted when the state
        // goes on after awaiting it.
        deps.onReportGenerationCompleted = [this]() -> QCoro::Task<void> {
            ++m_reloads;
            co_return;
        };
        // Reads the same list that onReportTaskCompleted fills, so a completion reported by one
        // call is known to the next query.
        deps.isReportTaskCompleted = [this](const QString &id) { return m_completedTasks.contains(id); };
        deps.timers = m_timers.factory();
        deps.frameScheduler = [this](std::function<void()> callback) { m_frames.append(std::move(callback)); };
        return deps;
    }

    void runFrames()
    {
        // The list is emptied before anything runs, so a callback that schedules another frame
        // adds it for the next runFrames and does not alter the list being walked.
        const auto due = std::exchange(m_frames, {});
        for (const auto &callback : due)
            callback();
    }

    int requestsTo(const QString &path) const { return int(m_api.platform.requestsTo(path).size()); }

    // Fires the pending poll and waits for its reply to be handled.
    void firePoll(int expectedRequests)
    {
        // Demanding exactly one timer catches a missing poll as well as a doubled one.
        // expectedRequests is the running total for the test. The wait ends when the server has
        // counted the request, so callers use QTRY checks for whatever the reply changes.
        QCOMPARE(m_timers.fireAll(), 1);
        QTRY_COMPARE(requestsTo(kStatus), expectedRequests);
    }

private slots:
    void initTestCase()
    {
        // The loopback server has to run before the scenario replies are loaded. TVR_SCENARIOS_DIR
        // must name their folder; when it is unset, the path shrinks to /diagnosis_faults.json.
        QVERIFY(m_api.start());
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR")
                                            + QStringLiteral("/diagnosis_faults.json")));
    }

    // Clears what the previous test or row recorded, while the scenario replies stay loaded.
    // m_timers is replaced before any State exists, since each one takes its timer factory from
    // it.
    void init()
    {
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        ToastController::instance().reset();
        m_api.platform.clearRequests();
        m_timers = {};
        m_frames.clear();
        m_actions.clear();
        m_completedTasks.clear();
        m_reloads = 0;
    }

    // The daily push section is empty, so there is no report to replace and the tap creates one
    // without asking.
    void emptySectionCreatesAtOnce()
    {
        State state(dependencies(), diagnosisItem({}));
        QSignalSpy confirmations(&state, &State::confirmationRequested);
        state.triggerAction(State::kDailyPushSection, 0);
        // The button shows its generating state before the reply.
        QVERIFY(state.isActionGenerating(State::kDailyPushSection, 0));
        // A pending poll means the create reply has been handled, since polling needs the task id
        // from it.
        QTRY_COMPARE(m_timers.pending(), 1);
        QCOMPARE(confirmations.size(), 0);
        const auto created = m_api.platform.requestsTo(kCreate);
        QCOMPARE(created.size(), 1);
        const Json sent = test::bodyJson(created.first());
        // The 8 comes from the section's own button; a 7 would mean that the diagnosis parameters
        // were sent.
        QCOMPARE(sent.at("report_type"), Json(8));
        QCOMPARE(sent.at("agent_id"), Json(12));
        QCOMPARE(sent.at("stock_code"), Json("600001"));
        // The extra parentheses keep the comma inside the template and braces from splitting the
        // macro's arguments.
        QCOMPARE(m_timers.pendingIntervals(), (QList<std::chrono::milliseconds>{25ms}));
        // Generation is handled inside the state and is not passed on to the card's action
        // handler.
        QVERIFY(m_actions.isEmpty());
    }

    // The diagnosis section already has content, so a tap must first raise a confirmation carrying
    // the texts of the dialog.
    void fullSectionAsksFirst()
    {
        State state(dependencies(), diagnosisItem({}));
        QSignalSpy confirmations(&state, &State::confirmationRequested);
        state.triggerAction(State::kDiagnosisSection, 0);
        QCOMPARE(confirmations.size(), 1);
        // First emission, first argument: the map from which the dialog fills its texts.
        const QVariantMap texts = confirmations.first().first().toMap();
        QCOMPARE(texts.value("title").toString(), QStringLiteral("诊断链接合规结果"));
        QCOMPARE(texts.value("documentTitle").toString(), QStringLiteral("合规诊断"));
        // The item holds this time with a space on either side; it arrives trimmed.
        QCOMPARE(texts.value("updateTime").toString(), QStringLiteral("2026-12-14 09:30"));
        // Shortened from 预计需要约 3 分钟 by dropping the lead words and the space.
        QCOMPARE(texts.value("expectedTime").toString(), QStringLiteral("3分钟"));
        QCOMPARE(texts.value("reportTitle").toString(), QStringLiteral("诊断链接合规结果报告"));
        QVERIFY(texts.value("canViewReport").toBool());

        // Cancel, close and a tap outside all answer false: nothing is created.
        state.resolveConfirmation(false);
        QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
        // A refusal must leave the button usable, so the same tap opens the dialog again.
        state.triggerAction(State::kDiagnosisSection, 0);
        state.resolveConfirmation(true);
        QTRY_COMPARE(m_timers.pending(), 1);
        QCOMPARE(requestsTo(kCreate), 1);
        // A second answer to the same dialog does nothing.
        state.resolveConfirmation(true);
        QCOMPARE(requestsTo(kCreate), 1);
    }

    void viewFromConfirmationOpensLatestReport()
    {
        State state(dependencies(), diagnosisItem({}));
        state.triggerAction(State::kDiagnosisSection, 0);
        // Builds a view_report action from the section's own parameters, so the handler gets the
        // report id and not the report type or agent id of the generate button.
        state.viewReportFromConfirmation();
        QCOMPARE(m_actions.size(), 1);
        QCOMPARE(m_actions.first().action.key, QStringLiteral("view_report"));
        QCOMPARE(m_actions.first().action.target, QStringLiteral("report_preview"));
        QCOMPARE(m_actions.first().action.ext, Json({{"report_id", "r-1"}}));
        QCOMPARE(m_actions.first().item.feedItemId, QStringLiteral("card-1"));
        // The dialog is closed: a late confirmation creates nothing.
        state.resolveConfirmation(true);
        // Gives a request that was sent by mistake time to reach the server; without the wait, a
        // count of zero would prove nothing.
        QTest::qWait(50);
        QCOMPARE(requestsTo(kCreate), 0);
    }

    void doubleTapCreatesOneTask()
    {
        State state(dependencies(), diagnosisItem({}));
        state.triggerAction(State::kDailyPushSection, 0);
        // The second tap comes before the event loop has run, so the guard cannot depend on the
        // create reply.
        state.triggerAction(State::kDailyPushSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);
        QTest::qWait(50);
        QCOMPARE(requestsTo(kCreate), 1);
        // Flagged generating, even a confirmed dialog creates nothing.
        State flagged(dependencies(), diagnosisItem({.generateExt = {{"task_id", "t-9"}}, .generating = true}));
        // Task t-9 is not in m_completedTasks, so the server's flag holds and the card counts as
        // generating. The one create request checked below is still the one from the first state.
        flagged.triggerAction(State::kDiagnosisSection, 0);
        flagged.resolveConfirmation(true);
        QTest::qWait(50);
        QCOMPARE(requestsTo(kCreate), 1);
    }

    void creationFailures_data()
    {
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<Json>("ext");
        // Whether a create request reaches the server or the parameters are refused before
        // sending.
        QTest::addColumn<bool>("sends");
        QTest::addColumn<QString>("toast");
        // A report type of zero counts as missing even when it is given as text.
        QTest::newRow("report type text 0") << "600001" << Json({{"report_type", "0"}}) << false
                                            << State::kIncompleteParameters;
        // The null replaces the default agent id when diagnosisItem merges the parameters.
        QTest::newRow("agent id missing") << "600001" << Json({{"agent_id", nullptr}}) << false
                                          << State::kIncompleteParameters;
        QTest::newRow("no stock code anywhere") << "" << Json::object() << false << State::kIncompleteParameters;
        // The server's own message is shown as it came.
        QTest::newRow("refused") << "600010" << Json::object() << true << "今日生成次数已用完";
        // The request is answered, but a blank task id leaves nothing to poll, so it is treated as
        // a failure.
        QTest::newRow("blank task id") << "600011" << Json::object() << true << "创建作品任务失败";
    }

    void creationFailures()
    {
        QFETCH(QString, stockCode);
        QFETCH(Json, ext);
        QFETCH(bool, sends);
        QFETCH(QString, toast);
        // The section is empty, so the tap goes straight to creation and no confirmation has to be
        // answered.
        State state(dependencies(), diagnosisItem({.stockCode = stockCode, .diagnosisEmpty = true, .generateExt = ext}));
        QSignalSpy changed(&state, &State::changed);
        state.triggerAction(State::kDiagnosisSection, 0);
        QTRY_COMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Error, toast)});
        QCOMPARE(requestsTo(kCreate), sends ? 1 : 0);
        QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
        // At least two signals, even in the rows that send nothing: a view that showed the button
        // as generating has to hear that it is idle again.
        QVERIFY(changed.size() >= 2);
        QCOMPARE(m_timers.pending(), 0);
    }

    // With a limit of 3, each of three polls sends a request, gets a pending answer and sets the
    // next timer. The state has to go on showing generation between the polls.
    void pendingForeverTimesOut()
    {
        State state(dependencies(3), diagnosisItem({.diagnosisEmpty = true}));
        state.triggerAction(State::kDiagnosisSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);
        for (int poll = 1; poll <= 3; ++poll) {
            firePoll(poll);
            QTRY_COMPARE(m_timers.pending(), 1);
            QVERIFY(state.isActionGenerating(State::kDiagnosisSection, 0));
        }
        // The fourth attempt sends nothing and gives up.
        QCOMPARE(m_timers.fireAll(), 1);
        // Compared without waiting: giving up needs no reply, so the toast is there as soon as the
        // timer has fired.
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Error, State::kGenerationTimedOut)});
        QCOMPARE(requestsTo(kStatus), 3);
        QCOMPARE(m_timers.pending(), 0);
        QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
        const Json polled = test::bodyJson(m_api.platform.requestsTo(kStatus).first());
        // The id comes from the create reply, which shows that the polls follow the task the
        // server named.
        QCOMPARE(polled.at("id"), Json("task-pending"));
        QCOMPARE(polled.at("version"), Json("v4"));
    }

    void terminalFailureShowsItsMessage()
    {
        // For this stock code the creation succeeds and the first status reply reports a failure.
        State state(dependencies(), diagnosisItem({.stockCode = QStringLiteral("600014"), .diagnosisEmpty = true}));
        state.triggerAction(State::kDiagnosisSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);
        firePoll(1);
        QTRY_COMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Error, "生成服务繁忙")});
        QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
        // A failed task is not reported as completed, so the feed does not remember it as done.
        QVERIFY(m_completedTasks.isEmpty());
        QCOMPARE(m_timers.pending(), 0);
    }

    void completionReloadsOnceAndDoesNotResume()
    {
        const ItemSpec spec{.stockCode = QStringLiteral("600013"), .diagnosisEmpty = true};
        State state(dependencies(), diagnosisItem(spec));
        // Runs whatever the constructor scheduled, so the later runFrames can act on nothing but
        // the reloaded item.
        runFrames();
        state.triggerAction(State::kDiagnosisSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);
        firePoll(1);
        QTRY_COMPARE(m_reloads, 1);
        // The task is reported as completed along with the reload, and this record is what the
        // second half of the test relies on.
        QCOMPARE(m_completedTasks, QStringList{QStringLiteral("task-done")});
        QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
        QVERIFY(test::shownToasts().isEmpty());

        // The reloaded item still says generating with that task: idle, no poll.
        ItemSpec reloaded = spec;
        reloaded.generateExt = {{"task_id", "task-done"}};
        reloaded.generating = true;
        // The item claims a running task, but isReportTaskCompleted answers true for task-done and
        // that outweighs the server's flag. Without the check, a stale reload would start polling
        // a finished report again.
        state.setItem(diagnosisItem(reloaded));
        QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
        // The data handed to the view has to agree with isActionGenerating, or the button would
        // spin on an idle card.
        QVERIFY(!state.shownData().diagnosisActions.first().isGenerating);
        runFrames();
        QCOMPARE(m_timers.pending(), 0);
        // Still the single request from before the reload.
        QCOMPARE(requestsTo(kStatus), 1);
        QCOMPARE(m_reloads, 1);
    }

    // The platform hands back the id it already reported complete: the
    // second generation polls it and ends as well, instead of spinning.
    void regenerationNamingACompletedTaskCompletes()
    {
        State state(dependencies(), diagnosisItem({.stockCode = QStringLiteral("600013"), .diagnosisEmpty = true}));
        runFrames();
        // In round 2 the create reply names task-done again, which is by then in m_completedTasks.
        // A generation started here by a tap must not be judged by that list.
        for (int round = 1; round <= 2; ++round) {
            state.triggerAction(State::kDiagnosisSection, 0);
            QVERIFY(state.isActionGenerating(State::kDiagnosisSection, 0));
            QTRY_COMPARE(m_timers.pending(), 1);
            // The total of status requests equals the round, as each generation ends with its
            // first poll.
            firePoll(round);
            QTRY_COMPARE(m_reloads, round);
            QVERIFY(!state.isActionGenerating(State::kDiagnosisSection, 0));
            QCOMPARE(m_timers.pending(), 0);
        }
        QCOMPARE(requestsTo(kCreate), 2);
        // The id stands twice because each generation reports its own end, even when both name the
        // same task.
        QCOMPARE(m_completedTasks, (QStringList{QStringLiteral("task-done"), QStringLiteral("task-done")}));
        QVERIFY(test::shownToasts().isEmpty());
    }

    // The button names a task the feed saw complete (an earlier generation,
    // as the server still flags it): idle until tapped, then the new local
    // generation spins, a tap on the spinning button asks nothing, and once it
    // ends the next confirmation creates again.
    void regenerationOverATaskCompletedElsewhereSpins()
    {
        const QString diagnosis = State::kDiagnosisSection;
        // Filled before the state is built, as if the feed had seen this task end in an earlier
        // generation.
        m_completedTasks = {QStringLiteral("task-old")};
        State state(dependencies(), diagnosisItem({.stockCode = QStringLiteral("600013"),
                                                   .generateExt = {{"task_id", "task-old"}},
                                                   .generating = true}));
        DiagnosticCardViewModel *card = state.card();
        runFrames();
        // The server's flag starts no polling, because the task it names is known to be complete.
        QCOMPARE(m_timers.pending(), 0);
        QVERIFY(!state.isActionGenerating(diagnosis, 0));
        QVERIFY(!card->blockList().first().generating);

        QSignalSpy confirmations(&state, &State::confirmationRequested);
        card->tapButton(diagnosis, 0);
        // The section has content, so even this idle button asks before creating again.
        QCOMPARE(confirmations.size(), 1);
        state.resolveConfirmation(true);
        QVERIFY(state.isActionGenerating(diagnosis, 0));
        // The card's block has to follow the local generation although the item's data has not
        // changed.
        QVERIFY(card->blockList().first().generating);
        QTRY_COMPARE(m_timers.pending(), 1);
        QCOMPARE(requestsTo(kCreate), 1);

        card->tapButton(diagnosis, 0);
        // The same tap once through the card and once directly on the state; neither may raise
        // another confirmation.
        state.triggerAction(diagnosis, 0);
        QCOMPARE(confirmations.size(), 1);

        firePoll(1);
        QTRY_COMPARE(m_reloads, 1);
        QVERIFY(!state.isActionGenerating(diagnosis, 0));
        QVERIFY(!card->blockList().first().generating);

        card->tapButton(diagnosis, 0);
        // A new question shows that the finished generation left nothing behind that blocks the
        // next one.
        QCOMPARE(confirmations.size(), 2);
        state.resolveConfirmation(true);
        QVERIFY(state.isActionGenerating(diagnosis, 0));
        QTRY_COMPARE(requestsTo(kCreate), 2);
        QVERIFY(test::shownToasts().isEmpty());
    }

    void resumesServerGenerationAfterFrame()
    {
        State state(dependencies(), diagnosisItem({}));
        // Uses up anything scheduled at construction; the idle item starts no poll.
        runFrames();
        QCOMPARE(m_timers.pending(), 0);
        // A new item names a running task the card has not seen complete.
        state.setItem(diagnosisItem({.generateExt = {{"task_id", "task-pending"}}, .generating = true}));
        // Setting the item does not start polling by itself; that waits for the next frame.
        QCOMPARE(m_timers.pending(), 0);
        runFrames();
        // Resuming sets a timer and sends nothing yet; the first status request goes out when the
        // timer fires.
        QCOMPARE(m_timers.pending(), 1);
        firePoll(1);
        QTRY_COMPARE(m_timers.pending(), 1);
        // Another resume while a poll is pending adds no second timer.
        state.setItem(diagnosisItem({.generateExt = {{"task_id", "task-pending"}, {"x", 1}}, .generating = true}));
        // The new item differs by the key x but names the same task, so the resume has to notice
        // that a poll is already waiting.
        runFrames();
        QCOMPARE(m_timers.pending(), 1);
    }

    void disposalCancelsPolls()
    {
        // Created on the heap so that disposal and destruction are separate steps, and the timers
        // can be checked between the two.
        auto *state = new State(dependencies(), diagnosisItem({.diagnosisEmpty = true}));
        state->triggerAction(State::kDiagnosisSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);
        state->dispose();
        // Disposal itself cancels the poll; it does not wait for the destructor.
        QCOMPARE(m_timers.pending(), 0);
        QCOMPARE(state->pendingPollTimerCount(), 0);
        delete state;
        QCOMPARE(requestsTo(kStatus), 0);
    }

    void lateStatusAfterDisposalIsSilent()
    {
        State state(dependencies(), diagnosisItem({.stockCode = QStringLiteral("600014"), .diagnosisEmpty = true}));
        state.triggerAction(State::kDiagnosisSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);
        // The poll is fired before disposal, so a status request is already on its way when the
        // state is shut down.
        QCOMPARE(m_timers.fireAll(), 1);
        state.dispose();
        QTRY_COMPARE(requestsTo(kStatus), 1);
        // Leaves time for the reply to arrive. For this stock code it is a failure that would show
        // a toast on a live card.
        QTest::qWait(50);
        QVERIFY(test::shownToasts().isEmpty());
        QCOMPARE(m_timers.pending(), 0);
    }

    void otherActionsReachTheHandler()
    {
        State state(dependencies(), diagnosisItem({}));
        // Button 2 is view: neither generation nor roadshow, so it goes to the action handler.
        state.triggerAction(State::kDiagnosisSection, 2);
        QCOMPARE(m_actions.size(), 1);
        QCOMPARE(m_actions.first().action.key, QStringLiteral("view"));
        // The section's report, not the button's own parameters.
        QCOMPARE(m_actions.first().action.ext, Json({{"report_id", "r-1"}}));
        QSignalSpy roadshow(&state, &State::roadshowReservationRequested);
        state.triggerAction(State::kDiagnosisSection, 1);
        QCOMPARE(roadshow.size(), 1);
        // Still one action: the roadshow button raises its own signal and does not reach the
        // handler.
        QCOMPARE(m_actions.size(), 1);
    }

    // The card view model's buttons go through the state: generation and
    // roadshow stay here, even when the roadshow button is disabled.
    void cardTapsRouteThroughTheState()
    {
        State state(dependencies(), diagnosisItem({}));
        DiagnosticCardViewModel *card = state.card();
        QVERIFY(card);
        QSignalSpy confirmations(&state, &State::confirmationRequested);
        QSignalSpy roadshow(&state, &State::roadshowReservationRequested);
        card->tapButton(State::kDiagnosisSection, 0);
        QCOMPARE(confirmations.size(), 1);
        // Closes the dialog first, so that the following taps are not made while a question is
        // open.
        state.resolveConfirmation(false);
        card->tapButton(State::kDiagnosisSection, 1);
        QCOMPARE(roadshow.size(), 1);
        // This section is empty, so the tap leads to a create request without a confirmation.
        card->tapButton(State::kDailyPushSection, 0);
        QTRY_COMPARE(requestsTo(kCreate), 1);
        // The card shows the local generating mark at once.
        QVERIFY(card->blockList().last().generating);
        card->tapButton(State::kDailyPushSection, 0);
        // The block is already generating, so the second tap sends nothing.
        QCOMPARE(requestsTo(kCreate), 1);
        QVERIFY(m_actions.isEmpty());
        // Tapping the description opens the section's report through the handler, with the same
        // parameters that the view button gives.
        card->tapDescription(State::kDiagnosisSection);
        QCOMPARE(m_actions.size(), 1);
        QCOMPARE(m_actions.first().action.ext, Json({{"report_id", "r-1"}}));
    }

    void roadshow_data()
    {
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QString>("message");
        // Serves both as the expected number of requests and as the condition for the checks that
        // need a request.
        QTest::addColumn<int>("sent");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("toasts");
        const auto warn = [](const QString &m) { return test::toastText(ToastController::Warning, m); };
        const auto ok = test::toastText(ToastController::Success, State::kReservationSubmitted);
        const auto failed = test::toastText(ToastController::Error, RoadshowReservationDialogState::kFailure);
        QTest::newRow("state text 1") << "600001" << "  希望下周路演 " << 1 << true << QStringList{ok};
        QTest::newRow("result code OK") << "600020" << "意向" << 1 << true << QStringList{ok};
        // The user sees a fixed failure text here, unlike creationFailures, where the server's
        // message is shown.
        QTest::newRow("refused: fixed text") << "600021" << "意向" << 1 << false << QStringList{failed};
        // Spaces and a newline count as empty: the dialog warns and nothing is sent.
        QTest::newRow("blank message") << "600001" << " \n " << 0 << false
                                       << QStringList{warn(RoadshowReservationDialogState::kEmptyMessage)};
    }

    void roadshow()
    {
        QFETCH(QString, stockCode);
        QFETCH(QString, message);
        QFETCH(int, sent);
        QFETCH(bool, accepted);
        QFETCH(QStringList, toasts);
        State state(dependencies(), diagnosisItem({.stockCode = stockCode}));
        QSignalSpy requested(&state, &State::roadshowReservationRequested);
        state.openRoadshowReservationDialog();
        QCOMPARE(requested.size(), 1);
        // The dialog's state travels as the signal's argument, and the view is expected to work on
        // this object.
        auto *dialog = requested.first().first().value<RoadshowReservationDialogState *>();
        QVERIFY(dialog);
        QCOMPARE(dialog->stockCode(), stockCode);
        QSignalSpy closed(dialog, &RoadshowReservationDialogState::accepted);
        dialog->setMessage(message);
        dialog->submit();
        if (sent) {
            // Set inside submit(), before any reply, which is what lets the second press below be
            // ignored.
            QVERIFY(dialog->submitting());
            QCOMPARE(dialog->submitLabel(), QStringLiteral("提交中..."));
            // A second press while submitting sends nothing more.
            dialog->submit();
            QTRY_VERIFY(!dialog->submitting());
        }
        QCOMPARE(requestsTo(kReserve), sent);
        if (sent) {
            const Json body = test::bodyJson(m_api.platform.requestsTo(kReserve).first());
            QCOMPARE(body.at("stock_code"), Json(toStdString(stockCode)));
            // The trimmed text is sent, while the check at the end shows that the field keeps what
            // was typed, spaces included.
            QCOMPARE(body.at("message"), Json(toStdString(message.trimmed())));
        }
        // The signal that closes the dialog is tied to success, so a refusal or a warning leaves
        // it open.
        QCOMPARE(closed.size(), accepted ? 1 : 0);
        QCOMPARE(test::shownToasts(), toasts);
        // A refusal keeps the text for another try.
        QCOMPARE(dialog->message(), message);
    }

    void roadshowWithoutStockCodeAndLateReply()
    {
        // diagnosisItem writes this empty code to the company and to the button parameters, so no
        // stock code can be found anywhere.
        FeedItem none = diagnosisItem({.stockCode = QString()});
        State without(dependencies(), none);
        QSignalSpy requested(&without, &State::roadshowReservationRequested);
        without.openRoadshowReservationDialog();
        // Without a stock code no dialog opens; the user gets a warning toast instead.
        QCOMPARE(requested.size(), 0);
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Warning, State::kMissingStockCode)});

        // Removes that warning, so the last check covers the dismissed dialog alone.
        ToastController::instance().reset();
        State state(dependencies(), diagnosisItem({.stockCode = QStringLiteral("600022")}));
        QSignalSpy opened(&state, &State::roadshowReservationRequested);
        state.openRoadshowReservationDialog();
        auto *dialog = opened.first().first().value<RoadshowReservationDialogState *>();
        QSignalSpy closed(dialog, &RoadshowReservationDialogState::accepted);
        dialog->setMessage(QStringLiteral("意向"));
        dialog->submit();
        // Waits until the server has the request, so that the dismissal happens while a reply is
        // under way.
        QTRY_COMPARE(requestsTo(kReserve), 1);
        // Tapped outside while the request runs: the reply changes nothing.
        dialog->dismiss();
        // A dismissed dialog must not send again, even though its text is still filled in.
        dialog->submit();
        QTest::qWait(50);
        QCOMPARE(requestsTo(kReserve), 1);
        QCOMPARE(closed.size(), 0);
        QVERIFY(test::shownToasts().isEmpty());
    }

    void rowModelKeepsStatePerItem()
    {
        FeedListRowModel rows;
        int made = 0;
        // The factory counts its calls, which tells a state that was kept from one that was made
        // anew. The row model takes charge of the returned object, as its deletion at the end
        // shows.
        rows.setDiagnosticCardStateFactory([&](const FeedItem &item) {
            ++made;
            return new State(dependencies(), item);
        });
        // No diagnosis subtype is set, so this row gets no state and an empty key.
        FeedItem ordinary;
        ordinary.feedItemId = QStringLiteral("o-1");
        // A diagnosis card without an id; it falls back to the fixed key diagnosis-card.
        FeedItem anonymous = diagnosisItem({.id = QString()});
        rows.setItems({diagnosisItem({}), ordinary, anonymous});
        QCOMPARE(made, 2);
        // The keys run parallel to the rows, so the ordinary item holds its place with an empty
        // string.
        QCOMPARE(FeedListRowModel::diagnosticCardKeys(rows.items()),
                 (QStringList{QStringLiteral("card-1"), QString(), QStringLiteral("diagnosis-card")}));
        State *first = rows.diagnosticCardState(0);
        QVERIFY(first);
        QVERIFY(!rows.diagnosticCardState(1));
        first->triggerAction(State::kDailyPushSection, 0);
        QTRY_COMPARE(m_timers.pending(), 1);

        // A reload keeping the card keeps its state and its poll.
        rows.setItems({ordinary, diagnosisItem({.diagnosisEmpty = true})});
        QCOMPARE(made, 2);
        QCOMPARE(rows.diagnosticCardState(1), first);
        QCOMPARE(m_timers.pending(), 1);
        // The generation started before the reload goes on, although the new item says nothing
        // about it.
        QVERIFY(first->isActionGenerating(State::kDailyPushSection, 0));

        // A reload without it ends it.
        const QPointer<State> guard(first);
        rows.setItems({ordinary});
        // Disposal happens inside setItems, while the object itself still exists at this point.
        QVERIFY(guard->isDisposed());
        QCOMPARE(m_timers.pending(), 0);
        // The deletion follows later, from the event loop, hence the waiting check.
        QTRY_VERIFY(guard.isNull());
    }

    // The card shows the first two sections the server sends (both when it
    // sends none), each under its own kind, which the view picks its look by
    // and which names the section its taps go to.
    void blockKindsFollowTheSections_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<QStringList>("titles");
        const int diagnosis = int(DiagnosticBlockKinds::Kind::Diagnosis);
        const int dailyPush = int(DiagnosticBlockKinds::Kind::DailyPush);
        // A missing sections key gives both blocks with default titles, whereas the empty list in
        // the next row means that the server wants none.
        QTest::newRow("no sections: both, default titles")
            << QByteArray("{}") << QList<int>{diagnosis, dailyPush} << QStringList{"诊断链接合规结果", "每日推送"};
        QTest::newRow("empty sections: none") << QByteArray(R"({"sections":[]})") << QList<int>{} << QStringList{};
        QTest::newRow("one: the diagnosis") << QByteArray(R"({"sections":[{"title":"甲"}]})") << QList<int>{diagnosis}
                                            << QStringList{"甲"};
        QTest::newRow("two") << QByteArray(R"({"sections":[{"title":"甲"},{"title":"乙"}]})")
                             << QList<int>{diagnosis, dailyPush} << QStringList{"甲", "乙"};
        QTest::newRow("a third is not shown") << QByteArray(R"({"sections":[{"title":"甲"},{"title":"乙"},{"title":"丙"}]})")
                                              << QList<int>{diagnosis, dailyPush} << QStringList{"甲", "乙"};
    }

    void blockKindsFollowTheSections()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<int>, kinds);
        QFETCH(QStringList, titles);
        FeedItem item;
        item.objectType = QStringLiteral("aggregate_card");
        item.contentSubtype = QStringLiteral("diagnostic_link_compliance");
        item.data = Json::parse(data.toStdString());
        // Built directly, without a State: the choice of blocks depends on the item's data alone.
        DiagnosticCardViewModel card;
        card.setCard(item, DiagnosticLinkComplianceCardData::fromFeedItem(item));

        const DiagnosticBlockListModel *blocks = card.blocks();
        QCOMPARE(blocks->rowCount(), kinds.size());
        const QHash<int, QByteArray> roles = blocks->roleNames();
        // Roles are looked up by name, as a QML delegate does, so renaming one makes this test
        // fail.
        const int kindRole = roles.key("kind");
        const int blockRole = roles.key("block");
        QList<int> shownKinds;
        QStringList shownTitles;
        for (int row = 0; row < blocks->rowCount(); ++row) {
            const QModelIndex index = blocks->index(row);
            const int kind = blocks->data(index, kindRole).toInt();
            const auto block = blocks->data(index, blockRole).value<DiagnosticInfoBlock>();
            shownKinds << kind;
            shownTitles << block.title;
            QCOMPARE(block.kindValue(), kind);
            // The section a tap names leads back to the same kind.
            QCOMPARE(DiagnosticBlockKinds::kindOfSection(block.section()), block.kind);
        }
        QCOMPARE(shownKinds, kinds);
        QCOMPARE(shownTitles, titles);
    }

    // Taps name a section by the card state's words; nothing else is a block.
    void blockSectionNames()
    {
        using DiagnosticBlockKinds::Kind;
        QCOMPARE(DiagnosticBlockKinds::sectionOf(Kind::Diagnosis), State::kDiagnosisSection);
        QCOMPARE(DiagnosticBlockKinds::sectionOf(Kind::DailyPush), State::kDailyPushSection);
        QCOMPARE(DiagnosticBlockKinds::kindOfSection(State::kDailyPushSection), Kind::DailyPush);
        // Names must match exactly: an empty text, another case or a leading space leads to no
        // kind at all.
        for (const QString &other : {QStringLiteral(""), QStringLiteral("Diagnosis"), QStringLiteral(" daily_push")})
            QVERIFY(!DiagnosticBlockKinds::kindOfSection(other));
    }

    // A delegate keeps the look of its kind, so blocks that change kind in a
    // place are made anew; blocks keeping their kinds are updated in place.
    void blockModelReshapesOnlyForNewKinds()
    {
        using DiagnosticBlockKinds::Kind;
        const auto block = [](Kind kind, const QString &title) {
            DiagnosticInfoBlock result;
            result.kind = kind;
            result.title = title;
            return result;
        };
        DiagnosticBlockListModel blocks;
        blocks.setBlocks({block(Kind::Diagnosis, "甲"), block(Kind::DailyPush, "乙")});
        // The spies are attached after the first fill, so its signals are not counted.
        QSignalSpy resets(&blocks, &QAbstractItemModel::modelReset);
        QSignalSpy changes(&blocks, &QAbstractItemModel::dataChanged);
        QSignalSpy removals(&blocks, &QAbstractItemModel::rowsRemoved);

        // Same kinds in the same places and one new title: row 1 alone reports a change, and row 0
        // stays silent because it is equal.
        blocks.setBlocks({block(Kind::Diagnosis, "甲"), block(Kind::DailyPush, "乙二")});
        QCOMPARE(resets.size(), 0);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().first().toModelIndex().row(), 1);

        // The remaining row keeps its kind, so dropping the last block is a removal and not a
        // reset.
        blocks.setBlocks({block(Kind::Diagnosis, "甲")});
        QCOMPARE(resets.size(), 0);
        QCOMPARE(removals.size(), 1);

        // Row 0 turns from Diagnosis into DailyPush. An in-place update would leave a delegate
        // with the wrong look, so the model resets.
        blocks.setBlocks({block(Kind::DailyPush, "乙")});
        QCOMPARE(resets.size(), 1);
        QCOMPARE(blocks.at(0).kind, Kind::DailyPush);
    }
};

TVR_TEST_GUILESS_MAIN(TstDiagnosticLinkComplianceCardState)
#include "tst_diagnostic_link_compliance_card_state.moc"
