/*
 * Checks the workbench output repository against scripted requests: how it builds parameters,
 * reads rows and pages, and turns replies into results or failure messages. Most repository tests
 * follow one path: start the call, inspect the recorded request, hand over a reply, then wait for
 * the task. Row reading, page assembly and the success rule are called directly, without a
 * request. Creating a report task reports failure by exception, while polling one returns it as a
 * state, and what counts as success differs between polling and the other calls.
 */
#include "common/app_exception.h"
#include "data/repositories/api_workbench_output_repository.h"
#include "data/scripted_requests.h"
#include "data/services/workbench_output_service.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

#include <functional>

using namespace tvr;

namespace {

Json parsed(const char *text)
{
    return Json::parse(text);
}

// Flattens the tags so one string column can describe a whole list in order: two tags give
// "重要=重要|7=7", and no tags give an empty string.
QString tagsText(const QList<WorkbenchOutputTag> &tags)
{
    QStringList parts;
    for (const WorkbenchOutputTag &tag : tags)
        parts << tag.key + QLatin1Char('=') + tag.label;
    return parts.join(QLatin1Char('|'));
}

// The failure message of a task, or nothing when it succeeded.
template<typename T>
QCoro::Task<std::optional<QString>> outputFailureOf(QCoro::Task<T> task)
{
    // Catches WorkbenchOutputException rather than the AppException base, so tests using this
    // helper also require the specific type; another exception would escape to the waiting test.
    try {
        co_await std::move(task);
    } catch (const WorkbenchOutputException &error) {
        co_return error.message();
    }
    co_return std::nullopt;
}

} // namespace

