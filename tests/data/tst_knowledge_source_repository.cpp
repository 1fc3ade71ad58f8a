/*
 * Pins down the repository's contract with the server and its handling of chart cards. The first
 * group talks HTTP to a fake platform and checks request bodies, error texts and lenient reading
 * of replies. The chart group swaps the transport for scripted requests, which stay open until the
 * test answers them by index, so sharing, caching, eviction and the limit on parallel requests can
 * be observed step by step. ChartAsks gathers the outcomes of those overlapping calls, and its
 * done counter tells the test when to look.
 */
#include "common/http_utils.h"
#include "data/repositories/knowledge_source_repository.h"
#include "data/scripted_requests.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

namespace {

// Also the first half of the chart cache keys checked below, which have the form "600519::2".
const QString kSourceCode = QStringLiteral("600519");

// Parsing throws on a body that isn't JSON, which fails the test that asked.
Json body(const fake::RecordedRequest &request)
{
    return Json::parse(request.body.toStdString());
}

// The operation's own parameters come first; the client appends the session ones.
Json operationParams(const Json &sent, size_t count)
{
    Json lead = Json::object();
    size_t i = 0;
    for (auto it = sent.begin(); it != sent.end() && i < count; ++it, ++i)
        lead[it.key()] = it.value();
    return lead;
}

// Turns the expected exception into a value that can be compared: nullopt for success, otherwise
// the message. Only KnowledgeSourceException is caught; another type passes through waitFor and
// fails the test, so this also checks that errors arrive as that type.
template<typename T>
QCoro::Task<std::optional<QString>> sourceFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const KnowledgeSourceException &error) {
        co_return error.message();
    }
    co_return std::nullopt;
}

// With a child, the result is the parent with that child selected: 2 with child 21 is sent as
// "2,21" in a list request.
KnowledgeSourceType category(const QString &label, Json value, std::optional<KnowledgeSourceType> child = {})
{
    KnowledgeSourceType type{label, std::move(value), {}, nullptr};
    return child ? type.withSelectedChild(*child) : type;
}

KnowledgeSource source(const QString &id, const QString &title = QStringLiteral("标题"))
{
    KnowledgeSource s;
    s.id = id;
    s.title = title;
    return s;
}

// Chart asks whose results the test collects. The results live apart from
// the test's stack: asks still out when a test ends finish later.
struct ChartAsks
{
    // Each pending coroutine holds a share of this, so a late reply writes to live memory even
    // after the ChartAsks object is gone.
    struct State
    {
        QList<KnowledgeChartCardPtr> cards;
        QStringList failures;
        int done = 0;
    };
    // Must stay declared before the three references: members are initialised in declaration
    // order, and the references bind to what this points at.
    std::shared_ptr<State> state = std::make_shared<State>();
    QList<KnowledgeChartCardPtr> &cards = state->cards;
    QStringList &failures = state->failures;
    int &done = state->done;

    // Starts one fetch and returns without waiting. Results are appended in the order in which
    // calls finish, which need not be the order of asking, and a failed call adds to failures and
    // leaves no entry in cards.
    void ask(KnowledgeSourceRepository &repository, const QString &id, const QString &code = kSourceCode)
    {
        // The lambda object is a temporary that dies at the end of this statement while its
        // coroutine may still be suspended. The state and the task are therefore parameters, which
        // are moved into the coroutine frame; a capture would dangle.
        [](std::shared_ptr<State> s, QCoro::Task<KnowledgeChartCardPtr> task) -> QCoro::Task<void> {
            try {
                KnowledgeChartCardPtr card = co_await std::move(task);
                s->cards << std::move(card);
            } catch (const KnowledgeSourceException &error) {
                s->failures << error.message();
            }
            // Raised after the result is stored, so a test that has waited for done can read cards
            // and failures at once. It counts successes and failures alike.
            ++s->done;
        }(state, repository.fetchChartCardConfig(id, code));
    }
};

// A successful reply in list form with a single candidate. The title is what tells one card from
// another.
Json chartReply(const QString &title)
{
    return Json{{"state", 1}, {"data", Json::array({Json{{"title", toStdString(title)}, {"chartOptions", {{"a", 1}}}}})}};
}

} // namespace

