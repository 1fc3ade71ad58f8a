/*
 * Tests the stock repository over a loopback HTTP server, so the real client signs, sends and
 * unwraps what the repository asks for. A test scripts a reply for a path, calls an operation,
 * then checks the recorded request, the value read from the reply or the message of the failure.
 * One test swaps the server for scripted requests, and the last one calls extractItems on values
 * built in memory. The server is started once and cleared before each test, so a test scripts the
 * paths it uses.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "data/scripted_requests.h"
#include "support/loopback_api.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using test::bodyJson;
using test::leadingParams;

class TstStockRepository : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    // No request function is passed, so the service uses the real client.
    StockRepository m_repository{std::make_shared<StockService>()};

    // A success gives the marker "<no failure>", which keeps it apart from a failure with an empty
    // message and lets rows compare plain texts.
    QString failureOfSearch()
    {
        return QCoro::waitFor(testing::stockFailureOf(m_repository.searchStocks(QStringLiteral("甲"))))
            .value_or(QStringLiteral("<no failure>"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    void init()
    {
        // Tests count the recorded requests, so those of the test before must be gone.
        m_api.clear();
    }

    void sixEndpointsSendTheirExactParameters()
    {
        const QByteArray ok = R"({"state":1,"msg":"","data":[]})";
        for (const char *path : {"/other_new/user_sub_search", "/market/get_trend_and_quotes", "/set_api/set_bind_company",
                                 "/quote/kline", "/quote/time_trend", "/quote/get_stock_data"})
            m_api.replyJson(QString::fromLatin1(path), ok);
        m_api.replyJson(QStringLiteral("/quote/time_trend"), R"({"data":{"times":[]}})");

        // The calls follow the order of expected below, as requests are compared by index; waitFor
        // ends one before the next begins.
        QCoro::waitFor(m_repository.searchStocks(QStringLiteral("云岭")));
        QCoro::waitFor(m_repository.fetchStockQuote(QStringLiteral("600519")));
        // The suffix in full-width brackets is cut before sending: the name goes out as 云岭酿造.
        QCoro::waitFor(m_repository.bindUserStock(StockSearchItem{QStringLiteral("600519"), QStringLiteral("云岭酿造（A股）")}));
        QCoro::waitFor(m_repository.fetchKline(QStringLiteral("600519"), QStringLiteral("wk")));
        QCoro::waitFor(m_repository.fetchTimeTrend(QStringLiteral("600519")));
        QCoro::waitFor(m_repository.fetchStockMarketSnapshot(QStringLiteral("600519")));

        const QList<QPair<QString, Json>> expected{
            {"/other_new/user_sub_search", Json{{"keywords", "云岭"}, {"page", 1}, {"page_size", 10}}},
            {"/market/get_trend_and_quotes", Json{{"stock_code", "600519"}}},
            {"/set_api/set_bind_company", Json{{"stock_code", "600519"}, {"stock_name", "云岭酿造"}}},
            {"/quote/kline", Json{{"code", "600519"}, {"type", "wk"}, {"complex_type", "before"}}},
            {"/quote/time_trend", Json{{"code", "600519"}}},
            {"/quote/get_stock_data", Json{{"code", "600519"}}},
        };
        const auto requests = m_api.platform.requests();
        QCOMPARE(requests.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(requests[i].method, QByteArray("POST"));
            QCOMPARE(requests[i].path, expected[i].first);
            const Json sent = bodyJson(requests[i]);
            // The client adds parameters of its own, such as sign, after the repository's. As many
            // leading ones are compared as expected lists, three for the search, and dumping them
            // makes order and types count.
            QCOMPARE(leadingParams(sent, expected[i].second.size()).dump(), expected[i].second.dump());
            QVERIFY(sent.contains("sign")); // the client signed it
        }
    }

    void emptyCodeSendsNothing()
    {
        // An empty code ends the call with the empty value of its type: no quote, no points, an
        // empty series. The last check is the one that proves nothing was sent.
        QCOMPARE(QCoro::waitFor(m_repository.fetchStockQuote({})), std::nullopt);
        QVERIFY(QCoro::waitFor(m_repository.fetchKline({}, QStringLiteral("dk"))).isEmpty());
        QCOMPARE(QCoro::waitFor(m_repository.fetchTimeTrend({})), TimeTrendSeries{});
        QCOMPARE(QCoro::waitFor(m_repository.fetchStockMarketSnapshot({})), std::nullopt);
        QVERIFY(m_api.platform.requests().isEmpty());
    }

    void successAndFailure_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("message");
        // The verdict may sit under state, status or code. 1 counts as success, and 200 does too
        // under code; numbers may come as text, and data may be null or absent.
        QTest::newRow("state 1") << QByteArray(R"({"state":1,"data":[]})") << false << "";
        QTest::newRow("state as numeric text") << QByteArray(R"({"state":" 1 ","data":[]})") << false << "";
        QTest::newRow("status 1") << QByteArray(R"({"status":1,"data":[]})") << false << "";
        QTest::newRow("code 1") << QByteArray(R"({"code":1})") << false << "";
        QTest::newRow("code 200") << QByteArray(R"({"code":200,"data":null})") << false << "";
        QTest::newRow("code 200 as text") << QByteArray(R"({"code":"200","data":[]})") << false << "";
        // A missing, empty, blank or null msg leads to the same default text, the one for
        // searches.
        QTest::newRow("failure without msg") << QByteArray(R"({"state":0})") << true << "股票搜索失败";
        QTest::newRow("failure with empty msg") << QByteArray(R"({"state":0,"msg":""})") << true << "股票搜索失败";
        QTest::newRow("failure with whitespace msg") << QByteArray(R"({"state":0,"msg":" \t "})") << true << "股票搜索失败";
        QTest::newRow("failure with null msg") << QByteArray(R"({"state":0,"msg":null})") << true << "股票搜索失败";
        QTest::newRow("failure with padded msg") << QByteArray(R"({"state":0,"msg":" 无权限 "})") << true << "无权限";
        QTest::newRow("failure with msg") << QByteArray(R"({"status":0,"msg":"关键词过短"})") << true << "关键词过短";
        // Data alone does not make a success: state 2 fails although a list is there.
        QTest::newRow("warning with data") << QByteArray(R"({"state":2,"msg":"提示","data":[]})") << true << "提示";
        QTest::newRow("not an object") << QByteArray("[1]") << true << "响应格式错误";
    }
    void successAndFailure()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fails);
        QFETCH(QString, message);
        m_api.replyJson(QStringLiteral("/other_new/user_sub_search"), reply);
        QCOMPARE(failureOfSearch(), fails ? message : QStringLiteral("<no failure>"));
    }

    void transportFailuresBecomeStockExceptions()
    {
        // An HTTP status failure reaches the caller the same way as a refused reply, with the
        // status in its text.
        m_api.platform.setReply("POST", QStringLiteral("/other_new/user_sub_search"), fake::Reply::httpStatus(500));
        QCOMPARE(failureOfSearch(), QStringLiteral("请求失败: 500"));
        m_api.platform.clearReplies(); // unknown route: HTTP 404
        QCOMPARE(failureOfSearch(), QStringLiteral("请求地址不存在"));
    }

    void searchPayloadShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("codes");
        // The data is a text that itself holds JSON, so it is decoded before the list is read.
        // sec_code is one of the accepted spellings of the code.
        QTest::newRow("list as JSON text") << QByteArray("{\"state\":1,\"data\":\"[{\\\"sec_code\\\":\\\"600519\\\",\\\"sec_name\\\":\\\"云岭酿造\\\"}]\"}")
                                           << QStringList{"600519"};
        QTest::newRow("list under data.data.list") << QByteArray(R"({"state":1,"data":{"data":{"list":[{"code":"1"},{"code":"2"}]}}})")
                                                   << QStringList{"1", "2"};
        QTest::newRow("list under an unknown key") << QByteArray(R"({"state":1,"data":{"result":[{"code":"1"}]}})")
                                                   << QStringList{};
        // Without data the reply itself is searched for a list.
        QTest::newRow("list under rows, no data") << QByteArray(R"({"state":1,"rows":[{"stock_code":"3"}]})")
                                                  << QStringList{"3"};
        // A row needs a code to count: of four elements, the two that are not objects and the one
        // with just a name go, leaving 4.
        QTest::newRow("bare texts and name-only dropped")
            << QByteArray(R"({"state":1,"data":["云岭酿造",{"stock_name":"无代码"},{"stockCode":"4"},7]})") << QStringList{"4"};
        // An empty list is a find, so rows is not tried although it holds an item.
        QTest::newRow("empty list under list stops the search") << QByteArray(R"({"state":1,"data":{"list":[],"rows":[{"code":"5"}]}})")
                                                              << QStringList{};
    }
    void searchPayloadShapes()
    {
        QFETCH(QByteArray, reply);
        m_api.replyJson(QStringLiteral("/other_new/user_sub_search"), reply);
        QStringList codes;
        for (const auto &item : QCoro::waitFor(m_repository.searchStocks(QStringLiteral("x"))))
            codes << item.stockCode;
        QTEST(codes, "codes");
    }

    void quotePayloadShapes_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("price"); // "-" for no quote
        QTest::newRow("map") << QByteArray(R"({"state":1,"data":{"price":"10.1","change_pct":"1%"}})") << "10.1";
        QTest::newRow("first of a list") << QByteArray(R"({"state":1,"data":{"list":[{"price":"9"},{"price":"8"}]}})") << "9";
        // With no first item the object {"list":[]} is read as a quote; it has no usable field, so
        // there is none.
        QTest::newRow("empty list reads the payload itself") << QByteArray(R"({"state":1,"data":{"list":[]}})") << "-";
        QTest::newRow("nothing usable") << QByteArray(R"({"state":1,"data":null})") << "-";
    }
    void quotePayloadShapes()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, price);
        m_api.replyJson(QStringLiteral("/market/get_trend_and_quotes"), reply);
        const auto quote = QCoro::waitFor(m_repository.fetchStockQuote(QStringLiteral("600519")));
        QCOMPARE(quote ? quote->price : QStringLiteral("-"), price);
    }

    void chartPayloads()
    {
        // Three row forms in one reply: an array read by position, where the 3 at index 2 is the
        // high; an object whose text "2.5" becomes the close; and a text that cannot be read as a
        // point.
        m_api.replyJson(QStringLiteral("/quote/kline"),
                        R"({"code":200,"data":{"list":[["2024-01-02",1,3,0.5,2,100],{"tradingDay":"2024-01-03","newPrice":"2.5"},"x"]}})");
        const auto kline = QCoro::waitFor(m_repository.fetchKline(QStringLiteral("600519"), QStringLiteral("dk")));
        QCOMPARE(kline.size(), 3);
        QCOMPARE(kline[0].high, 3.0);
        QCOMPARE(kline[1].close, 2.5);
        // The unreadable row stays as a default point and keeps its place in the series; the
        // search, by contrast, drops such rows.
        QCOMPARE(kline[2], KlinePoint{});

        // Time-trend replies are not envelopes; the client wraps the whole reply.
        m_api.replyJson(QStringLiteral("/quote/time_trend"),
                        R"({"msg":"ok","data":{"prevClosePrice":10,"nodes":[["0930",10.2,10.1,100,0.2,0.02]]}})");
        const auto series = QCoro::waitFor(m_repository.fetchTimeTrend(QStringLiteral("600519")));
        QCOMPARE(series.points.size(), 1);
        QCOMPARE(series.previousClose, 10.0);

        // A time-trend reply without data is a failure that carries the reply's msg.
        m_api.replyJson(QStringLiteral("/quote/time_trend"), R"({"msg":"无数据"})");
        QCOMPARE(QCoro::waitFor(testing::stockFailureOf(m_repository.fetchTimeTrend(QStringLiteral("600519")))),
                 QStringLiteral("无数据"));

        // The snapshot arrives as JSON text inside data. The temporary string from dump() lives
        // until the end of this statement, so c_str() stays valid for the call.
        m_api.replyJson(QStringLiteral("/quote/get_stock_data"),
                        Json{{"state", 1}, {"data", R"({"prod_name":"云岭酿造","preclose_px":"10","bid_grp":[{"price":"10.1"}]})"}}.dump().c_str());
        const auto snapshot = QCoro::waitFor(m_repository.fetchStockMarketSnapshot(QStringLiteral("600519")));
        QVERIFY(snapshot);
        QCOMPARE(snapshot->name, QStringLiteral("云岭酿造"));
        QCOMPARE(snapshot->bids.size(), 1);
        QCOMPARE(snapshot->bids[0].direction, 1);

        // A list as data gives a snapshot with nothing in it, unlike an empty code, which gives no
        // snapshot at all.
        m_api.replyJson(QStringLiteral("/quote/get_stock_data"), R"({"state":1,"data":[1,2]})");
        const auto empty = QCoro::waitFor(m_repository.fetchStockMarketSnapshot(QStringLiteral("600519")));
        QVERIFY(empty && empty->code.isEmpty() && empty->asks.isEmpty());
    }

    void nonObjectFromTheRequestFunctionIsAFormatFailure()
    {
        testing::ScriptedRequests scripted;
        StockRepository repository(std::make_shared<StockService>(scripted.function()));
        auto task = repository.bindUserStock(StockSearchItem{QStringLiteral("1"), QStringLiteral("甲")});
        auto failure = testing::stockFailureOf(std::move(task));
        // The request went out when bindUserStock started, so it can be answered here. The array
        // bypasses the HTTP client, whose own check words this failure differently.
        scripted.replyLast(Json::array({1}));
        QCOMPARE(QCoro::waitFor(std::move(failure)), QStringLiteral("接口返回格式异常"));
    }

    // Hostile replies found by fuzzing: refused like a malformed body, without
    // a crash or a frozen thread.
    void hostileNesting_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("failure"); // empty: no failure
        QTest::addColumn<QStringList>("codes");
        const QString format = HttpUtils::kNetworkErrorMessage;
        // Nests depth objects around the leaf: chain(2, "[]") is {"data":{"data":[]}}.
        const auto chain = [](int depth, const QByteArray &leaf) {
            return QByteArray("{\"data\":").repeated(depth) + leaf + QByteArray(depth, '}');
        };
        QTest::newRow("58,000 levels of arrays")
            << "{\"state\":1,\"data\":" + QByteArray(58'000, '[') + QByteArray(58'000, ']') + "}" << format
            << QStringList{};
        // mid(1) drops the chain's opening brace so that state and the first data share one
        // object. A level takes 9 bytes, so 10,000 levels with the leaf, less that brace, plus the
        // 11 bytes in front make 90,012.
        const QByteArray longChain = "{\"state\":1," + chain(10'000, "[]").mid(1);
        QVERIFY(longChain.size() > 90'000);
        QTest::newRow("90 KB data chain") << longChain << format << QStringList{};
        // 500 data levels plus the list's object, its array and the item make 503, which is still
        // accepted.
        QTest::newRow("data chain within the limit finds its list")
            << "{\"state\":1," + chain(500, R"({"list":[{"code":"9"}]})").mid(1) << QString() << QStringList{"9"};
    }

    void hostileNesting()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, failure);
        QFETCH(QStringList, codes);
        m_api.replyJson(QStringLiteral("/other_new/user_sub_search"), reply);
        QCOMPARE(failureOfSearch(), failure.isEmpty() ? QStringLiteral("<no failure>") : failure);
        // Searching again on a refused reply would throw, so the codes are read just for rows
        // without a failure. The scripted reply stays in place and answers this second search too.
        if (failure.isEmpty()) {
            QStringList found;
            for (const auto &item : QCoro::waitFor(m_repository.searchStocks(QStringLiteral("x"))))
                found << item.stockCode;
            QCOMPARE(found, codes);
        }
    }

    // The readers visit each level once: a deep chain costs no more than its size.
    void extractItemsWalksEachLevelOnce()
    {
        Json chain = Json::array({Json{{"code", "1"}}});
        // The array and its item are two levels already, so kMaxJsonDepth - 2 wraps bring the
        // nesting to exactly the limit. Moving the chain avoids copying it whole at each wrap.
        for (int i = 0; i < kMaxJsonDepth - 2; ++i)
            chain = Json{{"data", std::move(chain)}};
        const Json items = StockRepository::extractItems(std::move(chain));
        QCOMPARE(items, Json::array({Json{{"code", "1"}}}));
        // JSON text inside JSON text, decoded level by level.
        const Json inText{{"data", Json{{"list", R"([{"code":"2"}])"}}.dump()}};
        // Two decodes are needed: the text under data gives an object, and the text under its list
        // gives the array.
        QCOMPARE(StockRepository::extractItems(inText), Json::array({Json{{"code", "2"}}}));
    }
};

TVR_TEST_GUILESS_MAIN(TstStockRepository)
#include "tst_stock_repository.moc"
