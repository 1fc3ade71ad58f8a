/*
 * Checks the commands offered on a workbench output: which ones the menu lists, when they are
 * enabled, and what running one does. run() refuses an unavailable action, asks for confirmation
 * where the action has one, then sends a single request or calls the download callback, and
 * reports an Outcome with a kind and a message. While a command is open it counts as loading for
 * that output and action, which blocks a repeat but not other outputs. Tests start a command, let
 * it reach its request, answer by hand and then collect the outcome.
 */
#include "data/repositories/api_workbench_output_repository.h"
#include "data/scripted_requests.h"
#include "data/services/workbench_output_service.h"
#include "support/test_main.h"
#include "views_models/workbench/workbench_output_commands.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;
using OutcomeKind = WorkbenchOutputCommands::Outcome::Kind;

namespace {

// The defaults allow delete, publish, setPublic and convertToSource to run. The btns list shapes
// the menu only: enabled() and commands() leave it empty and the actions still work.
WorkbenchOutputItem output(QStringList btns = {}, const QString &id = QStringLiteral("o1"))
{
    WorkbenchOutputItem item;
    item.id = id;
    item.title = QStringLiteral("年报解读");
    item.ytddHtmlId = QStringLiteral("abc");
    item.btns = std::move(btns);
    return item;
}

// Commands over scripted replies; the confirmation answers what `accept` says
// and records what it was asked.
struct OutputCommandsFixture
{
    testing::ScriptedRequests requests;
    bool accept = true;
    QList<WorkbenchOutputCommands::Confirmation> asked;
    int downloads = 0;
    // Has to be declared after the members above, because its initialiser calls
    // requests.function(). Both lambdas hold this, so a fixture must stay where it was built and
    // not be copied or moved.
    WorkbenchOutputCommands commands{
        std::make_shared<ApiWorkbenchOutputRepository>(std::make_shared<WorkbenchOutputService>(requests.function())),
        [this](WorkbenchOutputCommands::Confirmation c) -> QCoro::Task<bool> {
            asked.append(c);
            co_return accept;
        },
        [this](WorkbenchOutputItem) -> QCoro::Task<void> {
            ++downloads;
            co_return;
        }};

    // Lets a started command get as far as it can without a reply. One resumed step may queue the
    // next, hence several rounds. Waiting for the task itself would not end here, since the reply
    // is given only afterwards.
    static void settle()
    {
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

class TstWorkbenchOutputCommands : public QObject
{
    Q_OBJECT

private slots:
    void menuActions_data()
    {
        QTest::addColumn<QStringList>("btns");
        QTest::addColumn<bool>("generating");
        QTest::addColumn<QStringList>("menu");
        QTest::newRow("unknown and repeats dropped") << QStringList{"delete", "download", "x", "download"} << false
                                                     << QStringList{"download", "delete"};
        // The menu has its own fixed order, whatever order the server lists the buttons in: delete
        // comes first in btns and last in the menu.
        QTest::newRow("menu order") << QStringList{"delete", "publish", "convertToSource", "download", "setPublic"}
                                    << false
                                    << QStringList{"setPublic", "download", "convertToSource", "publish", "delete"};
        QTest::newRow("generating offers nothing") << QStringList{"delete"} << true << QStringList{};
    }

    void menuActions()
    {
        QFETCH(QStringList, btns);
        QFETCH(bool, generating);
        WorkbenchOutputItem item = output(btns);
        item.isGenerating = generating;
        // QTEST compares with the column of that name in the current row, so this column needs no
        // QFETCH.
        QTEST(WorkbenchOutputCommands::menuActionsOf(item), "menu");
    }

    void enabled_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<int>("pubStatus");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("enabled");
        // Publishing needs a report id and a status of 0; the next two rows break one of these
        // each. The set public row has neither and is still enabled.
        QTest::newRow("publish unpublished") << "o1" << "abc" << 0 << "publish" << true;
        QTest::newRow("publish published") << "o1" << "abc" << 1 << "publish" << false;
        QTest::newRow("publish without report") << "o1" << "" << 0 << "publish" << false;
        QTest::newRow("delete without id") << "" << "abc" << 0 << "delete" << false;
        QTest::newRow("set public") << "o1" << "" << 1 << "setPublic" << true;
        QTest::newRow("unknown") << "o1" << "abc" << 0 << "share" << false;
    }

    void enabled()
    {
        QFETCH(QString, id);
        QFETCH(QString, reportId);
        QFETCH(int, pubStatus);
        QFETCH(QString, action);
        OutputCommandsFixture f;
        WorkbenchOutputItem item = output({}, id);
        item.ytddHtmlId = reportId;
        item.pubStatus = pubStatus;
        QTEST(f.commands.isActionEnabled(item, action), "enabled");
    }

    // What each command asks first, where it goes and what the user sees after.
    void commands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("confirmTitle");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("toast");
        QTest::newRow("delete") << "delete" << "删除产出" << "/agent_output/delete_output_type" << "删除成功";
        QTest::newRow("publish") << "publish" << "发布产出" << "/index_new/ai_visual_submit" << "发布成功";
        QTest::newRow("set public") << "setPublic" << "设为公开产出" << "/agent_output/set_public" << "设置公开成功";
        // An empty title means that this action asks for no confirmation and goes straight to its
        // request.
        QTest::newRow("convert") << "convertToSource" << "" << "/agent_output/sync_output_to_knowledge"
                                 << "已转换成来源";
    }

