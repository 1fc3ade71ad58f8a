/*
 * Exercises the report confirmation and roadshow reservation dialogs through the state of a
 * diagnosis card. makeState() builds the state over a counting repository, manual timers and the
 * loopback platform; a test then creates one dialog, or the whole card, over it and asks the state
 * to open it. Input is mostly real mouse and key events, and the results are read from the
 * repository's count, the recorded actions, the platform's request log and the toasts. Window,
 * engine and platform are shared, so init() restores the size, sign-in and recorders before each
 * test or data row.
 */
#include "common/auth_manager.h"
#include "common/toast_controller.h"
#include "design/tvr_screen_util.h"
#include "support/count_only_workbench_repository.h"
#include "support/loopback_api.h"
#include "support/manual_timers.h"
#include "support/quick_items.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "data/repositories/roadshow_reservation_repository.h"
#include "data/services/roadshow_reservation_service.h"
#include "views_models/feed/diagnostic_link_compliance_card_state.h"
#include "views_models/feed/roadshow_reservation_dialog_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <algorithm>

using namespace tvr;
using State = DiagnosticLinkComplianceCardState;

namespace {

// Stands in for the output repository and counts created tasks. Its coroutines contain no
// co_await, so they finish without suspending and add no delay of their own.
class RecordingOutputs final : public testing::CountOnlyWorkbenchRepository
{
public:
    int created = 0;
    QCoro::Task<int> fetchGeneratingOutputCount(QString) override { co_return 0; }
    QCoro::Task<ReportTaskCreationResult> createReportTask(ReportTaskRequest) override
    {
        // The count is what shows that a confirmation got as far as the repository; the returned
        // id belongs to no real task.
        ++created;
        co_return ReportTaskCreationResult{QStringLiteral("t-1"), QString()};
    }
    QCoro::Task<ReportTaskPollResult> fetchReportTaskStatus(QString, QString) override
    {
        co_return ReportTaskPollResult{};
    }
};

// `taskId`: the report task the generate button names.
FeedItem diagnosisItem(const QString &stockCode, const QString &taskId)
{
    FeedItem item;
    item.feedItemId = QStringLiteral("card-1");
    item.objectType = QStringLiteral("aggregate_card");
    item.contentSubtype = QStringLiteral("diagnostic_link_compliance");
    item.company.stockCode = stockCode;
    // One section with one button, so index 0 addresses both. The values are traced by the tests:
    // the markup in the title must come out escaped, expected_time "5" becomes "5分钟", the time
    // fills the updated line, and report_id is what the view action carries.
    item.data = {
        {"sections",
         Json::array({{{"title", "每日推送<b>"}, {"doc_title", "合规诊断"}, {"time", "2026-12-14"},
                       {"ext", {{"report_id", "r-1"}}},
                       {"buttons", Json::array({{{"key", "generate"},
                                                 {"ext", {{"report_type", 7}, {"agent_id", 3}, {"expected_time", "5"}}}}})}}})},
    };
    // With no task the key is left out altogether rather than set to an empty string.
    if (!taskId.isEmpty())
        item.data["sections"][0]["buttons"][0]["ext"]["task_id"] = toStdString(taskId);
    return item;
}

} // namespace