// The workbench repository's failures: the message the user sees and the shared
// exception base the view models catch.
class TstWorkbenchOutputRepository : public QObject
{
    Q_OBJECT

private slots:
    void failureMessages_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("code");
        // The general failure text expected when the server gives no usable message: missing,
        // empty, whitespace and null are treated alike.
        const QString fallback = ApiWorkbenchOutputRepository::kDefaultFailure;
        QTest::newRow("missing msg") << QByteArray(R"({"state":0})") << fallback << 0;
        QTest::newRow("empty msg") << QByteArray(R"({"state":0,"msg":""})") << fallback << 0;
        // The state may be text: "0" still yields result code 0, and a message of spaces and a
        // line break is blank after trimming.
        QTest::newRow("whitespace msg") << QByteArray(R"({"status":"0","msg":" \n "})") << fallback << 0;
        QTest::newRow("null msg") << QByteArray(R"({"code":0,"msg":null})") << fallback << 0;
        QTest::newRow("real msg kept, trimmed") << QByteArray(R"({"state":0,"msg":" 无权限 "})") << "无权限" << 0;
        // An unrecognised state fails as well, and its own number is kept as the result code, here
        // 7.
        QTest::newRow("unknown state") << QByteArray(R"({"state":7,"msg":""})") << fallback << 7;
        // An array has no state to read, so the service's bad-reply text is used in place of the
        // general one, with code 0.
        QTest::newRow("not an object") << QByteArray("[1,2]") << WorkbenchOutputService::kBadReplyMessage << 0;
    }

    void failureMessages()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        QFETCH(int, code);
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        // Catches through the AppException base on purpose: the row passes only if the thrown type
        // derives from it, and the returned copy still carries message and result code.
        auto task = [&]() -> QCoro::Task<std::optional<AppException>> {
            try {
                const QString code = QStringLiteral("600519");
                co_await repository.fetchGeneratingOutputCount(code);
            } catch (const AppException &error) {
                co_return error;
            }
            co_return std::nullopt;
        }();
        // The task ran up to its request when it was created, so there is exactly one request to
        // answer before waiting.
        QCOMPARE(requests.count(), 1);
        requests.replyLast(Json::parse(reply.toStdString()));
        const std::optional<AppException> error = QCoro::waitFor(std::move(task));
        // QVERIFY leaves the function on failure, which protects the dereferences below when the
        // call unexpectedly succeeds.
        QVERIFY(error);
        QCOMPARE(error->message(), message);
        QCOMPARE(error->resultCode(), std::optional<int>(code));
    }

    void successCountsGeneratingRows()
    {
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        auto task = repository.fetchGeneratingOutputCount(QStringLiteral("600519"));
        // The number 1 and the text "true" count as generating. The row with 0 does not, and the
        // bare 3 is no row at all, so the result is 2.
        requests.replyLast(Json::parse(
            R"({"state":1,"data":{"list":[{"is_generating":1},{"is_generating":"true"},{"is_generating":0},3]}})"));
        QCOMPARE(QCoro::waitFor(std::move(task)), 2);
    }

    // One row read by the item reader: the lenient fields that are easy to get wrong.
    void itemReader_data()
    {
        QTest::addColumn<Json>("row");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("displayTitle");
        QTest::addColumn<QString>("tags");
        QTest::addColumn<bool>("generating");
        QTest::addColumn<int>("reportType");
        QTest::addColumn<int>("expectedTime");
        QTest::addColumn<QString>("expectedTimeText");

        // An empty name does not block the fallback: the title then comes from show_title inside
        // ytdd_info.
        QTest::newRow("title from ytdd_info") << parsed(R"({"name":"","ytdd_info":{"show_title":"年报解读"}})")
                                              << "年报解读" << "年报解读" << "" << false << 0 << 0 << "";
        QTest::newRow("own show_title first") << parsed(R"({"show_title":"甲","ytdd_info":{"show_title":"乙"}})")
                                              << "甲" << "甲" << "" << false << 0 << 0 << "";
        // title stays empty while displayTitle() supplies the placeholder, so code that needs to
        // know whether a title exists has to look at title.
        QTest::newRow("no title at all") << parsed(R"({"id":"1"})") << "" << "未命名产出" << "" << false << 0 << 0 << "";
        // Plain text is accepted in place of a list and becomes a single tag, trimmed, with the
        // same key and label.
        QTest::newRow("tags as padded text") << parsed(R"({"name":"a","tags":"  年报  "})") << "a" << "a"
                                             << "年报=年报" << false << 0 << 0 << "";
        // A key without a label serves as both. The entry with two empty strings, the blank text
        // and the null are dropped, leaving "a=a".
        QTest::newRow("tags list with fallbacks")
            << parsed(R"({"name":"a","tags":[{"key":"a"},{"key":"","label":""},"   ",null]})") << "a" << "a" << "a=a"
            << false << 0 << 0 << "";
        // Tags may also arrive under keywords. A lone label fills the key after trimming, and the
        // number 7 becomes the text "7".
        QTest::newRow("tags under keywords, label only")
            << parsed(R"({"name":"a","keywords":[{"label":" 重要 "},7]})") << "a" << "a" << "重要=重要|7=7" << false
            << 0 << 0 << "";
        // Letter case does not matter for the text form. Together with the rows below, "true" and
        // "1" are read as generating while "yes" is not.
        QTest::newRow("generating text TRUE") << parsed(R"({"is_generating":"TRUE"})") << "" << "未命名产出" << ""
                                              << true << 0 << 0 << "";
        QTest::newRow("generating text 1") << parsed(R"({"is_generating":"1"})") << "" << "未命名产出" << "" << true
                                           << 0 << 0 << "";
        // For numbers, a value other than 1 can also mean generating: 2.0 is true, while 0 further
        // down is false.
        QTest::newRow("generating 2.0") << parsed(R"({"is_generating":2.0})") << "" << "未命名产出" << "" << true << 0
                                        << 0 << "";
        QTest::newRow("generating text yes") << parsed(R"({"is_generating":"yes"})") << "" << "未命名产出" << ""
                                             << false << 0 << 0 << "";
        QTest::newRow("generating 0") << parsed(R"({"is_generating":0})") << "" << "未命名产出" << "" << false << 0
                                      << 0 << "";
        QTest::newRow("report type text") << parsed(R"({"report_type":"12"})") << "" << "未命名产出" << "" << false
                                          << 12 << 0 << "";
        // A fractional number is cut, not rounded: 12.9 gives 12.
        QTest::newRow("report type 12.9") << parsed(R"({"report_type":12.9})") << "" << "未命名产出" << "" << false
                                          << 12 << 0 << "";
        // Text has to be a number as a whole. "12a" gives 0, not the leading 12.
        QTest::newRow("report type 12a") << parsed(R"({"report_type":"12a"})") << "" << "未命名产出" << "" << false
                                         << 0 << 0 << "";
        // Zero means no estimate: the number is 0 and the text stays empty, also for the padded
        // text " 0 " below.
        QTest::newRow("expected 0") << parsed(R"({"expected_time":0})") << "" << "未命名产出" << "" << false << 0 << 0
                                    << "";
        QTest::newRow("expected text 0") << parsed(R"({"expected_time":" 0 "})") << "" << "未命名产出" << "" << false
                                         << 0 << 0 << "";
        // Wording that is not a number is kept for display while expectedTime stays 0, so a zero
        // number does not imply an empty text.
        QTest::newRow("expected words") << parsed(R"({"expected_time":"约3分钟"})") << "" << "未命名产出" << ""
                                        << false << 0 << 0 << "约3分钟";
        QTest::newRow("expected 15") << parsed(R"({"expected_time":15})") << "" << "未命名产出" << "" << false << 0
                                     << 15 << "15";
    }

    void itemReader()
    {
        QFETCH(Json, row);
        const WorkbenchOutputItem item = WorkbenchOutputItem::fromMap(row);
        // QTEST compares with the column of that name in the current row, so the names here must
        // match those added in itemReader_data().
        QTEST(item.title, "title");
        QTEST(item.displayTitle(), "displayTitle");
        QTEST(tagsText(item.tags), "tags");
        QTEST(item.isGenerating, "generating");
        QTEST(item.reportType, "reportType");
        QTEST(item.expectedTime, "expectedTime");
        QTEST(item.expectedTimeText, "expectedTimeText");
    }

    void itemReaderKeepsEveryField()
    {
        // The adjacent raw strings join into one JSON object; the first piece supplies just the
        // opening brace. Several values have an unexpected type on purpose, to be converted by the
        // reader.
        const WorkbenchOutputItem item = WorkbenchOutputItem::fromMap(parsed(R"({)"
            R"("id":"o1","name":"标题","created_at":"2026-03-05 10:00:00","description":"摘要","status_text":"已完成",)"
            R"("logo":"https://x/a.png","icon_name":"report","report_type":3,"agent_id":"42","ytdd_html_id":"abc",)"
            R"("btns":["delete","download",3],"stock_code":"600519","pub_status":"1"})"));
        QCOMPARE(item.id, "o1");
        QCOMPARE(item.createdAt, "2026-03-05 10:00:00");
        QCOMPARE(item.description, "摘要");
        QCOMPARE(item.statusText, "已完成");
        QCOMPARE(item.logo, "https://x/a.png");
        QCOMPARE(item.iconName, "report");
        // agent_id came as the text "42". Likewise the number 3 in btns becomes "3", and
        // pub_status "1" becomes 1.
        QCOMPARE(item.agentId, 42);
        QCOMPARE(item.ytddHtmlId, "abc");
        QCOMPARE(item.btns, (QStringList{"delete", "download", "3"}));
        QCOMPARE(item.stockCode, "600519");
        QCOMPARE(item.pubStatus, 1);

        const WorkbenchOutputItem generating = WorkbenchOutputItem::fromMap(parsed(R"({"name":"旧","is_generating":1})"));
        QCOMPARE(generating.copyWith().title, "旧");
        // A copy is no longer marked as generating even when the source was, whereas the title is
        // kept unless a new one is passed.
        QVERIFY(!generating.copyWith().isGenerating);
        QCOMPARE(generating.copyWith(QStringLiteral("新")).title, "新");
    }

    void pageAssembly_data()
    {
        QTest::addColumn<Json>("envelope");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("items");
        QTest::addColumn<int>("total");
        QTest::addColumn<bool>("hasMore");
        // Builds n minimal rows with ids "0" to n-1; rows(0) yields an empty array, not null.
        const auto rows = [](int n) {
            Json list = Json::array();
            for (int i = 0; i < n; ++i)
                list.push_back(Json{{"id", std::to_string(i)}});
            return list;
        };
        // The last page: five rows on page 3 complete the total of 25. On page 2 in the next row
        // ten rows do not, so there is more.
        QTest::newRow("page 3 of 25") << Json{{"state", 1}, {"data", {{"list", rows(5)}, {"total", 25}}}} << 3 << 5
                                      << 25 << false;
        QTest::newRow("page 2 of 25") << Json{{"state", 1}, {"data", {{"list", rows(10)}, {"total", 25}}}} << 2
                                      << 10 << 25 << true;
        // The server's own has_more, here as text, is enough: with no total the page still reports
        // more. The rows sit under records instead of list.
        QTest::newRow("server says more") << Json{{"state", 1}, {"data", {{"records", rows(2)}, {"has_more", "true"}}}}
                                          << 9 << 2 << 0 << true;
        // An empty page ends the paging even though the total of 25 suggests more, which keeps a
        // caller from loading on without progress.
        QTest::newRow("empty page never has more")
            << Json{{"state", 1}, {"data", {{"list", rows(0)}, {"total", 25}}}} << 1 << 0 << 25 << false;
        QTest::newRow("data is the list") << Json{{"state", 1}, {"data", rows(3)}} << 1 << 3 << 0 << false;
        // The rows and the total are found in different places: items at the top level and the
        // total as text inside data. Four of 40 leaves more.
        QTest::newRow("top-level items") << Json{{"code", 200}, {"items", rows(4)}, {"data", {{"total", "40"}}}} << 1
                                         << 4 << 40 << true;
    }

    void pageAssembly()
    {
        QFETCH(Json, envelope);
        QFETCH(int, page);
        const WorkbenchOutputPage result = ApiWorkbenchOutputRepository::outputPage(envelope, page);
        // The size is cast because QTEST needs both sides to have the same type, and the column is
        // an int.
        QTEST(int(result.items.size()), "items");
        QTEST(result.total, "total");
        QTEST(result.hasMore, "hasMore");
    }

    void listRequestParams()
    {
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        WorkbenchOutputRepository::OutputListRequest request;
        request.agentId = QStringLiteral("7");
        request.page = 2;
        request.startDate = QStringLiteral(" 2026-01-01 ");
        request.stockCode = QStringLiteral("600519");
        auto task = repository.fetchOutputList(request);
        QCOMPARE(requests.last().path, "/agent_output/get_output_type_list");
        const Json &params = requests.last().params;
        std::vector<std::string> keys;
        // Collects the keys in iteration order, so the check covers order as well as content. It
        // relies on Json keeping insertion order: stock_code is expected ahead of agent_id, which
        // sorting would reverse.
        for (auto it = params.begin(); it != params.end(); ++it)
            keys.push_back(it.key());
        QCOMPARE(keys, (std::vector<std::string>{"stock_code", "agent_id", "global_agent_id", "page", "page_size",
                                                 "start_date", "version"}));
        // The start date was set with spaces around it and is sent trimmed.
        QCOMPARE(params["start_date"], "2026-01-01");
        QCOMPARE(params["page"], 2);
        // One row on page 2 against a total of 21 leaves rows to load, hence hasMore.
        requests.replyLast(parsed(R"({"state":1,"data":{"list":[{"id":"a"}],"total":21}})"));
        const WorkbenchOutputPage page = QCoro::waitFor(std::move(task));
        QCOMPARE(page.items.size(), 1);
        QVERIFY(page.hasMore);
    }

    // The shared success rule: numbers or numeric text under status/state/code.
    void successTest_data()
    {
        QTest::addColumn<Json>("envelope");
        QTest::addColumn<bool>("passes");
        QTest::newRow("code text 200") << parsed(R"({"code":"200"})") << true;
        // Numeric text is trimmed before it is judged, so "1 " passes.
        QTest::newRow("status 1 and a blank") << parsed(R"({"status":"1 "})") << true;
        // A boolean is neither a number nor numeric text, so true does not pass as 1.
        QTest::newRow("state bool true") << parsed(R"({"state":true})") << false;
        // One accepted value is enough: code 200 passes although state is 0. The fields are not
        // required to agree.
        QTest::newRow("state 0") << parsed(R"({"state":0,"code":200})") << true;
        QTest::newRow("state 2") << parsed(R"({"state":2})") << false;
    }

    void successTest()
    {
        QFETCH(Json, envelope);
        QFETCH(bool, passes);
        bool threw = false;
        try {
            // throwIfFailed() gives its verdict by throwing, so the test records whether it threw;
            // another exception type would not count as a refusal.
            ApiWorkbenchOutputRepository::throwIfFailed(HttpResult::fromEnvelope(envelope));
        } catch (const WorkbenchOutputException &) {
            threw = true;
        }
        QCOMPARE(!threw, passes);
    }

    // Each action: where it goes, what it sends, its success text and its own failure text.
    void actions_data()
    {
        using Action = std::function<QCoro::Task<QString>(WorkbenchOutputRepository &)>;
        // Stores the call itself in the row. The alias has to be the same type in actions(), since
        // QFETCH looks the column up by type as well as by name.
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Json>("params");
        QTest::addColumn<QString>("success");
        QTest::addColumn<QString>("failure");
        QTest::newRow("set public") << Action([](auto &r) { return r.setOutputPublic("o1", "600519"); })
                                    << "/agent_output/set_public" << parsed(R"({"id":"o1","stock_code":"600519"})")
                                    << "设置公开成功" << "设置公开失败";
        // The id is sent with a prefix, "abc" becoming "ytdd_abc", and the type goes out as text,
        // not as a number.
        QTest::newRow("publish") << Action([](auto &r) { return r.publishOutput("abc"); })
                                 << "/index_new/ai_visual_submit" << parsed(R"({"id":"ytdd_abc","type":"1"})")
                                 << "发布成功" << "发布失败";
        // The same output id travels under output_type_id here, while setting public and deleting
        // send it as id.
        QTest::newRow("convert") << Action([](auto &r) { return r.convertToSource("o1", "600519"); })
                                 << "/agent_output/sync_output_to_knowledge"
                                 << parsed(R"({"output_type_id":"o1","stock_code":"600519"})") << "已转换成来源"
                                 << "转为来源失败";
        QTest::newRow("delete") << Action([](auto &r) { return r.deleteOutput("o1"); })
                                << "/agent_output/delete_output_type" << parsed(R"({"id":"o1"})") << "删除成功"
                                << "删除失败";
    }

    void actions()
    {
        using Action = std::function<QCoro::Task<QString>(WorkbenchOutputRepository &)>;
        QFETCH(Action, action);
        QFETCH(QString, success);
        QFETCH(QString, failure);
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));

        // The action is run four times on one repository, each time answered before the next
        // begins, so last() and replyLast() refer to the current run.
        auto plain = action(repository);
        QTEST(requests.last().path, "path");
        QTEST(requests.last().params, "params");
        // A blank message on success gives the action's own success text; the next run shows that
        // a real server message replaces it.
        requests.replyLast(parsed(R"({"state":1,"msg":" "})"));
        QCOMPARE(QCoro::waitFor(std::move(plain)), success);

        auto own = action(repository);
        requests.replyLast(parsed(R"({"code":200,"msg":"已提交审核"})"));
        QCOMPARE(QCoro::waitFor(std::move(own)), "已提交审核");

        // Without a message the failure text belongs to the action, for example "删除失败", and not to
        // the repository's general fallback. A server message, as in the last run, takes
        // precedence.
        auto failed = outputFailureOf(action(repository));
        requests.replyLast(parsed(R"({"state":0})"));
        QCOMPARE(QCoro::waitFor(std::move(failed)), std::optional<QString>(failure));

        auto refused = outputFailureOf(action(repository));
        requests.replyLast(parsed(R"({"state":0,"msg":"无权限"})"));
        QCOMPARE(QCoro::waitFor(std::move(refused)), std::optional<QString>("无权限"));
    }

    void createTaskParams()
    {
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        WorkbenchOutputRepository::ReportTaskRequest request;
        request.agentId = 10;
        request.reportType = 21;
        request.stockCode = QStringLiteral("600519");
        // The sources mix a text type "2,21" with a numeric 5, and both have to reach the server
        // unchanged.
        request.agentSource = parsed(R"([{"id":"n1","type":"2,21"},{"id":"f1","type":5}])");
        request.contentSubtype = QStringLiteral("  年报 ");
        auto first = outputFailureOf(repository.createReportTask(request));
        QCOMPARE(requests.last().path, "/agent_output/create_report_task");
        // Comparing the dumped text fixes key order and value types too, for instance 21 as a
        // number. The subtype is expected without its surrounding spaces.
        QCOMPARE(requests.last().params.dump(),
                 parsed(R"({"report_type":21,"file_type":0,"stock_code":"600519",)"
                        R"("agent_source":[{"id":"n1","type":"2,21"},{"id":"f1","type":5}],"agent_id":10,)"
                        R"("content_subtype":"年报","version":"v4"})").dump());
        // The first call has already recorded its parameters, so changing the request here affects
        // the second call alone. A blank subtype drops the key instead of sending an empty string.
        request.contentSubtype = QStringLiteral("   ");
        auto second = outputFailureOf(repository.createReportTask(request));
        QVERIFY(!requests.last().params.contains("content_subtype"));
        // Both tasks are still waiting, so replies are addressed by index: 0 for the first request
        // and 1 for the second.
        requests.reply(0, parsed(R"({"state":1,"data":{"id":"t"}})"));
        requests.reply(1, parsed(R"({"state":1,"data":{"id":"t"}})"));
        QCOMPARE(QCoro::waitFor(std::move(first)), std::nullopt);
        QCOMPARE(QCoro::waitFor(std::move(second)), std::nullopt);
    }

    void createTaskReplies_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<QString>("taskId");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("failure");
        QTest::newRow("padded id") << parsed(R"({"state":1,"data":{"id":" 88 "}})") << "88"
                                   << "创建作品任务成功，正在生成..." << "";
        // A numeric id is returned as text, 91 as "91", and the server message replaces the
        // default one.
        QTest::newRow("numeric id and msg") << parsed(R"({"state":1,"msg":"已开始","data":{"id":91}})") << "91"
                                            << "已开始" << "";
        // A success state without a task id is still a failure, since there would be nothing to
        // poll. The server message then serves as the failure text.
        QTest::newRow("no id, msg") << parsed(R"({"state":1,"msg":"额度不足","data":{}})") << "" << "" << "额度不足";
        QTest::newRow("no id, no msg") << parsed(R"({"state":1,"data":{}})") << "" << "" << "创建作品任务失败";
        QTest::newRow("failed envelope") << parsed(R"({"state":0})") << "" << "" << "创建作品任务失败";
    }

    void createTaskReplies()
    {
        QFETCH(Json, reply);
        QFETCH(QString, failure);
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        // Filled only when creation succeeds, and read below only after the error has been ruled
        // out.
        std::optional<ReportTaskCreationResult> created;
        auto task = [&]() -> QCoro::Task<std::optional<QString>> {
            try {
                QCoro::Task<ReportTaskCreationResult> pending = repository.createReportTask({});
                created = co_await std::move(pending);
            } catch (const WorkbenchOutputException &error) {
                co_return error.message();
            }
            co_return std::nullopt;
        }();
        requests.replyLast(reply);
        const std::optional<QString> error = QCoro::waitFor(std::move(task));
        if (failure.isEmpty()) {
            QVERIFY(!error);
            QTEST(created->taskId, "taskId");
            QTEST(created->message, "message");
        } else {
            QCOMPARE(error, std::optional<QString>(failure));
        }
    }

    void pollReplies_data()
    {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        // The states are stored as int so that the column needs no registered enum type; the
        // result is cast the same way before comparing.
        const int pending = int(ReportTaskPollState::pending);
        const int completed = int(ReportTaskPollState::completed);
        const int failed = int(ReportTaskPollState::terminalFailure);
        QTest::newRow("name only") << parsed(R"({"state":1,"data":{"name":"年报"}})") << completed << "年报" << "";
        // A title that is present wins even when empty; name is used when title is missing, as in
        // the row above.
        QTest::newRow("empty title wins") << parsed(R"({"code":1,"data":{"title":"","name":"x"}})") << completed << ""
                                          << "";
        // A null state is passed over and code is consulted, where the text "1" counts as
        // completed.
        QTest::newRow("null state, code text 1") << parsed(R"({"state":null,"code":"1"})") << completed << "" << "";
        // State 0 alone means keep polling, but the timeout error type makes it final, with a
        // default text when no message is given.
        QTest::newRow("timeout default") << parsed(R"({"state":0,"error_type":"timeout"})") << failed << ""
                                         << "接口请求超时，请稍后重试";
        // 403 is final whether it comes as state or code. The server message is preferred over
        // both the timeout and the login default.
        QTest::newRow("403 with msg") << parsed(R"({"state":403,"error_type":"timeout","msg":"请登录"})") << failed
                                      << "" << "请登录";
        QTest::newRow("403 default") << parsed(R"({"code":403})") << failed << "" << "登录已过期，请重新登录";
        QTest::newRow("state 2 with msg") << parsed(R"({"state":2,"msg":"生成中"})") << pending << "" << "生成中";
        // State 0 may be the server's "not yet": never a failure.
        QTest::newRow("state 0") << parsed(R"({"state":0,"msg":"请求失败: 500"})") << pending << ""
                                 << "请求失败: 500";
        // Polling is stricter than the shared success rule: code 200, which passes there, leaves
        // the task pending here.
        QTest::newRow("code 200 alone") << parsed(R"({"code":200})") << pending << "" << "";
        // An unreadable reply does not end the polling; it stays pending and carries the format
        // message.
        QTest::newRow("format failure") << Json::array() << pending << "" << "接口返回格式异常";
    }

    void pollReplies()
    {
        QFETCH(Json, reply);
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        auto task = repository.fetchReportTaskStatus(QStringLiteral("abc"), QStringLiteral("v4"));
        QCOMPARE(requests.last().path, "/agent_output/get_report_html");
        QCOMPARE(requests.last().params, parsed(R"({"id":"abc","version":"v4"})"));
        requests.replyLast(reply);
        // The task is awaited without a failure wrapper because refused and malformed replies in
        // the table arrive as a result with a state, not as an exception.
        const ReportTaskPollResult result = QCoro::waitFor(std::move(task));
        QTEST(int(result.state), "state");
        QTEST(result.title, "title");
        QTEST(result.message, "message");
    }

    void generatingCountReadsFirstPageOnly()
    {
        testing::ScriptedRequests requests;
        ApiWorkbenchOutputRepository repository(std::make_shared<WorkbenchOutputService>(requests.function()));
        Json rows = Json::array();
        // Ten generating rows on the first page, while the reply below claims a total of 12 and
        // more pages to come.
        for (int i = 0; i < 10; ++i)
            rows.push_back(Json{{"is_generating", true}});
        auto task = repository.fetchGeneratingOutputCount(QStringLiteral("600519"));
        QCOMPARE(requests.last().params["page"], 1);
        QCOMPARE(requests.last().params["polling"], true);
        requests.replyLast(Json{{"state", 1}, {"data", {{"list", rows}, {"total", 12}, {"has_more", true}}}});
        // The count covers the fetched page, so 10 may be fewer than are really generating. The
        // single recorded request shows that has_more was not followed.
        QCOMPARE(QCoro::waitFor(std::move(task)), 10);
        QCOMPARE(requests.count(), 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstWorkbenchOutputRepository)
#include "tst_workbench_output_repository.moc"