    void commands()
    {
        QFETCH(QString, action);
        QFETCH(QString, confirmTitle);
        OutputCommandsFixture f;
        auto task = f.commands.run(output(), action, QStringLiteral("600519"));
        // The request has to be out before replyLast() can answer it, and confirmed actions first
        // pass through the confirmation coroutine.
        OutputCommandsFixture::settle();
        QCOMPARE(f.asked.isEmpty() ? QString() : f.asked.first().title, confirmTitle);
        QCOMPARE(f.requests.count(), 1);
        QTEST(f.requests.last().path, "path");
        // output() builds a new item here, so loading is matched by the item's values and not by
        // the object passed to run().
        QVERIFY(f.commands.isActionLoading(output(), action));
        f.requests.replyLast(Json{{"state", 1}});
        const WorkbenchOutputCommands::Outcome outcome = QCoro::waitFor(std::move(task));
        QCOMPARE(outcome.kind, OutcomeKind::succeeded);
        QTEST(outcome.message, "toast");
        QVERIFY(outcome.refresh());
        QVERIFY(!f.commands.isActionLoading(output(), action));
    }

    void confirmationTexts()
    {
        // The texts come from a static method, so no fixture is needed. The item's title is quoted
        // in the message, and danger sets deleting apart from making public.
        const auto remove = WorkbenchOutputCommands::confirmationFor(output(), QStringLiteral("delete"));
        QCOMPARE(remove->message, "确定要删除“年报解读”吗？");
        QVERIFY(remove->danger);
        const auto makePublic = WorkbenchOutputCommands::confirmationFor(output(), QStringLiteral("setPublic"));
        QCOMPARE(makePublic->message, "确定要将“年报解读”设为公开吗？");
        QVERIFY(!makePublic->danger);
    }

    void declinedDeleteSendsNothing()
    {
        OutputCommandsFixture f;
        f.accept = false;
        // Can be awaited at once: a declined command ends without a request, so there is no reply
        // to give first.
        const auto outcome = QCoro::waitFor(f.commands.run(output(), QStringLiteral("delete"), QString()));
        QCOMPARE(outcome.kind, OutcomeKind::declined);
        QCOMPARE(f.requests.count(), 0);
        QVERIFY(!f.commands.isActionLoading(output(), QStringLiteral("delete")));
    }

