/*
 * Runs the feed service and FeedRepository against scripted replies and checks the parameters
 * sent, the models read from loosely shaped JSON, and what a FeedException carries. A test usually
 * puts a reply for one path into m_api, waits for a repository task and compares the result with
 * its row's columns. Expected errors pass through failureOf(), which turns the exception into a
 * value before waitFor sees it. run() and pathOf() choose the call and its endpoint from the same
 * operation name, so their lists must agree. overviewData() scripts its requests separately
 * because it has to decide the order of the replies.
 */
#include "common/http_utils.h"
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "support/loopback_api.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;
using test::bodyJson;
using test::leadingParams;

namespace {

const QString kCode = QStringLiteral("600519");

// A plain copy of what a FeedException carries, so that a test can compare it after the exception
// is gone. An empty std::optional<Failure> stands for success throughout the tests.
struct Failure
{
    QString message;
    // Set only when the code is a number; resultCodeText keeps the code as it was sent. For "E403"
    // this one is empty and the text is "E403".
    std::optional<int> resultCode;
    QString requestId;
    std::optional<QString> resultCodeText;
};

// The FeedException of a task, or nothing when it succeeded (waitFor never
// returns for a task that throws).
template<typename T>
QCoro::Task<std::optional<Failure>> failureOf(QCoro::Task<T> task)
{
    // The task is taken by value, so it lives in this coroutine's frame while it is awaited. Other
    // exception types are not caught and would leave the coroutine as they are.
    try {
        co_await std::move(task);
    } catch (const FeedException &error) {
        co_return Failure{error.message(), error.resultCode(), error.requestId(), error.resultCodeText()};
    }
    co_return std::nullopt;
}

// Builds the JSON text of a minimal card. The id fills %1 in two places, so card("a") has the
// title "卡片a", which cardPages() relies on. Both values go into one arg() call and are replaced in
// a single pass, so a "%2" inside an id would not be replaced again.
QString card(const char *id, const char *schema = "feed-card/1.0")
{
    return QStringLiteral(R"({"feed_item_id":"%1","title":"卡片%1","schema_version":"%2"})")
        .arg(QString::fromLatin1(id), QString::fromLatin1(schema));
}

} // namespace