// The two dialogs of the diagnosis card, driven by its state.
class TstDiagnosisDialogs : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;
    test::LoopbackApi m_api;
    testing::ManualTimers m_timers;
    // Shared with the state under test, so the count stays readable here after the state has used
    // it. init() replaces it, which starts the count at zero.
    std::shared_ptr<RecordingOutputs> m_outputs;
    QList<FeedItemActionContext> m_actions;

    // `completedTaskId`: a task the feed list saw complete, named by the generate button.
    std::unique_ptr<State> makeState(const QString &stockCode = QStringLiteral("600001"),
                                     const QString &completedTaskId = {})
    {
        // The dependencies capture this object or copies, never a local of this function, because
        // the state keeps working after the function has returned.
        State::Dependencies deps;
        deps.outputRepository = m_outputs;
        deps.onAction = [this](const FeedItemActionContext &context) { m_actions.append(context); };
        deps.timers = m_timers.factory();
        // Drops its callback, so work the state defers to a frame does not run in these tests.
        deps.frameScheduler = [](std::function<void()>) {};
        // The id is captured by value, since the argument may be a temporary. The emptiness check
        // matters: without it an empty id would equal an empty completed id and count as done.
        // With "t-old", only "t-old" is complete.
        deps.isReportTaskCompleted = [completedTaskId](const QString &taskId) {
            return !completedTaskId.isEmpty() && taskId == completedTaskId;
        };
        // Reservations go to the fake platform, as the app services' repository sends them.
        deps.roadshowRepository = std::make_shared<RoadshowReservationRepository>(std::make_shared<RoadshowReservationService>());
        // The same id goes into the item, so the button names exactly the task that the check
        // above reports as complete.
        return std::make_unique<State>(deps, diagnosisItem(stockCode, completedTaskId));
    }

    // The card over `state`, 900 wide in the window.
    std::unique_ptr<QObject> createCard(State &state)
    {
        // The card holds pointers into the state, so callers declare the state first and let the
        // returned object go before it.
        QQmlComponent component(
            &m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/special/DiagnosticLinkComplianceCard.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("card"), QVariant::fromValue(state.card())},
             {QStringLiteral("cardState"), QVariant::fromValue(&state)},
             {QStringLiteral("inView"), false}}));
        auto *card = qobject_cast<QQuickItem *>(object.get());
        if (!card) {
            qWarning() << component.errorString();
            return nullptr;
        }
        // This sets only the visual parent. The returned pointer still owns the card and removes
        // it from the shared window at the end of the test.
        card->setParentItem(m_window.contentItem());
        card->setWidth(900);
        return object;
    }

    // A popup is not an item, so it cannot use setParentItem(). Its parent property is set to the
    // window's content item instead, which gives it a window to open in. The file is named
    // relative to the feed views.
    std::unique_ptr<QObject> createDialog(const char *file, State &state)
    {
        QQmlComponent component(&m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/") + file));
        std::unique_ptr<QObject> dialog(
            component.createWithInitialProperties({{QStringLiteral("cardState"), QVariant::fromValue(&state)}}));
        if (!dialog)
            qWarning() << component.errorString();
        else
            dialog->setProperty("parent", QVariant::fromValue(m_window.contentItem()));
        return dialog;
    }

    // The search starts at the popup's content item, because the popup itself has no place in the
    // item tree.
    QQuickItem *find(QObject *dialog, const QString &name)
    {
        return test::findItem(qvariant_cast<QQuickItem *>(dialog->property("contentItem")), name);
    }

    // Sends a real click to the item's centre in window coordinates: an item of 80 by 40 at (100,
    // 50) is clicked at (140, 70). It must therefore be laid out and not covered; a missing item
    // is recorded as a failure.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
    }