    void doubleClickSendsOnce()
    {
        OutputCommandsFixture f;
        // This action asks nothing, so its request goes out within run() itself, and the counts
        // below need no settle().
        auto first = f.commands.run(output(), QStringLiteral("convertToSource"), QStringLiteral("600519"));
        const auto second = QCoro::waitFor(
            f.commands.run(output(), QStringLiteral("convertToSource"), QStringLiteral("600519")));
        // The repeat returns at once while the first command is still open; if it waited for the
        // first, waitFor() would not come back.
        QCOMPARE(second.kind, OutcomeKind::alreadyRunning);
        QCOMPARE(f.requests.count(), 1);
        // Another output's command is not held up.
        auto other = f.commands.run(output({}, QStringLiteral("o2")), QStringLiteral("convertToSource"), QString());
        QCOMPARE(f.requests.count(), 2);
        f.requests.reply(0, Json{{"state", 1}});
        f.requests.reply(1, Json{{"state", 1}});
        QCOMPARE(QCoro::waitFor(std::move(first)).kind, OutcomeKind::succeeded);
        QCOMPARE(QCoro::waitFor(std::move(other)).kind, OutcomeKind::succeeded);
    }

    void stockCodeFallsBack()
    {
        OutputCommandsFixture f;
        WorkbenchOutputItem own = output();
        own.stockCode = QStringLiteral("000001");
        auto a = f.commands.run(own, QStringLiteral("setPublic"), QStringLiteral("600519"));
        OutputCommandsFixture::settle();
        // The item's own stock code wins over the one passed to run(), which serves only when the
        // item has none.
        QCOMPARE(f.requests.last().params["stock_code"], "000001");
        // Uses another id because setPublic on o1 is still unanswered.
        auto b = f.commands.run(output({}, QStringLiteral("o2")), QStringLiteral("setPublic"), QStringLiteral("600519"));
        OutputCommandsFixture::settle();
        QCOMPARE(f.requests.last().params["stock_code"], "600519");
        f.requests.reply(0, Json{{"state", 1}});
        f.requests.reply(1, Json{{"state", 1}});
        // Both commands are finished before the fixture goes away, so no coroutine is left waiting
        // on it.
        QCoro::waitFor(std::move(a));
        QCoro::waitFor(std::move(b));
    }

    void failuresAndRefusals_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The kind is stored as an int, so the enum needs no metatype of its own. In this row the
        // reply has no msg, and the command's own failure text is used.
        QTest::newRow("server failure") << "delete" << "o1" << int(OutcomeKind::failed) << "删除失败";
        QTest::newRow("disabled publish") << "publish" << "o1" << int(OutcomeKind::unavailable) << "该产出当前不可发布";
        QTest::newRow("disabled other") << "delete" << "" << int(OutcomeKind::unavailable) << "当前操作不可用";
        QTest::newRow("unknown") << "share" << "o1" << int(OutcomeKind::unavailable) << "暂不支持该操作";
    }

    void failuresAndRefusals()
    {
        QFETCH(QString, action);
        QFETCH(QString, id);
        OutputCommandsFixture f;
        WorkbenchOutputItem item = output({}, id);
        // A published item is what makes publish unavailable. The delete row gets there through
        // its empty id, and "share" is not a known action.
        if (action == u"publish")
            item.pubStatus = 1;
        auto task = f.commands.run(item, action, QString());
        OutputCommandsFixture::settle();
        // Only the server failure row sends a request; the others end before that, and there is
        // nothing to answer.
        if (f.requests.count() > 0)
            f.requests.replyLast(Json{{"state", 0}});
        const auto outcome = QCoro::waitFor(std::move(task));
        QTEST(int(outcome.kind), "kind");
        QTEST(outcome.message, "message");
    }

    void downloadRunsOnce()
    {
        OutputCommandsFixture f;
        const auto outcome = QCoro::waitFor(f.commands.run(output(), QStringLiteral("download"), QString()));
        // Downloading has a kind of its own and goes through the callback given to the
        // constructor, so no request is recorded.
        QCOMPARE(outcome.kind, OutcomeKind::downloaded);
        QCOMPARE(f.downloads, 1);
        QCOMPARE(f.requests.count(), 0);
    }
};

TVR_TEST_GUILESS_MAIN(TstWorkbenchOutputCommands)
#include "tst_workbench_output_commands.moc"
