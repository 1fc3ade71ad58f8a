/*
 * Checks the comparable-company code at three levels: one company read from a JSON map, a list
 * envelope with its two counts, and the repository's calls as they arrive at a local API. The
 * repository tests script a reply for a path in m_api, block on the task with QCoro::waitFor, then
 * look at the returned value or the recorded requests. Rows built by a _data function feed the
 * test of the same name. The API must be started before the first call, and init() clears it
 * before each row, so that one row's replies and requests do not leak into the next.
 */
#include "common/http_utils.h"
#include "data/repositories/comparable_company_repository.h"
#include "data/scripted_requests.h"
#include "data/services/comparable_company_service.h"
#include "domain/models/comparable_company.h"
#include "domain/models/comparable_company_list_result.h"
#include "support/loopback_api.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;
using test::bodyJson;
using test::leadingParams;

class TstComparableCompanyRepository : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    ComparableCompanyRepository m_repository{std::make_shared<ComparableCompanyService>()};

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
    }

    void init()
    {
        m_api.clear();
    }

    // Each field from the first of its keys present, even a null one.
    void companyFromMap_data()
    {
        QTest::addColumn<QString>("map");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("showChart");
        // The numeric id 7 is read as the text "7", and the code " 600000 " loses its padding.
        QTest::newRow("first keys") << R"({"id":7,"stock_code":" 600000 ","stock_name":"甲","is_show_chart":true})"
                                    << true << "7" << "600000" << "甲" << true;
        // Flag text is compared after trimming and without regard to case, so "YES " counts as
        // true.
        QTest::newRow("aliases") << R"({"comparable_id":"c1","sec_code":"1","sec_name":"乙","show_chart":"YES "})"
                                 << true << "c1" << "1" << "乙" << true;
        // The null under "id" ends the search for an id, so "c2" is not picked up and the id stays
        // empty. The company is still read because its code "2" is not empty.
        QTest::newRow("null first key wins") << R"({"id":null,"comparable_id":"c2","code":"2","isShowChart":null})"
                                             << true << "" << "2" << "" << false;
        QTest::newRow("number flag 1") << R"({"id":"a","is_show_chart":1.0})" << true << "a" << "" << "" << true;
        // A numeric flag is true for 1 and not for just any non-zero number: 1.0 gives true, 2
        // gives false.
        QTest::newRow("number flag 2") << R"({"id":"a","is_show_chart":2})" << true << "a" << "" << "" << false;
        QTest::newRow("text flag true") << R"({"id":"a","is_show_chart":" True"})" << true << "a" << "" << "" << true;
        QTest::newRow("text flag 0") << R"({"id":"a","is_show_chart":"0"})" << true << "a" << "" << "" << false;
        // A map with no usable id, code or name gives no company. The code " " is empty after
        // trimming, and the flag 1 is not enough by itself.
        QTest::newRow("all empty") << R"({"id":"","stock_code":" ","is_show_chart":1})" << false << "" << "" << ""
                                   << false;
        QTest::newRow("not a map") << R"(["id"])" << false << "" << "" << "" << false;
    }
    void companyFromMap()
    {
        QFETCH(QString, map);
        QFETCH(bool, read);
        const auto company = ComparableCompany::fromMap(Json::parse(map.toStdString()));
        QCOMPARE(company.has_value(), read);
        // The remaining columns are fillers in the rows that read nothing, and dereferencing an
        // empty optional would be undefined behaviour.
        if (!read)
            return;
        QTEST(company->id, "id");
        QTEST(company->stockCode, "code");
        QTEST(company->stockName, "name");
        QTEST(company->showChart, "showChart");
        QCOMPARE(company->copyWith(!company->showChart).showChart, !company->showChart);
    }

    void listCounts_data()
    {
        QTest::addColumn<QString>("envelope");
        QTest::addColumn<int>("companies");
        QTest::addColumn<int>("maxCount");
        QTest::addColumn<int>("existCount");
        // Four entries go in and one company comes out: the empty id, the map without a known key
        // and the bare number 3 are dropped without failing the list.
        QTest::newRow("numbers") << R"({"data":[{"id":"1"},{"id":""},{"x":1},3],"max_num":20,"exist_num":2})" << 1
                                 << 20 << 2;
        // Counts may be padded text, " 15 " giving 15, and a fractional number loses its fraction:
        // 4.9 becomes 4.
        QTest::newRow("text and fractions") << R"({"data":[],"max_num":" 15 ","exist_num":4.9})" << 0 << 15 << 4;
        // An object where the list belongs gives no companies. The text "1.5" is not a whole
        // number and reads as 0, although the number 4.9 above is accepted.
        QTest::newRow("unreadable") << R"({"data":{"id":"1"},"max_num":"1.5","exist_num":null})" << 0 << 0 << 0;
        // The fraction is cut toward zero, so -2.7 gives -2 where rounding down would give -3.
        QTest::newRow("negative fraction") << R"({"max_num":-2.7,"exist_num":"abc"})" << 0 << -2 << 0;
    }
    void listCounts()
    {
        QFETCH(QString, envelope);
        const auto result = ComparableCompanyListResult::fromEnvelope(Json::parse(envelope.toStdString()));
        QTEST(int(result.companies.size()), "companies");
        QTEST(result.maxCount, "maxCount");
        QTEST(result.existCount, "existCount");
    }

    // Every call is a POST with its own parameters, on the wire.
    void endpointsSendTheirParameters()
    {
        // This reply has no "data", so the list and search calls also have to accept a success
        // without any entries.
        const QByteArray ok = R"({"state":1,"msg":"ok"})";
        for (const char *path : {"/comparable/list", "/comparable/add", "/comparable/del", "/comparable/reset",
                                 "/agent_output/update_comparable_chart", "/other_new/user_sub_search"})
            m_api.replyJson(QString::fromLatin1(path), ok);

        QCoro::waitFor(m_repository.fetchComparableCompanies(3, QStringLiteral("600519")));
        // A mutation returns an empty optional on success, hence the negation. The name passed in
        // ends in a share-class suffix in full-width brackets, which the expected body further
        // down no longer has.
        QVERIFY(!QCoro::waitFor(m_repository.addComparableCompany(
            StockSearchItem{QStringLiteral("000858"), QStringLiteral("青川酒业（A股）")}, QStringLiteral("600519"),
            QStringLiteral("云岭酿造"))));
        QVERIFY(!QCoro::waitFor(m_repository.deleteComparableCompany(QStringLiteral("c9"))));
        QVERIFY(!QCoro::waitFor(m_repository.resetComparableCompanies(QStringLiteral("600519"))));
        QVERIFY(!QCoro::waitFor(
            m_repository.updateComparableChart(true, QStringLiteral("000858"), QStringLiteral("600519"))));
        QCoro::waitFor(m_repository.searchCompanies(QStringLiteral("青川")));

        // Each call was waited for before the next one began, so the index in this list is the
        // position of the call above.
        const auto sent = m_api.platform.requests();
        QCOMPARE(sent.size(), 6);
        for (const auto &request : sent)
            QCOMPARE(request.method, QByteArray("POST"));
        // The number given to leadingParams equals the number of members in the expected object.
        // The page size of 50 is not passed in by the test; it comes from the code under test,
        // like the 6 of the search.
        QCOMPARE(leadingParams(bodyJson(sent[0]), 3), Json::parse(R"({"target_code":"600519","page":3,"page_size":50})"));
        QCOMPARE(leadingParams(bodyJson(sent[1]), 4),
                 Json::parse(R"({"target_code":"600519","target_name":"云岭酿造","stock_code":"000858","stock_name":"青川酒业"})"));
        QCOMPARE(leadingParams(bodyJson(sent[2]), 1), Json::parse(R"({"ids":"c9"})"));
        QCOMPARE(leadingParams(bodyJson(sent[3]), 1), Json::parse(R"({"target_code":"600519"})"));
        QCOMPARE(leadingParams(bodyJson(sent[4]), 3),
                 Json::parse(R"({"target_code":"600519","stock_code":"000858","show_chart":true})"));
        QCOMPARE(leadingParams(bodyJson(sent[5]), 3), Json::parse(R"({"keywords":"青川","page":1,"page_size":6})"));
    }

    // A mutation gives nothing on success, else the server's message or "操作失败".
    void mutationMessages_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("message");
        // The server's text is ignored on success, even when there is one.
        QTest::newRow("state 1") << QByteArray(R"({"state":1,"msg":"已删除"})") << "";
        QTest::newRow("code 200") << QByteArray(R"({"code":200})") << "";
        QTest::newRow("state as text") << QByteArray(R"({"state":"1"})") << "";
        QTest::newRow("refused") << QByteArray(R"({"state":0,"msg":" 公司不存在 "})") << "公司不存在";
        QTest::newRow("blank message") << QByteArray(R"({"state":0,"msg":"  "})") << "操作失败";
        // A body that is not an object gets its own message instead of the general fallback.
        QTest::newRow("not an object") << QByteArray(R"([1,2])") << "响应格式错误";
    }
    void mutationMessages()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, message);
        m_api.replyJson(QStringLiteral("/comparable/del"), reply);
        const auto got = QCoro::waitFor(m_repository.deleteComparableCompany(QStringLiteral("1")));
        QCOMPARE(got.value_or(QString()), message);
        // value_or() above maps "nothing" and an empty message to the same text, so this second
        // check is what tells them apart.
        QCOMPARE(got.has_value(), !message.isEmpty());
    }

    // A failed list reply throws: the page shows it as a load error, not an empty pool.
    void failedListThrows_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("state 0") << QByteArray(R"({"state":0,"msg":"维护中"})") << 200;
        QTest::newRow("not an object") << QByteArray(R"("text")") << 200;
        QTest::newRow("server error") << QByteArray(R"({})") << 500;
    }
    void failedListThrows()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        // setReply is used here because the row also picks the HTTP status; a 500 has to fail
        // although its body names no state.
        m_api.platform.setReply("POST", QStringLiteral("/comparable/list"), fake::Reply::json(reply, status));
        const auto failure = QCoro::waitFor(
            testing::stockFailureOf(m_repository.fetchComparableCompanies(1, QStringLiteral("600519"))));
        QVERIFY(failure.has_value());
        QVERIFY(!failure->isEmpty());
    }

    void searchKeepsResultsWithCode()
    {
        // The second entry has no code and the third is not an object, so both are left out. The
        // last one has its code under "code" instead of "stock_code" and is kept.
        m_api.replyJson(QStringLiteral("/other_new/user_sub_search"),
                        R"({"state":1,"data":[{"stock_code":"1","stock_name":"甲"},{"stock_name":"无代码"},"x",{"code":"2"}]})");
        const auto items = QCoro::waitFor(m_repository.searchCompanies(QStringLiteral("甲")));
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].stockCode, QStringLiteral("1"));
        QCOMPARE(items[1].stockCode, QStringLiteral("2"));
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included after the class or the
// meta-object code would be missing at link time.
TVR_TEST_MAIN(TstComparableCompanyRepository)
#include "tst_comparable_company_repository.moc"