class TstFeedRepository : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    FeedRepository m_repository{std::make_shared<FeedService>()};

    // Several tests have a fetched column that is also called reply and hides this method; they
    // have to write this->reply(...).
    void reply(const QString &path, const QString &json)
    {
        m_api.replyJson(path, json.toUtf8());
    }

    // Runs one repository operation by name; each uses its own endpoint.
    std::optional<Failure> run(const QString &operation)
    {
        FeedRepository &r = m_repository;
        if (operation == u"filterTabs")
            return QCoro::waitFor(failureOf(r.fetchFilterTabs(kCode)));
        if (operation == u"stats")
            return QCoro::waitFor(failureOf(r.fetchOverviewStats(kCode)));
        if (operation == u"urgent")
            return QCoro::waitFor(failureOf(r.fetchUrgentReminder(kCode)));
        if (operation == u"aiEntry")
            return QCoro::waitFor(failureOf(r.fetchAiEntryConfig(kCode)));
        // Page 1 and tab 0; the last argument is what the service sends as the text parameter
        // "tab".
        if (operation == u"research")
            return QCoro::waitFor(failureOf(r.fetchResearchFeed(kCode, 1, 0)));
        if (operation == u"pushLogs")
            return QCoro::waitFor(failureOf(r.fetchPushLogs(kCode, 1, {}, {}, {})));
        if (operation == u"quotes")
            return QCoro::waitFor(failureOf(r.fetchMarketQuotes(kCode)));
        if (operation == u"action")
            return QCoro::waitFor(failureOf(r.executeFeedAction(QStringLiteral("/api/v2/feed/act"),
                                                                QStringLiteral("post"), Json::object())));
        // A row with a misspelled operation aborts the whole run here, so it cannot pass unnoticed
        // as a success.
        qFatal("unknown operation");
    }

    // Gives the path to script before run() is called with the same name. An unknown name yields
    // an empty string here, so a new operation has to be added to both methods.
    static QString pathOf(const QString &operation)
    {
        static const QHash<QString, QString> paths{
            {"filterTabs", FeedService::kFilterTabsPath}, {"stats", FeedService::kStatsPath},
            {"urgent", FeedService::kUrgentReminderPath}, {"aiEntry", FeedService::kAiEntryPath},
            {"research", FeedService::kResearchPath},     {"pushLogs", FeedService::kPushLogsPath},
            {"quotes", FeedService::kMarketQuotesPath},   {"action", QStringLiteral("/api/v2/feed/act")}};
        return paths.value(operation);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    // Qt Test calls this before every test function and every data row. The tests that expect
    // exactly one request, or none, depend on it, as do rows that script different replies for the
    // same path.
    void init()
    {
        m_api.clear();
    }

    // These operation names belong to the send lambda of the test below, not to run(): several of
    // them name one endpoint with particular arguments, such as a padded or a blank tab.
    void endpointsSendTheirExactParameters_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("params");
        QTest::newRow("filter tabs") << "filterTabs" << FeedService::kFilterTabsPath
                                     << QByteArray(R"({"stock_code":"600519"})");
        // The test passes "  A ", and the tab is sent trimmed as "A".
        QTest::newRow("cards, padded tab") << "cardsPadded" << FeedService::kCardsPath
                                           << QByteArray(R"({"stock_code":"600519","tab":"A"})");
        // A tab that is blank after trimming is left out of the request altogether, not sent as an
        // empty text.
        QTest::newRow("cards, blank tab") << "cardsBlank" << FeedService::kCardsPath
                                          << QByteArray(R"({"stock_code":"600519"})");
        // Page 3 and tab 1 go in; the tab goes out as text while the page stays a number, and the
        // service adds a page size of 20.
        QTest::newRow("research") << "research" << FeedService::kResearchPath
                                  << QByteArray(R"({"stock_code":"600519","page":3,"page_size":20,"tab":"1"})");
        // Unlike the tab, a keyword of two spaces is sent exactly as given. The two dates are
        // empty and therefore absent.
        QTest::newRow("push logs, blank keyword") << "pushLogsBlank" << FeedService::kPushLogsPath
            << QByteArray(R"({"stock_code":"600519","page":1,"page_size":20,"keyword":"  "})");
        QTest::newRow("push logs, dates only") << "pushLogsDates" << FeedService::kPushLogsPath
            << QByteArray(R"({"stock_code":"600519","page":2,"page_size":20,"start_date":"2024-01-01","end_date":"2024-02-01"})");
        QTest::newRow("stats") << "stats" << FeedService::kStatsPath << QByteArray(R"({"stock_code":"600519"})");
        QTest::newRow("urgent reminder") << "urgent" << FeedService::kUrgentReminderPath
                                         << QByteArray(R"({"stock_code":"600519"})");
        QTest::newRow("ai entry") << "aiEntry" << FeedService::kAiEntryPath << QByteArray(R"({"stock_code":"600519"})");
        QTest::newRow("market quotes") << "quotes" << FeedService::kMarketQuotesPath
                                       << QByteArray(R"({"stock_code":"600519"})");
    }

    // Calls FeedService directly, without the repository, so that arguments which run() keeps
    // fixed can vary and the raw HttpResult can be checked.
    void endpointsSendTheirExactParameters()
    {
        QFETCH(QString, operation);
        QFETCH(QString, path);
        QFETCH(QByteArray, params);
        reply(path, QStringLiteral(R"({"state":1,"data":[]})"));
        FeedService service;
        // This lambda is not a coroutine itself: it calls the service and hands the task on. Its
        // reference captures are therefore used only while send() runs, and the service outlives
        // the wait below.
        const auto send = [&]() -> QCoro::Task<HttpResult> {
            if (operation == u"filterTabs")
                return service.fetchFeedFilterTabs(kCode);
            if (operation == u"cardsPadded")
                return service.fetchFeedCards(kCode, QStringLiteral("  A "));
            if (operation == u"cardsBlank")
                return service.fetchFeedCards(kCode, QStringLiteral("   "));
            if (operation == u"research")
                return service.fetchResearchFeed(kCode, 3, 1);
            if (operation == u"pushLogsBlank")
                return service.fetchPushLogs(kCode, 1, QStringLiteral("  "), {}, {});
            if (operation == u"pushLogsDates")
                return service.fetchPushLogs(kCode, 2, {}, QStringLiteral("2024-01-01"), QStringLiteral("2024-02-01"));
            if (operation == u"stats")
                return service.fetchFeedStats(kCode);
            if (operation == u"urgent")
                return service.fetchFeedUrgentReminder(kCode);
            if (operation == u"aiEntry")
                return service.fetchFeedAiEntry(kCode);
            // The name "quotes" arrives here by falling through. An unknown name would end up here
            // as well, and the path comparison below would then fail.
            return service.fetchFeedMarketQuotes(kCode);
        };
        const HttpResult result = QCoro::waitFor(send());
        QVERIFY(result.isSuccess());
        const auto requests = m_api.platform.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].path, path);
        const Json expected = Json::parse(params.toStdString());
        const Json sent = bodyJson(requests[0]);
        // Dumped text is compared because it also covers the order of the parameters, which Json
        // keeps. Anything the body holds after the first expected.size() parameters is not part of
        // this comparison.
        QCOMPARE(leadingParams(sent, expected.size()).dump(), expected.dump());
        // Nothing optional slipped in after the operation's own parameters.
        for (const char *optional : {"tab", "keyword", "start_date", "end_date"})
            QCOMPARE(sent.contains(optional), expected.contains(optional));
    }

    // Rows with a result code come from replies the server refused or whose body is no object.
    // Rows with -1 have "state":1, so the request itself succeeded and the error comes from
    // reading its data.
    void failures_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("resultCode"); // -1: none
        QTest::addColumn<QString>("requestId");
        // The message is one space, which counts as blank, so each operation has to fall back to
        // its own default text. The code 0 is taken from "state", and the request id must survive
        // the fallback.
        const QString blank = QStringLiteral(R"({"state":0,"msg":" ","request_id":"rq-7"})");
        QTest::newRow("server msg") << "filterTabs" << R"({"state":0,"msg":"无权限","request_id":"rq-1"})"
                                    << "无权限" << 0 << "rq-1";
        QTest::newRow("filter tabs default") << "filterTabs" << blank << "首页筛选加载失败" << 0 << "rq-7";
        QTest::newRow("stats default") << "stats" << blank << "首页统计加载失败" << 0 << "rq-7";
        // The refusing state becomes the result code, here 2, and a reply without a request id
        // gives an empty one.
        QTest::newRow("urgent default, no msg") << "urgent" << R"({"state":2})" << "紧急提醒加载失败" << 2 << "";
        // The code may also come under "status", and a null message is treated like a blank one.
        QTest::newRow("ai entry default, null msg") << "aiEntry" << R"({"status":0,"msg":null})" << "AI 入口加载失败"
                                                    << 0 << "";
        QTest::newRow("research default") << "research" << blank << "投研列表加载失败" << 0 << "rq-7";
        QTest::newRow("push logs default") << "pushLogs" << blank << "推送日志加载失败" << 0 << "rq-7";
        QTest::newRow("quotes default") << "quotes" << blank << "行情加载失败" << 0 << "rq-7";
        QTest::newRow("action default") << "action" << blank << "操作执行失败" << 0 << "rq-7";
        // With no object to read a state from, the failure reports code 0 and the shared
        // bad-format text instead of the operation's default.
        QTest::newRow("body not an object") << "stats" << "[1,2]" << HttpUtils::kBadFormatMessage << 0 << "";
        QTest::newRow("page data neither list nor object") << "research" << R"({"state":1,"data":"x"})"
                                                           << "投研列表 data 必须为数组" << -1 << "";
        QTest::newRow("page items missing") << "pushLogs" << R"({"state":1,"data":{"schema_version":"push-logs/1.0"}})"
                                            << "推送日志 items 必须为数组" << -1 << "";
        QTest::newRow("push-log schema") << "pushLogs" << R"({"state":1,"data":{"schema_version":"push-logs/2.0","items":[]}})"
                                         << "推送日志协议版本不受支持" << -1 << "";
        // A bare list has no room for a schema version, and the root of this reply names none
        // either. The same shape is accepted in cardPages_data(), where the root does name one.
        QTest::newRow("push-log schema missing") << "pushLogs" << R"({"state":1,"data":[]})"
                                                 << "推送日志协议版本不受支持" << -1 << "";
        QTest::newRow("card not an object") << "research" << R"({"state":1,"data":{"items":[3]}})"
                                            << "投研列表卡片格式异常" << -1 << "";
        // The first card is valid, yet the page fails as a whole: a card with an unsupported
        // schema is not skipped.
        QTest::newRow("one card with another schema")
            << "research" << QStringLiteral(R"({"state":1,"data":{"items":[%1,%2]}})").arg(card("a"), card("b", "feed-card/3.0"))
            << "信息流卡片协议版本不受支持" << -1 << "";
        QTest::newRow("quotes data not an object") << "quotes" << R"({"state":1,"data":[1]})" << "行情数据格式异常" << -1 << "";
        // An empty object is refused like a wrong type, so a page of quotes with nothing in it is
        // an error and not an empty result.
        QTest::newRow("quotes data empty") << "quotes" << R"({"state":1,"data":{}})" << "行情数据格式异常" << -1 << "";
        QTest::newRow("urgent data not an object") << "urgent" << R"({"state":1,"data":[1]})" << "紧急提醒数据格式异常"
                                                   << -1 << "";
    }

    void failures()
    {
        QFETCH(QString, operation);
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(int, resultCode);
        QFETCH(QString, requestId);
        // The reply has to be in place before run(), which blocks until the call has finished.
        this->reply(pathOf(operation), reply);
        const std::optional<Failure> failure = run(operation);
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        // Turns the column's -1 into "no code". A real 0 stays a value, so a code of 0 and a
        // missing code are told apart.
        QCOMPARE(failure->resultCode, resultCode < 0 ? std::nullopt : std::optional<int>(resultCode));
        QCOMPARE(failure->requestId, requestId);
    }

    // The shared success test: numeric text and the other code keys pass too.
    void successCodes_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::newRow("state 1") << R"({"state":1,"data":[]})";
        QTest::newRow("state as text") << R"({"state":"1","data":[]})";
        QTest::newRow("code 200") << R"({"code":200,"data":[]})";
    }

    // One operation stands for the shared success test. An empty list is valid data for it, so a
    // failure here can only come from how the state was read.
    void successCodes()
    {
        QFETCH(QString, reply);
        this->reply(FeedService::kFilterTabsPath, reply);
        QCOMPARE(run(QStringLiteral("filterTabs")), std::nullopt);
    }

    void filterTabsReadLooseKeys()
    {
        // Six entries go in and four tabs come out. The "k3" entry has no label and the last one
        // has an empty key, so both are dropped. Where the first key holds null the next one is
        // used: "k4" comes from "code" and "v4" from "value". The %1 entry is an object encoded as
        // JSON text inside a string and is read like a plain one.
        reply(FeedService::kFilterTabsPath, QStringLiteral(R"({"state":1,"data":[
            {"code":"c1","name":"公告"},
            {"key":"k2","label":"研报","REQUEST_VALUE":"rv2"},
            {"key":"k3"},
            {"key":null,"code":"k4","title":"舆情","requestValue":null,"value":"v4"},
            %1,
            {"key":"","label":"空值"}
        ]})").arg(QString::fromStdString(Json(R"({"key":"k5","label":"政策"})").dump())));
        const QList<FeedFilterTab> tabs = QCoro::waitFor(m_repository.fetchFilterTabs(kCode));
        // The third field is the request value, which falls back to the tab's key when the entry
        // has none: "c1" and "k5" are repeated for that reason. The order is that of the reply.
        const QList<FeedFilterTab> expected{{"c1", "公告", "c1"}, {"k2", "研报", "rv2"}, {"k4", "舆情", "v4"},
                                            {"k5", "政策", "k5"}};
        QCOMPARE(tabs, expected);
    }

    void filterTabsWithoutDataAreEmpty()
    {
        // The root has a key and a label of its own, but it must not be taken for a tab when
        // "data" is missing.
        reply(FeedService::kFilterTabsPath, QStringLiteral(R"({"state":1,"key":"k","label":"l"})"));
        QVERIFY(QCoro::waitFor(m_repository.fetchFilterTabs(kCode)).isEmpty());
    }

    void overviewStatsRead()
    {
        // The middle entry has no value and is dropped. The first takes its value from
        // "display_value"; the last has just the number 3 under "value", which becomes the text
        // "3".
        reply(FeedService::kStatsPath, QStringLiteral(R"({"state":1,"data":[
            {"key":"push","label":"推送","display_value":"12","value_tone":"up","secondary":"x"},
            {"id":"n","title":"无值"},
            {"code":"risk","name":"风险","value":3,"tone":"down"}
        ]})"));
        const QList<FeedOverviewStat> expected{{"push", "12", "推送", "up"}, {"risk", "3", "风险", "down"}};
        QCOMPARE(QCoro::waitFor(m_repository.fetchOverviewStats(kCode)), expected);
    }

    void urgentReminder_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("title");
        QTest::addColumn<qint64>("remaining");
        QTest::addColumn<bool>("overdue");
        // The seconds and the flag both arrive as text here: "120" is read as 120 and "1" as true.
        QTest::newRow("object") << R"({"urgent_reminder":{"title":"回复问询","remaining_seconds":"120","is_overdue":"1"}})"
                                << true << "回复问询" << qint64(120) << true;
        // The reminder is itself JSON text inside a string and has to be parsed a second time.
        // "name" serves as the title, and 7.9 seconds are cut to 7.
        QTest::newRow("JSON text, camel case") << "{\"urgentReminder\":\"{\\\"name\\\":\\\"披露\\\",\\\"remainingSeconds\\\":7.9,\\\"isOverdue\\\":false}\"}"
                                               << true << "披露" << qint64(7) << false;
        // Text for the recipient is enough for a reminder to exist, even without a title. The next
        // row shows that a remaining time alone is not.
        QTest::newRow("recipient only") << R"({"urgent_reminder":{"recipientText":"董秘"}})" << true << "" << qint64(0) << false;
        QTest::newRow("only remaining seconds") << R"({"urgent_reminder":{"remaining_seconds":60}})" << false << "" << qint64(0) << false;
        QTest::newRow("none") << R"({"urgent_reminder":null})" << false << "" << qint64(0) << false;
        QTest::newRow("empty map") << R"({"urgent_reminder":{}})" << false << "" << qint64(0) << false;
    }

    void urgentReminder()
    {
        QFETCH(QString, data);
        QFETCH(bool, present);
        QFETCH(QString, title);
        QFETCH(qint64, remaining);
        QFETCH(bool, overdue);
        reply(FeedService::kUrgentReminderPath, QStringLiteral(R"({"state":1,"data":%1})").arg(data));
        const std::optional<FeedUrgentReminder> reminder = QCoro::waitFor(m_repository.fetchUrgentReminder(kCode));
        QCOMPARE(reminder.has_value(), present);
        // In the rows without a reminder the other columns are fillers and are not looked at.
        if (reminder) {
            QCOMPARE(reminder->title, title);
            QCOMPARE(reminder->remainingSeconds, remaining);
            QCOMPARE(reminder->isOverdue, overdue);
        }
    }

    void aiEntry_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("configured");
        QTest::newRow("title") << R"({"title":"问问AI"})" << true;
        // Here the whole "data" value is a string holding JSON, not an object; the hint inside it
        // still makes the entry configured.
        QTest::newRow("hint as JSON text") << "\"{\\\"hint\\\":\\\"输入问题\\\"}\"" << true;
        QTest::newRow("deep link") << R"({"deepLink":"tvr://chat"})" << true;
        // A reply can be a valid object and still configure nothing: without a title, hint or link
        // that is not blank, the repository returns an empty optional.
        QTest::newRow("unrelated keys") << R"({"enabled":true})" << false;
        QTest::newRow("blank title") << R"({"title":""})" << false;
        QTest::newRow("empty") << R"({})" << false;
    }

    void aiEntry()
    {
        QFETCH(QString, data);
        QFETCH(bool, configured);
        reply(FeedService::kAiEntryPath, QStringLiteral(R"({"state":1,"data":%1})").arg(data));
        QCOMPARE(QCoro::waitFor(m_repository.fetchAiEntryConfig(kCode)).has_value(), configured);
    }

    // The parts start together; a part's failure only leaves it out, unless all failed.
    void overviewData_data()
    {
        QTest::addColumn<bool>("includeStats");
        // The position in this list is the position of the call. With stats there are three
        // entries, without them two, and then index 0 is the reminder.
        QTest::addColumn<QList<bool>>("fails"); // stats (when asked), reminder, AI entry
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("stats");
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<bool>("aiEntry");
        QTest::newRow("all succeed") << true << QList<bool>{false, false, false} << "" << 1 << true << true;
        QTest::newRow("stats and reminder fail") << true << QList<bool>{true, true, false} << "" << 0 << false << true;
        // When nothing succeeded the whole call throws, and its message is that of the first call,
        // which is the stats here and the reminder two rows below.
        QTest::newRow("all three fail") << true << QList<bool>{true, true, true} << "统计失败" << 0 << false << false;
        QTest::newRow("no stats, reminder fails") << false << QList<bool>{true, false} << "" << 0 << false << true;
        QTest::newRow("no stats, both fail") << false << QList<bool>{true, true} << "提醒失败" << 0 << false << false;
    }

    void overviewData()
    {
        QFETCH(bool, includeStats);
        QFETCH(QList<bool>, fails);
        QFETCH(QString, error);
        QFETCH(int, stats);
        QFETCH(bool, reminder);
        QFETCH(bool, aiEntry);
        // The scripted requests stay unanswered until reply() is called, so the test can look at
        // what is pending and choose the order of the answers.
        testing::ScriptedRequests requests;
        FeedRepository repository(std::make_shared<FeedService>(requests.function()));
        std::optional<FeedOverviewData> overview;
        // The lambda has no captures on purpose: the closure is a temporary that is gone after
        // this statement, while the coroutine goes on. Pointers passed as parameters are copied
        // into the coroutine frame, and what they point to lives until the end of the test. QCoro
        // starts a task at once, so by the next statement it has run up to its first wait.
        auto task = [](FeedRepository *r, bool withStats, std::optional<FeedOverviewData> *out)
            -> QCoro::Task<std::optional<Failure>> {
            try {
                QCoro::Task<FeedOverviewData> pending = r->fetchOverviewData(kCode, withStats);
                *out = co_await std::move(pending);
            } catch (const FeedException &e) {
                co_return Failure{e.message(), e.resultCode(), e.requestId(), e.resultCodeText()};
            }
            co_return std::nullopt;
        }(&repository, includeStats, &overview);

        // Every part was asked before any answered.
        QCOMPARE(requests.count(), fails.size());
        // Holds the expected path and the successful reply for each call, in the order of the
        // calls, so that index i means the same here, in fails and in requests.
        QList<QPair<QString, Json>> replies;
        if (includeStats)
            replies.append({FeedService::kStatsPath, Json::parse(R"({"state":1,"data":[{"label":"推送","value":"1"}]})")});
        replies.append({FeedService::kUrgentReminderPath, Json::parse(R"({"state":1,"data":{"urgent_reminder":{"title":"t"}}})")});
        replies.append({FeedService::kAiEntryPath, Json::parse(R"({"state":1,"data":{"title":"AI"}})")});
        // Also indexed by call. Without stats the list reads reminder, entry, entry, and the third
        // text is not used because the loop covers just two calls.
        const QStringList failureTexts{includeStats ? "统计失败" : "提醒失败", includeStats ? "提醒失败" : "入口失败", "入口失败"};
        // Answered in reverse, so the first failure is the first call's, not the first to arrive.
        for (qsizetype i = fails.size() - 1; i >= 0; --i) {
            QCOMPARE(requests.at(i).path, replies[i].first);
            // A failing part answers with state 0 and its own text, which makes it possible to see
            // whose error reaches the caller.
            requests.reply(i, fails[i] ? Json{{"state", 0}, {"msg", toStdString(failureTexts[i])}} : replies[i].second);
        }
        // Replies to all the calls have been given at this point, so the wait has nothing left to
        // hold it up.
        const std::optional<Failure> failure = QCoro::waitFor(std::move(task));
        QCOMPARE(failure.has_value(), !error.isEmpty());
        if (failure) {
            QCOMPARE(failure->message, error);
            return;
        }
        QVERIFY(overview);
        // A part that failed shows up as an empty list or an empty optional, while the parts that
        // succeeded keep their content.
        QCOMPARE(overview->stats.size(), stats);
        QCOMPARE(overview->urgentReminder.has_value(), reminder);
        QCOMPARE(overview->aiEntryConfig.has_value(), aiEntry);
    }

    void cardPages_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("hasMore");
        // The flag is the text "true" here and counts as true. Besides feed-card/1.0, the versions
        // feed-card/2.0 and research-card/1.0 are accepted for a card.
        QTest::newRow("research page object")
            << "research"
            << QStringLiteral(R"({"state":1,"has_more":true,"data":{"items":[%1,%2],"has_more":"true","page":9}})")
                   .arg(card("r1", "research-card/1.0"), card("r2", "feed-card/2.0"))
            << QStringList{"r1", "r2"} << true;
        QTest::newRow("research page without has_more") << "research" << QStringLiteral(R"({"state":1,"data":{"items":[%1]}})").arg(card("r3"))
                                                        << QStringList{"r3"} << false;
        // When "data" is the list itself, the schema version and the flag are read from the root
        // of the reply. The number 1 counts as true.
        QTest::newRow("push logs as a list, root schema")
            << "pushLogs"
            << QStringLiteral(R"({"state":1,"schema_version":"push-logs/1.0","has_more":1,"data":[%1]})").arg(card("p1"))
            << QStringList{"p1"} << true;
        // A page without items is valid as long as its schema version is named; 0 reads as no
        // further page.
        QTest::newRow("push logs object") << "pushLogs"
                                          << QStringLiteral(R"({"state":1,"data":{"schema_version":"push-logs/1.0","has_more":0,"items":[]}})")
                                          << QStringList{} << false;
    }

    void cardPages()
    {
        QFETCH(QString, operation);
        QFETCH(QString, reply);
        QFETCH(QStringList, ids);
        QFETCH(bool, hasMore);
        this->reply(pathOf(operation), reply);
        // Both calls deliver the same kind of page, so one set of checks serves both operations.
        const PushLogResultPage page = operation == u"research"
            ? QCoro::waitFor(m_repository.fetchResearchFeed(kCode, 1, 0))
            : QCoro::waitFor(m_repository.fetchPushLogs(kCode, 1, {}, {}, {}));
        QStringList read;
        for (const FeedItem &item : page.items)
            read.append(item.feedItemId);
        QCOMPARE(read, ids);
        QCOMPARE(page.hasMore, hasMore);
        // card() builds the title from the id, so this shows that a card's fields were read and
        // not merely its id. first() on an empty list is not allowed, hence the check.
        if (!page.items.isEmpty())
            QCOMPARE(page.items.first().title, QStringLiteral("卡片") + ids.first());
    }

    void marketQuotesRead()
    {
        // The price "3,050.12" has a thousands separator that must be removed before it is read as
        // 3050.12. The second index has a price but neither name nor code and is dropped. The text
        // under "industries" gives an empty group instead of failing the reply, and the comparable
        // shows that a code without a name is enough.
        reply(FeedService::kMarketQuotesPath, QStringLiteral(R"({"state":1,"data":{
            "indices":[{"name":"上证指数","code":"000001","price":"3,050.12","change_rate":"-0.5"},{"price":1}],
            "industries":"none",
            "comparables":[{"code":"600000","price":9.5,"changeRate":1.25}]}})"));
        const FeedMarketQuotes quotes = QCoro::waitFor(m_repository.fetchMarketQuotes(kCode));
        QCOMPARE(quotes.indices.size(), 1);
        QCOMPARE(quotes.indices[0].name, QStringLiteral("上证指数"));
        QCOMPARE(quotes.indices[0].price, 3050.12);
        QCOMPARE(quotes.indices[0].changeRate, -0.5);
        QVERIFY(quotes.industries.isEmpty());
        QCOMPARE(quotes.comparables.size(), 1);
        QCOMPARE(quotes.comparables[0].code, QStringLiteral("600000"));
        QCOMPARE(quotes.comparables[0].changeRate, 1.25);
    }

    void executeActionSendsParamsAndReturnsWholeReply()
    {
        reply(QStringLiteral("/api/v2/feed/act"), QStringLiteral(R"({"state":1,"msg":"已订阅","data":{"ok":true}})"));
        // The endpoint and the method are padded on purpose: both are trimmed, as the recorded
        // path below confirms. The result is the entire reply, so the caller can read the server's
        // message next to "data".
        const Json result = QCoro::waitFor(m_repository.executeFeedAction(
            QStringLiteral("  /api/v2/feed/act "), QStringLiteral(" POST "), Json{{"card_id", "c-1"}, {"kind", 2}}));
        QCOMPARE(result.value("msg", ""), "已订阅");
        QCOMPARE(result["data"].value("ok", false), true);
        const auto requests = m_api.platform.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].path, QStringLiteral("/api/v2/feed/act"));
        // Two parameters are compared as text, so they must be sent first and in the order given,
        // with 2 still a number.
        QCOMPARE(leadingParams(bodyJson(requests[0]), 2).dump(), Json({{"card_id", "c-1"}, {"kind", 2}}).dump());
    }

    // Parameters are assembled from the request; incomplete ones send nothing.
    void detailRequestParameters_data()
    {
        // The object id, endpoint, method and params columns fill the request; the remaining ones
        // describe what should arrive. The feed item id, object type and stock code are the same
        // for all rows and are set in the test.
        QTest::addColumn<QString>("objectId");
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("params"); // the request's params as JSON text
        QTest::addColumn<QString>("sentPath"); // empty: nothing may be sent
        QTest::addColumn<QByteArray>("sentMethod");
        QTest::addColumn<QByteArray>("expected");
        // The object id " o-1 " is trimmed. Both spellings of the agent id are removed, "extra"
        // stays in front, and the type and stock code missing from the params are added from the
        // request.
        QTest::newRow("defaults, agent ids dropped")
            << " o-1 " << "/api/v2/feed/detail" << "POST" << R"({"agent_id":"a","agentId":"b","extra":3})"
            << "/api/v2/feed/detail" << QByteArray("POST")
            << QByteArray(R"({"extra":3,"object_id":"o-1","object_type":"announcement","stock_code":"600519"})");
        // The object type and stock code in the params take precedence over those of the request,
        // but the object id does not: "old" becomes "o-2". The method " get " is trimmed and put
        // in capitals.
        QTest::newRow("card params win, object id replaced, GET")
            << "o-2" << " /api/v2/feed/other " << " get "
            << R"({"object_id":"old","object_type":"policy","stock_code":"000001"})" << "/api/v2/feed/other"
            << QByteArray("GET") << QByteArray(R"({"object_id":"o-2","object_type":"policy","stock_code":"000001"})");
        // A blank object id falls back to the feed item id, " f-1 " trimmed to "f-1". The params
        // are an object encoded as JSON text and are unpacked before the defaults are added.
        QTest::newRow("params as JSON text, feed item id fallback")
            << "  " << "/api/v2/feed/detail" << "POST" << "\"{\\\"k\\\":\\\"v\\\"}\"" << "/api/v2/feed/detail"
            << QByteArray("POST")
            << QByteArray(R"({"k":"v","object_id":"f-1","object_type":"announcement","stock_code":"600519"})");
        // The key is present, so the request's own "600519" does not replace it, and the blank
        // value leaves the request incomplete. A params object that lacks the key would have got
        // the default.
        QTest::newRow("blank stock code in params") << "o-3" << "/api/v2/feed/detail" << "POST"
                                                    << R"({"stock_code":" "})" << "" << QByteArray() << QByteArray();
        QTest::newRow("blank method") << "o-3" << "/api/v2/feed/detail" << " " << "{}" << "" << QByteArray()
                                      << QByteArray();
        QTest::newRow("blank endpoint") << "o-3" << "" << "POST" << "{}" << "" << QByteArray() << QByteArray();
    }

    void detailRequestParameters()
    {
        QFETCH(QString, objectId);
        QFETCH(QString, endpoint);
        QFETCH(QString, method);
        QFETCH(QString, params);
        QFETCH(QString, sentPath);
        QFETCH(QByteArray, sentMethod);
        QFETCH(QByteArray, expected);
        const QByteArray okReply(R"({"state":1,"data":{"html":"<p>x</p>"}})");
        // Both endpoints are scripted for every row. The row decides which of them is reached, and
        // the checks on method and path below tell which one it was.
        m_api.platform.setReply("POST", QStringLiteral("/api/v2/feed/detail"), fake::Reply::json(okReply));
        m_api.platform.setReply("GET", QStringLiteral("/api/v2/feed/other"), fake::Reply::json(okReply));
        FeedDetailRequest request;
        request.feedItemId = QStringLiteral(" f-1 ");
        request.objectId = objectId;
        request.objectType = QStringLiteral(" announcement ");
        request.stockCode = QStringLiteral("600519 ");
        request.endpoint = endpoint;
        request.method = method;
        request.params = Json::parse(params.toStdString());
        const std::optional<Failure> failure = QCoro::waitFor(failureOf(m_repository.fetchFeedDetail(request)));
        const auto requests = m_api.platform.requests();
        // An incomplete request has to fail before anything is sent. There was no reply, so there
        // cannot be a result code either.
        if (sentPath.isEmpty()) {
            QVERIFY(failure);
            QCOMPARE(failure->message, QStringLiteral("详情请求参数不完整"));
            QCOMPARE(failure->resultCode, std::nullopt);
            QVERIFY(requests.isEmpty());
            return;
        }
        QCOMPARE(failure, std::nullopt);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, sentMethod);
        QCOMPARE(requests[0].path, sentPath);
        const Json want = Json::parse(expected.toStdString());
        if (sentMethod == "GET") {
            // A query has no order to check; its values are text.
            const QMap<QString, QString> &query = requests[0].query;
            // In the GET row each expected member is looked up in the query and compared as text.
            for (auto it = want.begin(); it != want.end(); ++it)
                QCOMPARE(query.value(QString::fromStdString(it.key())), jsonText(it.value()));
            return;
        }
        const Json sent = bodyJson(requests[0]);
        for (const char *dropped : {"agent_id", "agentId"})
            QVERIFY(!sent.contains(dropped));
        // The order matters here: what came with the params stands first, then the values that
        // were filled in.
        QCOMPARE(leadingParams(sent, want.size()).dump(), want.dump());
    }

    // A server-named endpoint outside the API host is refused before sending.
    void detailEndpointRefusedSendsNothing_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("method");
        // The endpoint has to be a path of the API itself, so a full address is refused. The next
        // row begins with two slashes, which would also name another host even though it looks
        // like a path.
        QTest::newRow("absolute address") << "https://elsewhere.example/api/detail" << "POST";
        QTest::newRow("protocol-relative") << "//elsewhere.example/api/detail" << "POST";
        QTest::newRow("unsupported method") << "/api/v2/feed/detail" << "DELETE";
    }

    void detailEndpointRefusedSendsNothing()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, method);
        FeedDetailRequest request;
        request.objectId = QStringLiteral("o-1");
        request.objectType = QStringLiteral("policy");
        request.stockCode = kCode;
        request.endpoint = endpoint;
        request.method = method;
        const std::optional<Failure> failure = QCoro::waitFor(failureOf(m_repository.fetchFeedDetail(request)));
        QVERIFY(failure);
        QVERIFY(!failure->message.isEmpty());
        // The request has its parameters, so the message for incomplete ones would mean that it
        // was turned down for the wrong reason. The exact wording is left open.
        QVERIFY(failure->message != QStringLiteral("详情请求参数不完整"));
        QVERIFY(m_api.platform.requests().isEmpty());
    }

    void detailFailures_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        // A text column, because a code need not be a number. A null QString means that no code is
        // expected, which is different from an empty text.
        QTest::addColumn<QString>("resultCode"); // as sent; null: none
        QTest::addColumn<QString>("requestId");
        QTest::newRow("server msg, result code") << R"({"state":0,"msg":"无权查看","result_code":"4031","request_id":"rq-1"})"
                                                 << "无权查看" << "4031" << "rq-1";
        QTest::newRow("text result code") << R"({"state":0,"msg":"无权查看","result_code":"E403","request_id":"rq-6"})"
                                          << "无权查看" << "E403" << "rq-6";
        // For details the "state" is not used as a code, unlike in failures_data(): state 0
        // without a "result_code" leaves the code unset.
        QTest::newRow("blank msg, no result code") << R"({"state":0,"msg":"  ","request_id":"rq-2"})" << "详情加载失败"
                                                   << QString() << "rq-2";
        QTest::newRow("blank result code") << R"({"state":0,"result_code":" "})" << "详情加载失败" << QString() << "";
        // The server reports success, but without "data" there is no detail. The code 7 and the
        // request id of the reply are still passed on.
        QTest::newRow("data missing") << R"({"state":1,"result_code":7,"request_id":"rq-3"})" << "详情数据格式异常" << "7"
                                      << "rq-3";
        QTest::newRow("data a list") << R"({"state":"1","data":[1],"request_id":"rq-4"})" << "详情数据格式异常" << QString()
                                     << "rq-4";
        QTest::newRow("data empty") << R"({"state":1,"data":{}})" << "详情数据格式异常" << QString() << "";
        // The html is blank, and the content is not marked as Markdown in any way, so neither
        // counts as a body.
        QTest::newRow("no body") << R"({"state":1,"data":{"html":"  ","content":"# t"},"request_id":"rq-5"})"
                                 << "详情内容为空" << QString() << "rq-5";
        // The reply has the request id "rq", yet none is expected: an error found while reading
        // the detail's fields does not carry the reply's ids, unlike the row above.
        QTest::newRow("metrics not a list") << R"({"state":1,"data":{"html":"x","metrics":{"a":1}},"request_id":"rq"})"
                                            << "信息流卡片 metrics 必须为数组" << QString() << "";
        QTest::newRow("actions not a list") << R"({"state":1,"data":{"html":"x","actions":"view"}})"
                                            << "信息流卡片 actions 必须为数组" << QString() << "";
        QTest::newRow("descriptors not a list") << R"({"state":1,"data":{"html":"x","action_descriptors":1}})"
                                                << "信息流卡片 action_descriptors 必须为数组" << QString() << "";
        // The first metric is fine, but a single entry of the wrong type fails the whole detail.
        QTest::newRow("metric not an object") << R"({"state":1,"data":{"html":"x","metrics":[{"key":"a"},"b"]}})"
                                              << "信息流指标格式异常" << QString() << "";
    }

    void detailFailures()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        QFETCH(QString, resultCode);
        QFETCH(QString, requestId);
        this->reply(QStringLiteral("/api/v2/feed/detail"), reply);
        FeedDetailRequest request;
        request.objectId = QStringLiteral("o-1");
        request.objectType = QStringLiteral("policy");
        request.stockCode = kCode;
        // Endpoint and method are not set, so the defaults of FeedDetailRequest have to lead to
        // the path scripted above.
        const std::optional<Failure> failure = QCoro::waitFor(failureOf(m_repository.fetchFeedDetail(request)));
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
        // isNull() is meant literally: an empty but non-null column would expect an empty code
        // text, not a missing one.
        QCOMPARE(failure->resultCodeText, resultCode.isNull() ? std::nullopt : std::optional<QString>(resultCode));
        // The numeric reading callers use: only a code that is a number.
        bool numeric = false;
        // "4031" gives 4031, while "E403" and a null text make toInt() report failure, so no
        // number is expected for them.
        const int number = resultCode.toInt(&numeric);
        QCOMPARE(failure->resultCode, numeric ? std::optional<int>(number) : std::nullopt);
        QCOMPARE(failure->requestId, requestId);
    }

    // Which body a detail gets: explicit Markdown, or content marked as Markdown.
    void detailBodies_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("markdown");
        // The html keeps its outer spaces. The content is left out because nothing in the reply
        // marks it as Markdown.
        QTest::newRow("html kept untrimmed, content unmarked") << R"({"html":" <p>a</p> ","content":"plain"})"
                                                               << " <p>a</p> " << "";
        QTest::newRow("html and markdown") << R"({"html":"<p>a</p>","markdown":"# m"})" << "<p>a</p>" << "# m";
        // A null under "markdown" moves on to "md", and the text keeps its spaces.
        QTest::newRow("md when markdown null") << R"({"markdown":null,"md":" # md "})" << "" << " # md ";
        // A blank "markdown" counts as missing, so the content is used; its format is compared
        // without regard to case.
        QTest::newRow("blank markdown falls to content") << R"({"markdown":"  ","content":"# c","content_format":"Markdown"})"
                                                         << "" << "# c";
        QTest::newRow("format md") << R"({"text":"# t","format":"MD"})" << "" << "# t";
        // The value is text/x-markdown, so the x- form of the type is recognised as well. The text
        // comes from "body".
        QTest::newRow("mime type text/markdown") << R"({"body":"# b","mime_type":"text/x-markdown"})" << "" << "# b";
        // Formats are not combined: "html" stands in the first key that is not null, so the later
        // "md" has no effect and the content stays out.
        QTest::newRow("first non-null format wins") << R"({"html":"h","content":"# c","content_format":"html","format":"md"})"
                                                    << "h" << "";
        QTest::newRow("text type 2 as number") << R"({"content":"# c","text_type":2})" << "" << "# c";
        QTest::newRow("text type 1") << R"({"html":"h","content":"# c","textType":"1"})" << "h" << "";
        QTest::newRow("render mode") << R"({"content":"# c","renderMode":"MarkDown"})" << "" << "# c";
        // With both texts present "content" wins, and a text type given as "2" works like the
        // number 2 above.
        QTest::newRow("content before text") << R"({"content":"# c","text":"# t","text_type":"2"})" << "" << "# c";
    }

    void detailBodies()
    {
        QFETCH(QString, data);
        QFETCH(QString, html);
        QFETCH(QString, markdown);
        reply(QStringLiteral("/api/v2/feed/detail"), QStringLiteral(R"({"state":1,"data":%1})").arg(data));
        FeedDetailRequest request;
        request.objectId = QStringLiteral("o-1");
        request.objectType = QStringLiteral("policy");
        request.stockCode = kCode;
        const FeedDetail detail = QCoro::waitFor(m_repository.fetchFeedDetail(request));
        QCOMPARE(detail.html, html);
        QCOMPARE(detail.markdown, markdown);
        // The stored bodies are untrimmed, but the has... methods judge them trimmed, so a body of
        // spaces does not count as content.
        QCOMPARE(detail.hasHtml(), !html.trimmed().isEmpty());
        QCOMPARE(detail.hasMarkdown(), !markdown.trimmed().isEmpty());
        QVERIFY(detail.hasContent());
    }

    void detailFieldsMetricsAndActionsRead()
    {
        // %1 is replaced by a metric that is dumped twice: the inner dump() gives its JSON text
        // and the outer one turns that into a quoted string. The "actions" list names ask before
        // view while the descriptors come the other way round, which lets the checks below tell
        // which order is used.
        reply(QStringLiteral("/api/v2/feed/detail"), QStringLiteral(R"({"state":1,"data":{
            "html":"<p>x</p>","title":"标题","summary":"摘要","category":"公告","card_type":"定期报告",
            "sort_time":"2024-05-01 09:30:00",
            "metrics":[%1,{"label":"空"}],
            "actions":["ask","view"],
            "action_descriptors":[{"key":"view","label":"查看","target":"report_preview"},
                                  {"key":"ask","label":"问AI","kind":"ai","ext":{"q":"1"}}],
            "ext":{"period":"2024Q1"}}})")
                  .arg(QString::fromStdString(Json(Json{{"key", "pe"}, {"label", "市盈率"}, {"value", 12.5},
                                                        {"display_value", "12.5x"}}
                                                       .dump())
                                                  .dump())));
        FeedDetailRequest request;
        request.objectId = QStringLiteral("o-1");
        request.objectType = QStringLiteral("policy");
        request.stockCode = kCode;
        const FeedDetail detail = QCoro::waitFor(m_repository.fetchFeedDetail(request));
        QCOMPARE(detail.title, QStringLiteral("标题"));
        QCOMPARE(detail.summary, QStringLiteral("摘要"));
        QCOMPARE(detail.category, QStringLiteral("公告"));
        QCOMPARE(detail.cardType, QStringLiteral("定期报告"));
        QCOMPARE(detail.sortTime, QStringLiteral("2024-05-01 09:30:00"));
        // The second metric has just a label. Its key and display text are empty, and its value is
        // a null Json and not 0 or an empty text.
        const QList<FeedItemMetric> metrics{{"pe", "市盈率", Json(12.5), "12.5x"}, {"", "空", Json(), ""}};
        QCOMPARE(detail.metrics, metrics);
        QCOMPARE(detail.actions.size(), 2);
        // The order follows "actions", so ask comes first although its descriptor is the second
        // one.
        QCOMPARE(detail.actions[0].key, QStringLiteral("ask"));
        QCOMPARE(detail.actions[0].ext.dump(), Json({{"q", "1"}}).dump());
        QCOMPARE(detail.actions[1].target, QStringLiteral("report_preview"));
        QCOMPARE(detail.ext.dump(), Json({{"period", "2024Q1"}}).dump());
    }

    void agentCardsFailures_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::newRow("server msg") << R"({"state":0,"msg":"未绑定公司"})" << "未绑定公司";
        QTest::newRow("blank msg") << R"({"state":0,"msg":""})" << "智能体卡片加载失败";
        // Cards that are not a list are an error of their own and are not treated as an empty
        // page. A list in place of "data" ends with the same message.
        QTest::newRow("cards not a list") << R"({"state":1,"data":{"cards":{"id":"c"}}})"
                                          << "智能体卡片 data.cards 必须为数组";
        QTest::newRow("data not an object") << R"({"state":1,"data":[{"id":"c"}]})" << "智能体卡片 data.cards 必须为数组";
    }

    void agentCardsFailures()
    {
        QFETCH(QString, reply);
        QFETCH(QString, message);
        this->reply(FeedService::kCardsPath, reply);
        const std::optional<Failure> failure =
            QCoro::waitFor(failureOf(m_repository.fetchFeedCards(kCode, QString())));
        QVERIFY(failure);
        QCOMPARE(failure->message, message);
    }

    // Cards come from "cards", else from every tab in order; ids fall back step by step.
    void agentCardsIdsAndSources_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QStringList>("ids");
        // The id is searched step by step: "c1" directly, then "f2" because the id before it is
        // blank, then the agent's id trimmed and prefixed, then the agent's name. The number 7 and
        // the empty object have none of these and share the fixed id, so ids on a page need not be
        // unique. The tabs are ignored because "cards" is present.
        QTest::newRow("cards list, id fallbacks")
            << R"({"cards":[{"id":"c1"},{"id":" ","feed_item_id":"f2"},{"agent":{"id":" a3 ","name":"n"}},
                             {"agent":{"name":"诊断"}},7,{}],"tabs":[{"cards":[{"id":"ignored"}]}]})"
            << QStringList{"c1", "f2", "agent:a3", "agent:诊断", "diagnosis-card", "diagnosis-card"};
        // A tab with null cards and an entry that is no object are passed over; the cards of the
        // remaining tabs are joined in order.
        QTest::newRow("tabs in order") << R"({"tabs":[{"cards":[{"id":"t1"},{"id":"t2"}]},{"cards":null},"x",{"cards":[{"id":"t3"}]}]})"
                                       << QStringList{"t1", "t2", "t3"};
        // An empty list is a valid answer and gives an empty page, unlike "cards" of the wrong
        // type.
        QTest::newRow("empty cards") << R"({"cards":[]})" << QStringList{};
    }

    void agentCardsIdsAndSources()
    {
        QFETCH(QString, data);
        QFETCH(QStringList, ids);
        reply(FeedService::kCardsPath, QStringLiteral(R"({"state":1,"data":%1})").arg(data));
        const FeedPage page = QCoro::waitFor(m_repository.fetchFeedCards(kCode, QStringLiteral("diag")));
        QStringList read;
        for (const FeedItem &item : page.items) {
            read.append(item.feedItemId);
            // For agent cards the object id is the same as the item id, including the ids made up
            // from the agent.
            QCOMPARE(item.objectId, item.feedItemId);
        }
        QCOMPARE(read, ids);
        // The reply names no count and no further page, so the count is the number of items read
        // and hasMore is false.
        QCOMPARE(page.count, qint64(ids.size()));
        QVERIFY(!page.hasMore);
        QCOMPARE(bodyJson(m_api.platform.requests().at(0)).value("tab", ""), "diag");
    }

    // Only a trimmed "aggregate_card" with a subtype is already a feed item;
    // everything else is an agent card and becomes a diagnosis card.
    void aggregateFeedItemsReadAsFeedItems_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("subtype");
        QTest::addColumn<bool>("dataKept");
        // The object type is trimmed just for the comparison. The subtype keeps its spaces and
        // capitals, because the card is taken over as it is.
        QTest::newRow("aggregate card with subtype")
            << R"({"feed_item_id":"f-1","object_type":" aggregate_card ","content_subtype":" Investor_Relations ",
                   "summary":"投关智能体","data":{"tabs":[{"key":"q","label":"提问"}]}})"
            << "f-1" << " Investor_Relations " << true;
        QTest::newRow("data as JSON text")
            << R"({"feed_item_id":"f-2","object_type":"aggregate_card","content_subtype":"market_value_management",
                   "data":"{\u0022tabs\u0022:[]}"})"
            << "f-2" << "market_value_management" << true;
        QTest::newRow("blank subtype") << R"({"id":"c-3","object_type":"aggregate_card","content_subtype":"  "})"
                                       << "c-3" << "diagnostic_link_compliance" << false;
        // The comparison respects case, so "Aggregate_Card" is not recognised. The card is
        // converted, and its own subtype is replaced by the one for diagnosis cards.
        QTest::newRow("object type in capitals")
            << R"({"id":"c-4","object_type":"Aggregate_Card","content_subtype":"investor_relations"})" << "c-4"
            << "diagnostic_link_compliance" << false;
        QTest::newRow("agent card") << R"({"id":"c-5","agent":{"name":"助手"}})" << "c-5"
                                    << "diagnostic_link_compliance" << false;
    }

    void aggregateFeedItemsReadAsFeedItems()
    {
        QFETCH(QString, card);
        QFETCH(QString, id);
        QFETCH(QString, subtype);
        QFETCH(bool, dataKept);
        reply(FeedService::kCardsPath, QStringLiteral(R"({"state":1,"data":{"tabs":[{"cards":[%1]}]}})").arg(card));
        const FeedPage page = QCoro::waitFor(m_repository.fetchFeedCards(kCode, QStringLiteral("all")));
        QCOMPARE(page.items.size(), 1);
        const FeedItem &item = page.items.first();
        QCOMPARE(item.feedItemId, id);
        QCOMPARE(item.contentSubtype, subtype);
        QCOMPARE(item.data.contains("tabs"), dataKept);
        // A card that already is a feed item has to come out exactly as FeedItem::fromJson reads
        // it, with nothing rewritten on the way through the cards call.
        if (dataKept)
            QCOMPARE(item, FeedItem::fromJson(Json::parse(card.toStdString())));
    }

    void agentCardBecomesAggregateItem()
    {
        // One card covers the fallbacks of the conversion: an agent without a description, buttons
        // with a missing label or key, one button with neither, a flag that is null outside and
        // true inside "ext", metrics with and without a value, and a tag and a bottom part of the
        // wrong type. The checks below take these up one by one.
        const Json card = Json::parse(R"({
            "id":"card-1","card_key":"diag","card_title":"诊断","placeholder":null,"placeholder_position":2,
            "agent":{"id":"ag","name":" 合规助手 ","desc":"","logo":"logos/ag.png"},
            "sections":[
              {"title":"首节","summary":"首节摘要","time":" 2024-05-01 ","buttons":[
                {"key":"View","label":"","style":"primary","stock_code":"000001","ext":{"report_id":"r1","isGenerating":"1"}},
                {"key":"","label":""},
                {"label":"重新生成","is_generating":null,"ext":{"is_generating":true}}]},
              {"buttons":[{"key":"share","label":"分享","ext":{"stock_code":"x"}}]}],
            "stats":[{"key":"n","label":"问题数","value":3,"unit":"项"},{"label":"率","display_value":"","displayValue":"","value":"5"},
                     {"label":"空","unit":"%"}],
            "tags":["t",{"name":"标签"}],"bottom":"none"})");
        reply(FeedService::kCardsPath,
              QString::fromStdString(Json({{"state", 1}, {"data", {{"cards", Json::array({card})}}}}).dump()));
        const FeedPage blankCode = QCoro::waitFor(m_repository.fetchFeedCards(QStringLiteral(" "), QString()));
        QCOMPARE(blankCode.items.size(), 1);
        // Without a requested code the first action that names one supplies it.
        QCOMPARE(blankCode.items[0].company.stockCode, QStringLiteral("000001"));

        // The item is copied, since the page it comes from is a temporary that ends with this
        // statement. The reply scripted above answers this second call too.
        const FeedItem item = QCoro::waitFor(m_repository.fetchFeedCards(kCode, QString())).items.at(0);
        QCOMPARE(item.objectType, QStringLiteral("aggregate_card"));
        QCOMPARE(item.itemType, QStringLiteral("aggregate_card"));
        QCOMPARE(item.contentSubtype, QStringLiteral("diagnostic_link_compliance"));
        QCOMPARE(item.schemaVersion, QStringLiteral("feed-card/2.0"));
        // The trimmed name of the agent becomes the title, ahead of "card_title".
        QCOMPARE(item.title, QStringLiteral("合规助手"));
        // The agent's description is empty, so the summary of the first section takes its place.
        QCOMPARE(item.summary, QStringLiteral("首节摘要"));
        // The time also comes from the first section, but it is kept with its spaces.
        QCOMPARE(item.sortTime, QStringLiteral(" 2024-05-01 "));
        QCOMPARE(item.level, QStringLiteral("normal"));
        QCOMPARE(item.status, QStringLiteral("done"));
        QCOMPARE(item.agentTag, QStringLiteral("ag"));
        QCOMPARE(item.category, QStringLiteral("智能体工作台"));
        QCOMPARE(item.cardType, QStringLiteral("诊断链接合规"));
        QCOMPARE(item.source.name, QStringLiteral("合规助手"));
        // A stock code given by the caller wins over the "000001" that the first button names.
        QCOMPARE(item.source.stockCode, kCode);
        QCOMPARE(item.company.stockCode, kCode);
        QCOMPARE(item.ext.dump(), Json({{"agent_logo", "logos/ag.png"}}).dump());

        // The buttons of both sections are joined in order. The one without key and label is
        // dropped, and the one without a key uses its label as the key.
        QCOMPARE(item.actions, (QStringList{"View", "重新生成", "share"}));
        QCOMPARE(item.actionDescriptors.size(), 3);
        const FeedItemAction &view = item.actionDescriptors[0];
        // The label was empty on the button, so it comes from the key, as do the target and the
        // kind. The style is taken from the button.
        QCOMPARE(view.label, QStringLiteral("查阅"));
        QCOMPARE(view.target, QStringLiteral("report_preview"));
        QCOMPARE(view.kind, QStringLiteral("navigate"));
        QCOMPARE(view.style, QStringLiteral("primary"));
        // The button has no flag of its own, so "isGenerating":"1" inside its "ext" decides.
        QVERIFY(view.isGenerating);
        QVERIFY(view.enabled);
        // The resulting ext mixes both levels: the report id comes from the button's inner "ext"
        // and the stock code from the button itself. The inner object is also still there under
        // its own name.
        QCOMPARE(view.ext.value("report_id", ""), "r1");
        QCOMPARE(view.ext.value("stock_code", ""), "000001");
        QVERIFY(view.ext.contains("ext"));
        const FeedItemAction &regenerate = item.actionDescriptors[1];
        QCOMPARE(regenerate.key, QStringLiteral("重新生成"));
        // This key was made from a label and is not a known one, so no target or kind can be
        // derived from it.
        QCOMPARE(regenerate.target, QString());
        QCOMPARE(regenerate.kind, QString());
        // A held null on the button decides before the ext's value.
        QVERIFY(!regenerate.isGenerating);
        // The value in the ext remains true although the flag above is false; the two can differ.
        QCOMPARE(regenerate.ext.value("is_generating", false), true);

        // The display text of the first metric joins value and unit, 3 and 项 giving "3项". The
        // second has empty display texts, which are kept and not replaced by its value "5". The
        // third has a unit without a value, and a unit alone is not shown.
        const QList<FeedItemMetric> metrics{{"n", "问题数", Json(3), "3项"}, {"", "率", Json("5"), ""},
                                            {"", "空", Json(), ""}};
        QCOMPARE(item.metrics, metrics);

        const Json &data = item.data;
        QStringList keys;
        for (auto it = data.begin(); it != data.end(); ++it)
            keys.append(QString::fromStdString(it.key()));
        // The order is part of the check: the complete card stands first, and the parts read from
        // it follow.
        QCOMPARE(keys, (QStringList{"diagnosis_card", "card_key", "card_title", "agent", "placeholder",
                                    "placeholder_position", "sections", "bottom", "stats", "tags"}));
        // The card is kept in full next to the parts, so nothing that the conversion drops or
        // changes is lost.
        QCOMPARE(data["diagnosis_card"].dump(), card.dump());
        QCOMPARE(data["placeholder_position"], Json(2));
        // A null placeholder stays null and its key stays present, so "no text" can be told from a
        // missing entry.
        QVERIFY(data["placeholder"].is_null());
        // The text "none" is not an object, so an empty object stands in for it. The tag "t" is
        // treated the same way below, which keeps the number and position of the tags.
        QCOMPARE(data["bottom"].dump(), "{}");
        QCOMPARE(data["sections"].size(), size_t(2));
        QCOMPARE(data["tags"].dump(), Json::parse(R"([{},{"name":"标签"}])").dump());
    }

    void executeActionWithBlankEndpointOrMethodSendsNothing_data()
    {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("method");
        // Both values are blank after trimming in their row, and one blank value is enough for a
        // refusal while the other is usable.
        QTest::newRow("blank method") << "/api/v2/feed/act" << "  ";
        QTest::newRow("blank endpoint") << " " << "post";
    }

    void executeActionWithBlankEndpointOrMethodSendsNothing()
    {
        QFETCH(QString, endpoint);
        QFETCH(QString, method);
        const std::optional<Failure> failure =
            QCoro::waitFor(failureOf(m_repository.executeFeedAction(endpoint, method, Json::object())));
        QVERIFY(failure);
        QCOMPARE(failure->message, QStringLiteral("操作请求参数不完整"));
        // The failure has to come before the network: an action changes things on the server, so
        // it must not go out half filled in.
        QVERIFY(m_api.platform.requests().isEmpty());
    }
};

TVR_TEST_GUILESS_MAIN(TstFeedRepository)
#include "tst_feed_repository.moc"