private slots:
    void initTestCase()
    {
        // The scenario file is looked up in the directory named by TVR_SCENARIOS_DIR, so without
        // that variable the set-up is expected to fail here.
        QVERIFY(m_api.start());
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR")
                                            + QStringLiteral("/diagnosis_faults.json")));
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(1440, 900);
        m_window.show();
        // Keys are sent to the window, and its items have active focus only while the window is
        // active.
        m_window.requestActivate();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }

    void init()
    {
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        ToastController::instance().reset();
        m_outputs = std::make_shared<RecordingOutputs>();
        m_actions.clear();
        // confirmationButtonsStackWhenNarrow() leaves the window at 390 by 844; clicks in later
        // tests count on the full size.
        m_window.resize(1440, 900);
    }

    // The first column is either the object name of a button or one of the words "escape" and
    // "outside". Only confirming creates a task, and only viewing hands out an action; the other
    // ways leave both at 0.
    void confirmation_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("created");
        QTest::addColumn<int>("viewed");
        QTest::newRow("confirm") << "diagnosis-generate-confirmation-confirm" << 1 << 0;
        QTest::newRow("cancel") << "diagnosis-generate-confirmation-cancel" << 0 << 0;
        QTest::newRow("close button") << "diagnosis-generate-confirmation-close" << 0 << 0;
        QTest::newRow("Esc") << "escape" << 0 << 0;
        QTest::newRow("tap outside") << "outside" << 0 << 0;
        QTest::newRow("view the report") << "diagnosis-generate-confirmation-view" << 0 << 1;
    }

    void confirmation()
    {
        QFETCH(QString, how);
        QFETCH(int, created);
        QFETCH(int, viewed);
        auto state = makeState();
        const auto dialog = createDialog("GenerateReportConfirmationDialog.qml", *state);
        QVERIFY(dialog);
        state->triggerAction(State::kDiagnosisSection, 0);
        // A popup counts as opened only when its enter transition has ended, so positions are at
        // rest before the mouse is used.
        QTRY_VERIFY(dialog->property("opened").toBool());
        const QString message = find(dialog.get(), "diagnosis-generate-confirmation-message")->property("text").toString();
        // The server's title is shown as text, not markup.
        QVERIFY2(message.contains(QStringLiteral("每日推送&lt;b&gt;报告")), qPrintable(message));
        QVERIFY(message.contains(QStringLiteral("5分钟")));
        QCOMPARE(find(dialog.get(), "diagnosis-generate-confirmation-updated")->property("text").toString(),
                 QStringLiteral("更新于  2026-12-14"));

        // The corner (5, 5) lies outside the dialog, which is far narrower than the 1440 wide
        // window. Other values of the column are button names and get a click.
        if (how == u"escape")
            QTest::keyClick(&m_window, Qt::Key_Escape);
        else if (how == u"outside")
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(5, 5));
        else
            click(find(dialog.get(), how));
        // Waits on visible rather than opened, because opened is already false when the exit
        // transition starts.
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Waits for the count, as a task may be created after the dialog has closed. Rows that
        // expect 0 pass at once.
        QTRY_COMPARE(m_outputs->created, created);
        QCOMPARE(m_actions.size(), viewed);
        // The size was compared just above, so first() is reached only with an action in the list.
        if (viewed)
            QCOMPARE(m_actions.first().action.ext, Json({{"report_id", "r-1"}}));
        QCOMPARE(state->isActionGenerating(State::kDiagnosisSection, 0), created == 1);
    }

    void confirmationButtonsStackWhenNarrow()
    {
        // Covers both sides of the layout switch: 1440 puts the buttons in a row, 390 stacks them.
        // State and dialog are made anew for each width.
        for (const int width : {1440, 390}) {
            m_window.resize(width, 844);
            auto state = makeState();
            const auto dialog = createDialog("GenerateReportConfirmationDialog.qml", *state);
            state->triggerAction(State::kDiagnosisSection, 0);
            QTRY_VERIFY(dialog->property("opened").toBool());
            QQuickItem *cancel = find(dialog.get(), "diagnosis-generate-confirmation-cancel");
            QQuickItem *confirm = find(dialog.get(), "diagnosis-generate-confirmation-confirm");
            QTRY_VERIFY(confirm->width() > 0);
            // The button row lays out once the dialog has its width.
            const bool narrow = width == 390;
            // Both sides are booleans: whether 确认's button sits lower than the cancel button, and
            // whether the window is narrow. Waiting here lets the layout settle before the exact
            // positions are read.
            QTRY_COMPARE(confirm->mapToScene({0, 0}).y() > cancel->mapToScene({0, 0}).y(), narrow);
            const QPointF c = cancel->mapToScene({0, 0});
            const QPointF k = confirm->mapToScene({0, 0});
            if (narrow) {
                QVERIFY2(k.y() > c.y(), "stacked, 取消 on top");
                QCOMPARE(cancel->width(), confirm->width());
            } else {
                QCOMPARE(k.y(), c.y());
                QVERIFY(c.x() < k.x());
            }
            // At most 600 and 32 narrower than the window, both scaled.
            const TvrScreenUtil &scale = TvrScreenUtil::instance();
            // At a scale of 1, the wide window gives min(600, 1408) = 600 and the narrow one
            // min(600, 358) = 358.
            QTRY_COMPARE(dialog->property("width").toReal(),
                     std::min(scale.spacingValue(600), width - scale.spacingValue(32)));
            QMetaObject::invokeMethod(dialog.get(), "close");
        }
    }

    // The card itself opens both dialogs when its state asks for them; it
    // makes none before.
    void cardShowsBothDialogs()
    {
        auto state = makeState();
        const std::unique_ptr<QObject> object = createCard(*state);
        QVERIFY(object);
        // Searches the card's children anew at each call, so a second dialog made by a repeated
        // request would show up in the count.
        const auto made = [&](const char *name) { return object->findChildren<QObject *>(QLatin1String(name)); };
        QVERIFY(made("diagnosis-generate-confirmation-dialog").isEmpty());
        QVERIFY(made("diagnosis-roadshow-dialog").isEmpty());
        // The first request makes the dialog and opens it; a later one opens
        // the same dialog.
        for (int request = 0; request < 2; ++request) {
            // The count is compared right after the tap without waiting, so the dialog has to be
            // made during the call; only its opening is waited for.
            state->card()->tapButton(State::kDiagnosisSection, 0);
            QCOMPARE(made("diagnosis-generate-confirmation-dialog").size(), 1);
            QObject *confirmation = made("diagnosis-generate-confirmation-dialog").constFirst();
            QTRY_VERIFY(confirmation->property("opened").toBool());
            QMetaObject::invokeMethod(confirmation, "close");
            // The dialog must be fully closed before the next one is requested, so that the second
            // round really reopens it.
            QTRY_VERIFY(!confirmation->property("visible").toBool());

            state->openRoadshowReservationDialog();
            QCOMPARE(made("diagnosis-roadshow-dialog").size(), 1);
            QObject *roadshow = made("diagnosis-roadshow-dialog").constFirst();
            QTRY_VERIFY(roadshow->property("opened").toBool());
            QMetaObject::invokeMethod(roadshow, "close");
            QTRY_VERIFY(!roadshow->property("visible").toBool());
        }
        // Opening and dismissing alone must neither create a task nor hand out an action.
        QCOMPARE(m_outputs->created, 0);
        QVERIFY(m_actions.isEmpty());
    }

    // The button names a task the feed saw complete (the server still flags
    // it generating): it takes a tap, and the generation confirmed then spins
    // it; a tap on the spinning button asks nothing more.
    void regenerationSpinsOverATaskCompletedElsewhere()
    {
        // Here the button carries "t-old" and the completed check answers true for it, so the
        // button starts out idle.
        auto state = makeState(QStringLiteral("600001"), QStringLiteral("t-old"));
        const std::unique_ptr<QObject> object = createCard(*state);
        QVERIFY(object);
        QQuickItem *button = test::findItem(qobject_cast<QQuickItem *>(object.get()),
                                            QStringLiteral("diagnosis-action-diagnosis-generate"));
        QVERIFY(button);
        // The click needs the button's final place, and an item without a width has not been laid
        // out yet.
        QTRY_VERIFY(button->width() > 0 && button->isVisible());
        QVERIFY(!button->property("generating").toBool());
        // Counts the state's requests for confirmation and is connected before the first tap, so
        // none is missed.
        QSignalSpy asked(state.get(), &State::confirmationRequested);

        click(button);
        QCOMPARE(asked.size(), 1);
        const QList<QObject *> dialogs = object->findChildren<QObject *>(QStringLiteral("diagnosis-generate-confirmation-dialog"));
        QCOMPARE(dialogs.size(), 1);
        QTRY_VERIFY(dialogs.first()->property("opened").toBool());
        click(find(dialogs.first(), QStringLiteral("diagnosis-generate-confirmation-confirm")));
        QTRY_VERIFY(!dialogs.first()->property("visible").toBool());
        QTRY_COMPARE(m_outputs->created, 1);
        QTRY_VERIFY(button->property("generating").toBool());

        // The button is spinning now. The request count staying at 1 shows that the state ignored
        // the tap, and the other two checks that nothing followed from it.
        click(button);
        QCOMPARE(asked.size(), 1);
        QVERIFY(!dialogs.first()->property("visible").toBool());
        QCOMPARE(m_outputs->created, 1);
    }

    void roadshowSubmits()
    {
        auto state = makeState(QStringLiteral("600020"));
        const auto dialog = createDialog("RoadshowReservationDialog.qml", *state);
        QVERIFY(dialog);
        state->openRoadshowReservationDialog();
        QTRY_VERIFY(dialog->property("opened").toBool());
        QQuickItem *field = find(dialog.get(), "diagnosis-roadshow-message");
        QVERIFY(field);
        // Sets the text directly instead of typing it, which needs no focus or input method.
        field->setProperty("text", QStringLiteral("希望参加路演"));
        click(find(dialog.get(), "diagnosis-roadshow-submit"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // Compares the whole list, so an additional toast would fail the test as well.
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Success, State::kReservationSubmitted)});
        // The log is not cleared beforehand: the tests above open this dialog at most, but do not
        // submit it, so a single request is expected.
        const auto sent = m_api.platform.requestsTo(QStringLiteral("/api/v2/roadshow/reservations"));
        QCOMPARE(sent.size(), 1);
        QCOMPARE(test::bodyJson(sent.first()).at("message"), Json("希望参加路演"));
    }

    void roadshowWhileSubmitting()
    {
        // Removes the request that roadshowSubmits() left, so that the count at the end covers
        // this submission only.
        m_api.platform.clearRequests();
        auto state = makeState(QStringLiteral("600022")); // never answered
        const auto dialog = createDialog("RoadshowReservationDialog.qml", *state);
        state->openRoadshowReservationDialog();
        QTRY_VERIFY(dialog->property("opened").toBool());
        find(dialog.get(), "diagnosis-roadshow-message")->setProperty("text", QStringLiteral("意向"));
        QQuickItem *submit = find(dialog.get(), "diagnosis-roadshow-submit");
        click(submit);
        // The changed label shows that the submission is running; the disabled buttons are checked
        // only after that.
        QTRY_COMPARE(submit->property("text").toString(), QStringLiteral("提交中..."));
        QVERIFY(!submit->property("enabled").toBool());
        QVERIFY(!find(dialog.get(), "diagnosis-roadshow-cancel")->property("enabled").toBool());
        QVERIFY(!find(dialog.get(), "diagnosis-roadshow-close")->property("enabled").toBool());
        // Esc does not leave while submitting; a tap outside does.
        QTest::keyClick(&m_window, Qt::Key_Escape);
        QVERIFY(dialog->property("visible").toBool());
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(!dialog->property("visible").toBool());
        // The dialog may close before the request has reached the platform, so its arrival is
        // waited for. Leaving does not take the request back, and with no answer there is no
        // toast.
        QTRY_COMPARE(m_api.platform.requestsTo(QStringLiteral("/api/v2/roadshow/reservations")).size(), 1);
        QVERIFY(test::shownToasts().isEmpty());
    }
};

TVR_TEST_MAIN(TstDiagnosisDialogs)
#include "tst_diagnosis_dialogs.moc"
