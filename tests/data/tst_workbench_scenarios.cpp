/*
 * Runs the workbench repositories and the view model against a fake platform, checking lists,
 * paging, report polling, actions and failure texts. A scenario file loaded into the platform
 * decides the replies, and the repositories turn them into values, poll states or exceptions. The
 * platform and both repositories are shared by the slots, so order counts: the demo slots use the
 * replies loaded in initTestCase(), and the fault slots after them load their own. Poll timers
 * come from a factory handed to the view model, so polls happen when the test fires them.
 */
#include "common/http_utils.h"
#include "data/repositories/api_workbench_output_repository.h"
#include "data/repositories/workshop_preset_repository.h"
#include "data/services/workbench_output_service.h"
#include "data/services/workshop_preset_service.h"
#include "fake_platform/fake_platform.h"
#include "support/manual_timers.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/workbench/workbench_view_model.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

// The demo's workbench data read through the real repositories and the view
// model against the fake platform, with poll timers fired by hand.
class TstWorkbenchScenarios : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::shared_ptr<ApiWorkbenchOutputRepository> m_outputs =
        std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>());
    std::shared_ptr<WorkshopPresetRepository> m_presets =
        std::make_shared<WorkshopPresetRepository>(std::make_shared<WorkshopPresetService>());

    // Without TVR_SCENARIOS_DIR the name is resolved against the working directory, as a QDir made
    // from an empty path means the current one.
    static QString scenario(const char *name)
    {
        return QDir(qEnvironmentVariable("TVR_SCENARIOS_DIR")).filePath(QString::fromLatin1(name));
    }

    // Turns a failure into text a test can compare. The task's value is dropped and success gives
    // an empty string; the prefix keeps an AppException with an empty message apart from success.
    // Other exceptions pass through. The task is taken by value, so this coroutine owns it while
    // it waits.
    template<typename T>
    static QCoro::Task<QString> messageOf(QCoro::Task<T> task)
    {
        try {
            co_await std::move(task);
        } catch (const AppException &error) {
            co_return QStringLiteral("failed: ") + error.message();
        }
        co_return QString();
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        // The address is read after the start, and the host must be set before a request goes out.
        // A failed check here makes QtTest skip the test slots.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        QVERIFY(m_platform.loadScenario(scenario("demo.json")));
    }

    void demoListsPollAndComplete()
    {
        // Declared before the model so that the timers outlive it.
        testing::ManualTimers timers;
        WorkbenchViewModel model(QStringLiteral("600519"), QStringLiteral("77"), m_outputs, m_presets, timers.factory());
        QCoro::waitFor(model.loadInitial());

        QStringList presets;
        for (const WorkshopPresetType &preset : model.presets())
            presets << preset.displayName();
        // Two of the names differ by a single space and must stay separate entries.
        QCOMPARE(presets, (QStringList{"全部", "市值诊断报告", "业绩说明会问答", "投资者关系周报", "投资者关系 周报",
                                       "公告解读"}));
        QVERIFY(model.presets().last().needFile);

        // 25 outputs over three pages.
        QCOMPARE(model.items().size(), 10);
        QCoro::waitFor(model.loadMore());
        QCoro::waitFor(model.loadMore());
        QCOMPARE(model.items().size(), 25);
        QVERIFY(!model.hasMore());
        // With hasMore() false a further call sends nothing, so the platform has still seen three
        // list requests. No earlier slot asks for this list, which keeps the count exact.
        QCoro::waitFor(model.loadMore());
        QCOMPARE(m_platform.requestsTo(WorkbenchOutputService::kOutputListPath).size(), 3);

        // One generating output has a report id; it completes on the third poll.
        QCOMPARE(model.watchedReportIds(), QStringList{"r-9001"});
        const QString pollPath = WorkbenchOutputService::kReportHtmlPath;
        // One timer is armed per round. The request travels through the event loop, so its arrival
        // is waited for. After polls 1 and 2 the model must arm the next timer before the loop
        // goes round, or fireAll() would find none; after poll 3 none is expected.
        for (int poll = 1; poll <= 3; ++poll) {
            QCOMPARE(timers.fireAll(), 1);
            QTRY_COMPARE(m_platform.requestsTo(pollPath).size(), poll);
            if (poll < 3)
                QTRY_COMPARE(timers.pending(), 1);
        }
        // The request count can reach three before the reply has been handled, so the end of the
        // watch, the new title and the end of loading are each waited for.
        QTRY_VERIFY(model.watchedReportIds().isEmpty());
        QTRY_COMPARE(model.items().first().displayTitle(), "云岭酿造市值诊断报告（完整版）");
        QTRY_VERIFY(!model.loading());
        QVERIFY(!model.items().first().isGenerating);
        QCOMPARE(timers.pending(), 0);
        QCOMPARE(model.takePollingNotice(), std::nullopt);
    }

    // Uses the demo replies still loaded from initTestCase(), so it has to run before faults()
    // loads others. The created task's id is fed into the status call, which completes at the
    // first poll, unlike r-9001 above.
    void demoActions()
    {
        QCOMPARE(QCoro::waitFor(m_outputs->setOutputPublic(QStringLiteral("9004"), QStringLiteral("600519"))),
                 "设置公开成功");
        QCOMPARE(QCoro::waitFor(m_outputs->publishOutput(QStringLiteral("r-9004"))), "发布成功");
        QCOMPARE(QCoro::waitFor(m_outputs->convertToSource(QStringLiteral("9004"), QStringLiteral("600519"))),
                 "已转换成来源");
        QCOMPARE(QCoro::waitFor(m_outputs->deleteOutput(QStringLiteral("9004"))), "删除成功");
        WorkbenchOutputRepository::ReportTaskRequest request;
        request.agentId = 301;
        request.reportType = 21;
        request.stockCode = QStringLiteral("600519");
        request.agentSource = Json::parse(R"([{"id":"n1","type":"2,21"}])");
        const ReportTaskCreationResult created = QCoro::waitFor(m_outputs->createReportTask(request));
        QCOMPARE(created.taskId, "r-9101");
        const ReportTaskPollResult polled = QCoro::waitFor(m_outputs->fetchReportTaskStatus(created.taskId, "v4"));
        QCOMPARE(polled.state, ReportTaskPollState::completed);
        QCOMPARE(polled.title, "公告解读报告");
    }

    // Each failure path reaches the caller with its own text.
    void faults_data()
    {
        // The operation picks a branch in faults(). A name without a branch would leave the
        // message empty and fail its row, since each row expects a text. The two list rows make
        // the same call for agents 0 and 201 and expect different errors.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("list, first page") << "list" << "failed: 交付物产出列表加载失败";
        QTest::newRow("list, other agent") << "list 201" << "failed: 请求失败: 500";
        QTest::newRow("presets") << "presets" << "failed: 服务繁忙，请稍后重试";
        QTest::newRow("set public") << "public" << "failed: 设置公开失败";
        QTest::newRow("publish") << "publish" << "failed: 仅已完成的作品可以发布";
        QTest::newRow("convert") << "convert" << "failed: 转为来源失败";
        QTest::newRow("delete") << "delete" << "failed: 删除失败";
        QTest::newRow("create task") << "create" << "failed: 创建作品任务失败";
    }

    void faults()
    {
        QFETCH(QString, operation);
        QVERIFY(m_platform.loadScenario(scenario("workbench_faults.json")));
        const QString code = QStringLiteral("600519");
        QString message;
        if (operation == u"list")
            message = QCoro::waitFor(messageOf(m_outputs->fetchOutputList({QStringLiteral("0"), 1, {}, {}, code})));
        else if (operation == u"list 201")
            message = QCoro::waitFor(messageOf(m_outputs->fetchOutputList({QStringLiteral("201"), 1, {}, {}, code})));
        else if (operation == u"presets")
            message = QCoro::waitFor(messageOf(m_presets->fetchPresetTypes(QStringLiteral("77"), code)));
        else if (operation == u"public")
            message = QCoro::waitFor(messageOf(m_outputs->setOutputPublic(QStringLiteral("9004"), code)));
        else if (operation == u"publish")
            message = QCoro::waitFor(messageOf(m_outputs->publishOutput(QStringLiteral("r-9004"))));
        else if (operation == u"convert")
            message = QCoro::waitFor(messageOf(m_outputs->convertToSource(QStringLiteral("9004"), code)));
        else if (operation == u"delete")
            message = QCoro::waitFor(messageOf(m_outputs->deleteOutput(QStringLiteral("9004"))));
        else if (operation == u"create")
            message = QCoro::waitFor(messageOf(m_outputs->createReportTask({})));
        QTEST(message, "message");
    }

    // A poll that fails for good leaves its notice; the server's "not yet" does not.
    void pollFaults()
    {
        QVERIFY(m_platform.loadScenario(scenario("workbench_faults.json")));
        // Both outcomes come back as a result, not as an exception, so messageOf() is not needed.
        // The expired login is final and carries a text; the broken report stays pending, so it
        // can be polled again.
        const ReportTaskPollResult expired = QCoro::waitFor(m_outputs->fetchReportTaskStatus("r-expired", "v4"));
        QCOMPARE(expired.state, ReportTaskPollState::terminalFailure);
        QCOMPARE(expired.message, "登录已过期，请重新登录");
        const ReportTaskPollResult broken = QCoro::waitFor(m_outputs->fetchReportTaskStatus("r-broken", "v4"));
        QCOMPARE(broken.state, ReportTaskPollState::pending);
    }

    void cleanupTestCase() { m_platform.clearReplies(); }
};

TVR_TEST_MAIN(TstWorkbenchScenarios)
#include "tst_workbench_scenarios.moc"