class TstKnowledgeSourceRepository : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;

    // Sets the canned answer to POST on one path. A later call for the same path takes over, which
    // lets a test change the answer halfway through.
    void reply(const QString &path, const QByteArray &json)
    {
        m_platform.setReply("POST", path, fake::Reply::json(json));
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // Dropping the recorded requests for each data row is what lets a test insist on exactly one
    // request.
    void init()
    {
        m_platform.clearReplies();
        m_platform.clearRequests();
    }

    // Each row names an operation, the path it must use and the parameters that must lead the
    // body, in that order. Kinds count as well as values: a category goes out as the text "2,21"
    // in a list but as the number 2 in a detail request.
    void callsSendTheirParametersInOrder_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("params");
        QTest::newRow("categories") << "types" << KnowledgeSourceService::kSourceTypesPath
                                    << QByteArray(R"({"stock_code":"600519","agent_id":"201"})");
        // A query of only spaces counts as no query, so the call goes to the list path and sends
        // no query parameter.
        QTest::newRow("list, blank query") << "list" << KnowledgeSourceService::kSourcesPath
                                           << QByteArray(R"({"page":2,"page_size":20,"type":"2,21","stock_code":"600519","from":"knowledge-list"})");
        // With a query, the same repository method moves to the search path, with the text trimmed
        // and is_self added.
        QTest::newRow("list, search") << "search" << KnowledgeSourceService::kSearchPath
                                      << QByteArray(R"({"query":"年报","search_type":2,"type":6,"page":1,"page_size":20,"stock_code":"600519","is_self":1})");
        QTest::newRow("detail: the category's own value") << "detail" << KnowledgeSourceService::kDetailPath
                                      << QByteArray(R"({"id":"s9","stock_code":"600519","agent_id":"201","file_type":2})");
        // The id is sent with a prefix, 88 becoming "hdy_88", and neither the stock code nor the
        // agent is among the operation's own parameters.
        QTest::newRow("interaction detail") << "hdyDetail" << KnowledgeSourceService::kHdyDetailPath
                                            << QByteArray(R"({"id":"hdy_88"})");
        QTest::newRow("new sources with company") << "newSources" << KnowledgeSourceService::kSearchPath
                                      << QByteArray(R"({"query":"回购","search_type":1,"type":"","page":3,"page_size":20,"stock_code":"600519","companyCode":"000858"})");
        QTest::newRow("new sources without company") << "newSourcesNoCompany" << KnowledgeSourceService::kSearchPath
                                      << QByteArray(R"({"query":"回购","search_type":2,"type":5,"page":1,"page_size":20,"stock_code":"600519"})");
        // A web result isn't in the database yet, so its whole content travels in result_data. An
        // item without a time is sent with source_time 0.
        QTest::newRow("web import without time") << "importWeb" << KnowledgeSourceService::kImportPath
                                      << QByteArray("{\"agent_id\":\"201\",\"search_type\":1,\"type\":\"\",\"result_ids\":[\"w1\"],\"stock_code\":\"600519\",\"result_data\":[{\"id\":\"w1\",\"title\":\"标题\",\"content\":\"摘要\",\"url\":\"https://e.com/a\",\"source_time\":0}]}");
        // A numeric time must stay a number; 1700000000 in quotes would fail the comparison.
        QTest::newRow("web import keeps the time's kind") << "importWebTimed" << KnowledgeSourceService::kImportPath
                                      << QByteArray("{\"agent_id\":\"201\",\"search_type\":1,\"type\":5,\"result_ids\":[\"w1\"],\"stock_code\":\"600519\",\"result_data\":[{\"id\":\"w1\",\"title\":\"标题\",\"content\":\"摘要\",\"url\":\"https://e.com/a\",\"source_time\":1700000000}]}");
        // A database result is named by its id alone, so result_data must be absent.
        QTest::newRow("database import") << "importDb" << KnowledgeSourceService::kImportPath
                                      << QByteArray(R"({"agent_id":"201","search_type":2,"type":"","result_ids":["d1"],"stock_code":"600519"})");
        QTest::newRow("companies") << "companies" << KnowledgeSourceService::kCompanySearchPath
                                   << QByteArray(R"({"keywords":"云岭","page":1,"page_size":6})");
        QTest::newRow("chart") << "chart" << KnowledgeSourceService::kChartConfigPath
                               << QByteArray(R"({"id":"sc-1","stock_code":"600519","version":"v4"})");
    }
    void callsSendTheirParametersInOrder()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, params);
        // One answer serves the whole table, since an empty list is a success that each of these
        // operations accepts: an import falls back to the item it was given and a chart call
        // yields a null card.
        reply(path, R"({"state":1,"data":[]})");
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const QString agent = QStringLiteral("201");
        const KnowledgeSourceType announcements = category(QStringLiteral("公告"), 2,
                                                           category(QStringLiteral("定期报告"), 21));
        KnowledgeSource web = source(QStringLiteral("w1"));
        web.description = QStringLiteral("摘要");
        web.url = QStringLiteral("https://e.com/a");
        // This coroutine captures by reference, which holds only because the lambda is a named
        // local and waitFor below blocks until it has finished. The named values inside live in
        // the coroutine frame and so stay valid across each co_await.
        const auto run = [&]() -> QCoro::Task<void> {
            const QPointer<RequestCancellation> noCancellation;
            const std::optional<KnowledgeSourceType> mine = KnowledgeSourceType::mySources();
            const KnowledgeSourceType interactions = category(QStringLiteral("互动易"), 6);
            if (operation == u"types") {
                co_await repository.fetchSourceTypes(agent, kSourceCode);
            } else if (operation == u"list") {
                const QString blank = QStringLiteral("   ");
                co_await repository.fetchSources(2, blank, kSourceCode, announcements);
            } else if (operation == u"search") {
                const QString query = QStringLiteral(" 年报 ");
                co_await repository.fetchSources(1, query, kSourceCode, interactions);
            } else if (operation == u"detail") {
                const KnowledgeSource item = source(QStringLiteral("s9"));
                co_await repository.fetchSourceDetail(agent, item, kSourceCode, announcements);
            } else if (operation == u"hdyDetail") {
                const KnowledgeSource item = source(QStringLiteral("88"));
                co_await repository.fetchSourceDetail(agent, item, kSourceCode, interactions);
            } else if (operation == u"newSources") {
                const QString company = QStringLiteral("000858");
                const QString query = QStringLiteral(" 回购 ");
                co_await repository.searchNewSources(noCancellation, company, 3, query, 1, kSourceCode);
            } else if (operation == u"newSourcesNoCompany") {
                const QString noCompany;
                const QString query = QStringLiteral("回购");
                co_await repository.searchNewSources(noCancellation, noCompany, 1, query, 2, kSourceCode, mine);
            } else if (operation == u"importWeb") {
                co_await repository.importSearchResult(agent, 1, web, kSourceCode);
            } else if (operation == u"importWebTimed") {
                // Set only in this branch, so the plain web import still sends an item without a
                // time.
                web.rawTime = 1700000000;
                co_await repository.importSearchResult(agent, 1, web, kSourceCode, mine);
            } else if (operation == u"importDb") {
                const KnowledgeSource item = source(QStringLiteral("d1"));
                co_await repository.importSearchResult(agent, 2, item, kSourceCode);
            } else if (operation == u"companies") {
                const QString keywords = QStringLiteral(" 云岭 ");
                co_await repository.searchCompanies(keywords);
            } else {
                const QString id = QStringLiteral("sc-1");
                co_await repository.fetchChartCardConfig(id, kSourceCode);
            }
        };
        QCoro::waitFor(run());
        const auto requests = m_platform.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].path, path);
        const Json expected = Json::parse(params.toStdString());
        const Json sent = body(requests[0]);
        // Comparing the dumped text makes the order of keys and the kind of each value count,
        // which relies on Json keeping insertion order. Only as many leading keys as the row
        // expects are compared, so the session parameters behind them don't matter.
        QCOMPARE(toQString(operationParams(sent, expected.size()).dump()), toQString(expected.dump()));
        // The comparison above looks only at the leading keys. An optional one sent by mistake
        // behind them would slip past it, so these are looked up in the whole body.
        for (const char *optional : {"companyCode", "result_data", "is_self", "from"})
            QCOMPARE(sent.contains(optional), expected.contains(optional));
    }

    // The shared success rule; a blank "msg" gives the call's own text.
    void success_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure"); // empty: success
        QTest::newRow("state 1") << QByteArray(R"({"state":1,"data":[]})") << "";
        QTest::newRow("state as text") << QByteArray(R"({"state":"1","data":[]})") << "";
        QTest::newRow("code 1") << QByteArray(R"({"code":1,"data":[]})") << "";
        QTest::newRow("code 200") << QByteArray(R"({"code":200,"data":[]})") << "";
        // Without a usable msg the failure text is the list call's own, whether the field is
        // missing or holds only spaces.
        QTest::newRow("state 0 without msg") << QByteArray(R"({"state":0})") << "来源加载失败";
        QTest::newRow("blank msg") << QByteArray(R"({"state":0,"msg":"  "})") << "来源加载失败";
        QTest::newRow("server msg") << QByteArray(R"({"state":0,"msg":"无权限"})") << "无权限";
        // A 403 in the body is still reported as a KnowledgeSourceException, since that is the
        // only type the helper turns into a message.
        QTest::newRow("authentication keeps the server's text") << QByteArray(R"({"state":403,"msg":"请重新登录"})") << "请重新登录";
    }
    void success()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        // The fetched test value named reply hides the member function here, hence the explicit
        // this. The same holds in the other tests that fetch a reply column.
        this->reply(KnowledgeSourceService::kSourcesPath, reply);
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const std::optional<QString> message = QCoro::waitFor(
            sourceFailureOf(repository.fetchSources(1, {}, kSourceCode, KnowledgeSourceType::dashboard())));
        QCOMPARE(message.value_or(QString()), failure);
    }

    void transportFaults_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed body") << 0 << HttpUtils::kBadFormatMessage;
        QTest::newRow("not an object") << 1 << HttpUtils::kBadFormatMessage;
        QTest::newRow("server error") << 2 << HttpUtils::kSystemErrorMessage;
    }
    void transportFaults()
    {
        QFETCH(int, fault);
        QFETCH(QString, message);
        // The fault column is an index into this array, so the order here must match the numbers
        // in the data rows: 0 is a broken body, 1 is valid JSON that isn't an object, 2 is HTTP
        // status 500.
        const fake::Reply replies[] = {fake::Reply::malformed(), fake::Reply::json("[1,2]"),
                                       fake::Reply::httpStatus(500)};
        m_platform.setReply("POST", KnowledgeSourceService::kDetailPath, replies[fault]);
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const std::optional<QString> failure = QCoro::waitFor(sourceFailureOf(repository.fetchSourceDetail(
            {}, source(QStringLiteral("1")), kSourceCode, category(QStringLiteral("公告"), 2))));
        QVERIFY(failure);
        QVERIFY2(!failure->isEmpty(), "a transport failure has a message");
        if (fault == 1)
            QCOMPARE(*failure, message);
    }

    // Ids are read from id or kb_id and turned into text, so the number 5 becomes "5". The bare 3
    // isn't an object and is skipped without failing the page. The total may come as padded text:
    // " 12 " reads as 12.
    void listReadsItemsAndTotal()
    {
        reply(KnowledgeSourceService::kSourcesPath,
              R"({"state":1,"total":" 12 ","data":[{"id":""},{"id":5,"title":"甲"},{"kb_id":"k"},3]})");
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const KnowledgeSourcePage page =
            QCoro::waitFor(repository.fetchSources(1, {}, kSourceCode, KnowledgeSourceType::dashboard()));
        QCOMPARE(page.items.size(), 2);
        QCOMPARE(page.items.at(0).id, QStringLiteral("5"));
        QCOMPARE(page.items.at(1).id, QStringLiteral("k"));
        QCOMPARE(page.total, 12);

        // A successful reply whose data is an object instead of a list counts as an empty page,
        // not as an error.
        reply(KnowledgeSourceService::kSourcesPath, R"({"state":1,"data":{"id":5}})");
        QVERIFY(QCoro::waitFor(repository.fetchSources(1, {}, kSourceCode, KnowledgeSourceType::dashboard())).items.isEmpty());
    }

    // A category needs both a name and a value to be of use. The null value and the bare string
    // drop out without an error, and of the four entries only the one with value 2 is left.
    void categoriesDropIncompleteOnes()
    {
        reply(KnowledgeSourceService::kSourceTypesPath,
              R"({"state":1,"data":[{"name":"公告","value":2},{"name":"","value":3},{"name":"空","value":null},"x"]})");
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const QList<KnowledgeSourceType> types = QCoro::waitFor(repository.fetchSourceTypes({}, kSourceCode));
        QCOMPARE(types.size(), 1);
        QCOMPARE(types.at(0).key(), QStringLiteral("2"));
    }

    // The import reply has no fixed shape, so the item is searched for inside it. Data may be JSON
    // wrapped in a string, an object nested under result, or a list, and the id may be a kb_id or
    // a numeric source_id, which becomes the text "7".
    void importReadsTheWalkedItem_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::newRow("JSON text, kb_id") << QByteArray("{\"state\":1,\"data\":\"{\\\"result\\\":{\\\"kb_id\\\":\\\"k1\\\"}}\"}") << "k1"
                                          << "给定标题";
        // With nothing to read, the import still succeeds and returns the item that was passed in.
        QTest::newRow("nothing found") << QByteArray(R"({"state":1,"data":null})") << "w1" << "给定标题";
        QTest::newRow("source_title") << QByteArray(R"({"state":1,"data":[{"source_id":7,"source_title":"新标题"}]})")
                                      << "7" << "新标题";
    }
    void importReadsTheWalkedItem()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, id);
        QFETCH(QString, title);
        this->reply(KnowledgeSourceService::kImportPath, reply);
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        // The padding shows that the fallback values are trimmed: " w1 " comes back as "w1", and
        // the given title loses its spaces too.
        const KnowledgeSource imported = QCoro::waitFor(
            repository.importSearchResult({}, 2, source(QStringLiteral(" w1 "), QStringLiteral(" 给定标题 ")), kSourceCode));
        QCOMPARE(imported.id, id);
        QCOMPARE(imported.title, title);
    }

    // A company search yields an empty list where other calls would throw, so its callers need no
    // error handling for a refused reply. Of the three entries in the first row, the one with only
    // a code and the bare number are dropped, which leaves one.
    void companySearchNeverFails_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("count");
        QTest::newRow("list") << QByteArray(R"({"state":1,"data":[{"stock_code":"1","stock_name":"甲"},{"code":"2"},7]})") << 1;
        QTest::newRow("data as map") << QByteArray(R"({"state":1,"data":{"list":[{"stock_code":"1","stock_name":"甲"}]}})") << 0;
        QTest::newRow("failure") << QByteArray(R"({"state":0,"msg":"失败"})") << 0;
    }
    void companySearchNeverFails()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, count);
        this->reply(KnowledgeSourceService::kCompanySearchPath, reply);
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        QCOMPARE(QCoro::waitFor(repository.searchCompanies(QStringLiteral("云"))).size(), count);
    }

    void chartCandidates_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title"); // "-": none
        // The two candidates give their times under different names and in different forms.
        // Seconds 1600000000 fall in September 2020, before November 2023, so the second entry
        // wins.
        QTest::newRow("list, later wins") << QByteArray(R"({"state":1,"data":[{"title":"旧","time":1600000000},{"title":"新","updated_at":"2023-11-15 08:00:00"}]})") << "新";
        QTest::newRow("nested data list") << QByteArray(R"({"state":1,"data":{"data":[{"title":"内"}]}})") << "内";
        QTest::newRow("single map") << QByteArray(R"({"state":1,"data":{"title":"单"}})") << "单";
        // A successful reply without a candidate gives a null card, shown here as "-", and not a
        // failure.
        QTest::newRow("empty") << QByteArray(R"({"state":1,"data":{}})") << "-";
    }
    void chartCandidates()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        this->reply(KnowledgeSourceService::kChartConfigPath, reply);
        KnowledgeSourceRepository repository{std::make_shared<KnowledgeSourceService>()};
        const KnowledgeChartCardPtr card = QCoro::waitFor(repository.fetchChartCardConfig(QStringLiteral("1"), kSourceCode));
        QCOMPARE(card ? card->title : QStringLiteral("-"), title);
    }

    // Concurrent asks for one key share a request; the answer, an empty one
    // included, then comes from the cache as the same object.
    void chartAsksShareOneRequestAndCache()
    {
        // No HTTP takes place in this test: the service is handed the scripted function, whose
        // count grows with each request sent and whose reply(n) answers the one with that
        // zero-based index.
        testing::ScriptedRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        ChartAsks asks;
        asks.ask(repository, QStringLiteral("1"));
        asks.ask(repository, QStringLiteral("1"));
        // Checked without running the event loop, so the first ask must send its request straight
        // away and the second must join it.
        QCOMPARE(requests.count(), 1);
        requests.reply(0, chartReply(QStringLiteral("甲")));
        QTRY_COMPARE(asks.done, 2);
        QVERIFY(asks.cards.at(0));
        // Compares the pointers, not the contents: both callers get the very same card.
        QCOMPARE(asks.cards.at(0), asks.cards.at(1));
        asks.ask(repository, QStringLiteral("1"));
        QTRY_COMPARE(asks.done, 3);
        QCOMPARE(asks.cards.at(2), asks.cards.at(0));
        QCOMPARE(requests.count(), 1);

        asks.ask(repository, QStringLiteral("2"));
        // An empty candidate list yields a null card that is cached too. The next ask for id 2 is
        // answered without a third request, so a chart known to have no card isn't asked for again
        // and again.
        requests.reply(1, Json{{"state", 1}, {"data", Json::array()}});
        QTRY_COMPARE(asks.done, 4);
        QVERIFY(!asks.cards.at(3));
        asks.ask(repository, QStringLiteral("2"));
        QTRY_COMPARE(asks.done, 5);
        QCOMPARE(requests.count(), 2);

        // Another stock code is another key; invalidation asks again.
        asks.ask(repository, QStringLiteral("2"), QStringLiteral("000858"));
        QCOMPARE(requests.count(), 3);
        repository.invalidateChartCardCache(kSourceCode);
        // Both cached entries belonged to the invalidated stock code. The request for 000858 is
        // still unanswered and has put nothing in the cache, so the list is empty.
        QCOMPARE(repository.cachedChartCardKeys(), QStringList());
        asks.ask(repository, QStringLiteral("1"));
        QCOMPARE(requests.count(), 4);
    }

    void chartFailureReachesEveryCallerAndIsNotCached()
    {
        testing::ScriptedRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        ChartAsks asks;
        asks.ask(repository, QStringLiteral("1"));
        asks.ask(repository, QStringLiteral("1"));
        requests.reply(0, Json{{"state", 0}, {"msg", ""}});
        QTRY_COMPARE(asks.done, 2);
        // Both waiting callers receive the error, with the chart call's own text instead of the
        // one used for lists.
        QCOMPARE(asks.failures, (QStringList{"获取图表配置失败", "获取图表配置失败"}));
        // A failure leaves nothing behind, neither a cached result nor a pending entry to join, so
        // this ask sends a second request and can succeed.
        asks.ask(repository, QStringLiteral("1"));
        QCOMPARE(requests.count(), 2);
    }

    void invalidationDuringARequestKeepsItUncached()
    {
        testing::ScriptedRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        ChartAsks asks;
        asks.ask(repository, QStringLiteral("1"));
        // Invalidated while the request is out. The caller still gets its card, but the answer may
        // predate the invalidation and so must not enter the cache; storing it would bring back
        // what was just dropped.
        repository.invalidateChartCardCache(kSourceCode);
        requests.reply(0, chartReply(QStringLiteral("甲")));
        QTRY_COMPARE(asks.done, 1);
        QVERIFY(asks.cards.at(0));
        QCOMPARE(repository.cachedChartCardKeys(), QStringList());
        asks.ask(repository, QStringLiteral("1"));
        QCOMPARE(requests.count(), 2);
    }

    void cacheEvictsTheLeastRecentlyUsed()
    {
        testing::ScriptedRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        ChartAsks asks;
        // Fills the cache to its limit of 64. Each ask is answered before the next one starts, so
        // the order of use is exactly 1 to 64 and request i has index i - 1.
        for (int i = 1; i <= 64; ++i) {
            asks.ask(repository, QString::number(i));
            QTRY_COMPARE(requests.count(), i);
            requests.reply(i - 1, chartReply(QString::number(i)));
            QTRY_COMPARE(asks.done, i);
        }
        // Reading 1 makes it the most recent, so 2 goes when 65 arrives.
        asks.ask(repository, QStringLiteral("1"));
        // The 65th answer is the repeated ask for 1, served from the cache; the request count
        // stays at 64, which is why the reply for id 65 below has index 64.
        QTRY_COMPARE(asks.done, 65);
        asks.ask(repository, QStringLiteral("65"));
        requests.reply(64, chartReply(QStringLiteral("65")));
        QTRY_COMPARE(asks.done, 66);
        // The keys run from least to most recently used. After the repeated read and the new card
        // the order is 3 to 64, then 1, then 65: 62 + 1 + 1 = 64 entries, with 2 gone.
        const QStringList keys = repository.cachedChartCardKeys();
        QCOMPARE(keys.size(), 64);
        QVERIFY(!keys.contains(QStringLiteral("600519::2")));
        QCOMPARE(keys.first(), QStringLiteral("600519::3"));
        QCOMPARE(keys.last(), QStringLiteral("600519::65"));
        // Asks for 1 and 2 tell the two apart: the first is still cached and leaves the count
        // alone, the second was evicted and sends a new request.
        const qsizetype before = requests.count();
        asks.ask(repository, QStringLiteral("1"));
        QTRY_COMPARE(asks.done, 67);
        QCOMPARE(requests.count(), before);
        asks.ask(repository, QStringLiteral("2"));
        QCOMPARE(requests.count(), before + 1);
    }

    // Four at a time; the queue starts in the order of asking.
    void sixAsksRunFourThenOneThenOne()
    {
        testing::ScriptedRequests requests;
        KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
        ChartAsks asks;
        for (int i = 1; i <= 6; ++i)
            asks.ask(repository, QString::number(i));
        // Gives asks 5 and 6 the chance to start if they could. The count is still 4 afterwards,
        // so they really are held back.
        QCoreApplication::processEvents();
        QCOMPARE(requests.count(), 4);
        // Answers the third request first, to show that any finished one frees a slot, not just
        // the oldest. Id 5 then goes out as the request with index 4, and id 6 keeps waiting.
        requests.reply(2, chartReply(QStringLiteral("3")));
        QTRY_COMPARE(requests.count(), 5);
        QCOMPARE(jsonText(requests.at(4).params["id"]), QStringLiteral("5"));
        QCoreApplication::processEvents();
        QCOMPARE(requests.count(), 5);
        // A failure frees its slot too.
        requests.reply(0, Json{{"state", 0}});
        QTRY_COMPARE(requests.count(), 6);
        QCOMPARE(jsonText(requests.at(5).params["id"]), QStringLiteral("6"));
        // Indexes 0 and 2 have been answered already, and their second answers change nothing: six
        // asks end in five cards and the one failure.
        for (int i = 0; i < 6; ++i)
            requests.reply(i, chartReply(QString::number(i + 1)));
        QTRY_COMPARE(asks.done, 6);
        QCOMPARE(asks.failures.size(), 1);
        // All slots are free again.
        for (int i = 7; i <= 10; ++i)
            asks.ask(repository, QString::number(i));
        // Four new asks bring the total from 6 to 10 with none of them answered, so no slot was
        // lost to the failure or to the queue.
        QTRY_COMPARE(requests.count(), 10);
    }

    // The repository may go while a chart request is still out.
    void repositoryGoneBeforeTheReply()
    {
        testing::ScriptedRequests requests;
        ChartAsks asks;
        {
            // The inner scope destroys the repository while its request is still unanswered. The
            // coroutine behind the call must therefore own whatever it needs after resuming and
            // not reach back into the repository, because the caller is still owed its card.
            KnowledgeSourceRepository repository(std::make_shared<KnowledgeSourceService>(requests.function()));
            asks.ask(repository, QStringLiteral("1"));
        }
        requests.reply(0, chartReply(QStringLiteral("甲")));
        QTRY_COMPARE(asks.done, 1);
        QVERIFY(asks.cards.at(0));
    }
};

TVR_TEST_GUILESS_MAIN(TstKnowledgeSourceRepository)
#include "tst_knowledge_source_repository.moc"
