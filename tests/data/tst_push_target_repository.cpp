/*
 * Tests the push target repository without a network: a recorder stands in for the HTTP client,
 * stores the requests and answers them at once with a canned result. A test sets that answer,
 * calls a fetch operation, then checks the request that went out, or the content or error message
 * that came back. The static readers listFrom and contentFromMap are tested directly on parsed
 * JSON, since they need no request.
 */
#include "data/repositories/push_target_exception.h"
#include "data/repositories/push_target_repository.h"
#include "data/services/push_target_service.h"
#include "domain/models/push_hdy_fields.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

#include <memory>
#include <optional>

using namespace tvr;

namespace {

// A request function that records what it was asked and answers at once.
struct RecordingRequests
{
    QList<HttpRequest> requests;
    HttpResult answer = HttpResult::fromData(Json::array());

    HttpRequestFunction function()
    {
        // The lambda points to this object, so the recorder must outlive the function it hands out
        // and must not move. Nothing is awaited in the body, so answer is read as soon as the
        // function is called; a test has to set it before the fetch.
        return [this](HttpRequest request) -> QCoro::Task<HttpResult> {
            requests.append(request);
            co_return answer;
        };
    }
};

// Runs a task to its end and gives the message of a PushTargetServiceException, or nullopt on
// success. The task's own result is thrown away, and an exception of another type is not turned
// into a message.
template <typename T>
std::optional<QString> pushFailureOf(QCoro::Task<T> task)
{
    auto caught = [](QCoro::Task<T> running) -> QCoro::Task<std::optional<QString>> {
        try {
            co_await std::move(running);
        } catch (const PushTargetServiceException &error) {
            co_return error.message();
        }
        co_return std::nullopt;
    };
    return QCoro::waitFor(caught(std::move(task)));
}

Json parse(const char *text)
{
    return *parseJson(std::string_view(text));
}

QStringList titlesOf(const QList<PushTargetContent> &contents)
{
    QStringList titles;
    for (const PushTargetContent &c : contents)
        titles << c.title;
    return titles;
}

} // namespace

// Qt Test calls the private slots: one ending in _data fills the rows for the slot of the same
// name, and init runs before each row.
class TstPushTargetRepository : public QObject
{
    Q_OBJECT

private:
    RecordingRequests m_requests;
    std::shared_ptr<PushTargetRepository> m_repository;

private slots:
    void init()
    {
        // Assigning into the member keeps its address while dropping old requests and the old
        // answer. The new repository gets a function that points to that address.
        m_requests = RecordingRequests{};
        m_repository = std::make_shared<PushTargetRepository>(
            std::make_shared<PushTargetService>(m_requests.function()));
    }

    // Each operation's path, parameters in order (numbers as numbers, the
    // "is_foreign" flag as text) and whether it asks for the whole envelope.
    void requests_data()
    {
        // The number picks the call in requests(), so the rows here and the cases of its switch
        // must stay in step.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("whole");
        QTest::newRow("report list") << 0 << "/index_new/ai_visual_list"
                                     << R"({"stock_code":"600519","type":"","page":1,"page_size":50})" << false;
        QTest::newRow("report detail") << 1 << "/agent_output/get_report_html" << R"({"id":"42"})" << true;
        QTest::newRow("sentiment list")
            << 2 << "/index_new/chat_list"
            << R"({"stock_code":"600519","page":1,"page_size":50,"tid":-2,"zf_type":"舆情监控","important":0})"
            << false;
        QTest::newRow("sentiment detail") << 3 << "/event_analyse_new/get_article_detail"
                                          << R"({"go_index":"70001","is_foreign":"0"})" << false;
        QTest::newRow("hdy list") << 4 << "/other_new/hdy_list" << R"({"stock_code":"600519","page":1,"page_size":50})"
                                  << false;
        QTest::newRow("hdy detail") << 5 << "/other_new/hdy_detail" << R"({"id":"hdy_1001"})" << false;
    }
    void requests()
    {
        QFETCH(int, operation);
        QFETCH(QString, path);
        QFETCH(QString, params);
        QFETCH(bool, whole);
        // One object serves both kinds of call. A detail needs non-empty data or it ends in an
        // error, as outcomes() shows for {}, and a list reader takes an object without rows as an
        // empty list.
        m_requests.answer = HttpResult::fromData(Json{{"id", "1"}, {"title", "t"}});
        switch (operation) {
        case 0: QCoro::waitFor(m_repository->fetchReportList("600519")); break;
        case 1: QCoro::waitFor(m_repository->fetchReportDetail("42")); break;
        case 2: QCoro::waitFor(m_repository->fetchSentimentList("600519", QString::fromUtf8("舆情监控"))); break;
        case 3: QCoro::waitFor(m_repository->fetchSentimentDetail("70001")); break;
        case 4: QCoro::waitFor(m_repository->fetchHdyList("600519")); break;
        case 5: QCoro::waitFor(m_repository->fetchHdyDetail("hdy_1001")); break;
        }
        QCOMPARE(m_requests.requests.size(), 1);
        const HttpRequest &sent = m_requests.requests.first();
        QCOMPARE(sent.url, path);
        // Comparing dumped text makes key order and value types count: "page":"1" would not match
        // "page":1.
        QCOMPARE(toQString(sent.params.dump()), params);
        QCOMPARE(sent.returnWhole, whole);
        QCOMPARE(sent.method.toLower(), QStringLiteral("post"));
    }

    // The shapes a list answer comes in; an unexpected one is an empty list.
    void listShapes_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("titles");
        const QStringList ab{"A", "B"};
        QTest::newRow("bare array") << R"([{"title":"A"},{"title":"B"}])" << ab;
        QTest::newRow("list") << R"({"list":[{"title":"A"},{"title":"B"}]})" << ab;
        QTest::newRow("items") << R"({"items":[{"title":"A"},{"title":"B"}]})" << ab;
        QTest::newRow("whole envelope") << R"({"state":1,"data":[{"title":"A"},{"title":"B"}]})" << ab;
        QTest::newRow("null list falls to data") << R"({"list":null,"data":[{"title":"A"},{"title":"B"}]})" << ab;
        // An empty text is present, so list is chosen and the search stops: data holds A, yet the
        // result is empty.
        QTest::newRow("first present wins though not a list")
            << R"({"list":"","data":[{"title":"A"}]})" << QStringList{};
        QTest::newRow("non-objects and empty objects dropped")
            << R"([1,"x",null,{},[],{"title":"A"},{"title":"B"}])" << ab;
        QTest::newRow("a number") << "5" << QStringList{};
        QTest::newRow("object without rows") << R"({"total":3})" << QStringList{};
    }
    void listShapes()
    {
        QFETCH(QString, answer);
        QFETCH(QStringList, titles);
        QCOMPARE(titlesOf(PushTargetRepository::listFrom(*parseJson(answer))), titles);
    }

    // One row into a content: first present key (null skipped, empty kept),
    // trimmed texts, the composed body and the fallbacks.
    void normalisation_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("fallbackId");
        QTest::addColumn<QStringList>("expected"); // id, title, summary, body, html, url

        // With no title key the question becomes the title. The body joins the labelled question,
        // the labelled answer and the content with blank lines, in that order.
        QTest::newRow("question, answer and content")
            << R"({"question":"Q","answer":"A","content":"C"})" << ""
            << QStringList{"", "Q", "", QString::fromUtf8("问题：Q\n\n回答：A\n\nC"), "", ""};
        // The title is present though empty, so neither name nor question replaces it; the
        // question still goes into the body.
        QTest::newRow("empty title kept over name") << R"({"title":"","name":"N","question":"Q"})" << ""
                                                    << QStringList{"", "", "", QString::fromUtf8("问题：Q"), "", ""};
        // The null d_title is passed over and " T " is trimmed to T. The id comes from go_index,
        // ahead of id "x" and the fallback "f", and the number 7 becomes text.
        QTest::newRow("null title skipped") << R"({"d_title":null,"title":" T ","go_index":7,"id":"x"})" << "f"
                                            << QStringList{"7", "T", "", "", "", ""};
        // No id key here, so the fallback 42 is used. h5_url wins over url although url stands
        // earlier in the row: the reader's order of keys decides, not the row's.
        QTest::newRow("fallback id and extras summary")
            << R"({"show_title":"S","extras":{"source_name":"证券时报"},"html":"<p>h</p>","url":"u2","h5_url":"u1"})"
            << "42" << QStringList{"42", "S", QString::fromUtf8("证券时报"), "", "<p>h</p>", "u1"};
        QTest::newRow("desc is summary and text") << R"({"desc":"D","source_url":"s"})" << ""
                                                  << QStringList{"", "", "D", "D", "", "s"};
        QTest::newRow("empty summary kept over desc, desc before text")
            << R"({"summary":"","desc":"D","text":"T"})" << "" << QStringList{"", "", "", "D", "", ""};
    }
    void normalisation()
    {
        QFETCH(QString, row);
        QFETCH(QString, fallbackId);
        QFETCH(QStringList, expected);
        const Json map = *parseJson(row);
        const PushTargetContent c = PushTargetRepository::contentFromMap(map, fallbackId);
        QCOMPARE((QStringList{c.id, c.title, c.summary, c.body, c.html, c.url}), expected);
        QCOMPARE(c.raw, map);
    }

    // Failures by the shared success rule, with the envelope's message or the
    // default; a "state" inside the data is the article's own.
    void outcomes_data()
    {
        // True wraps the answer as a whole reply, where state and msg decide; false passes it as
        // data already taken out of its envelope.
        QTest::addColumn<bool>("envelope");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::newRow("failure") << true << R"({"state":0,"msg":"报告不存在"})" << QString::fromUtf8("报告不存在") << "";
        QTest::newRow("failure without msg") << true << R"({"state":0,"msg":null})" << QString::fromUtf8("数据加载失败")
                                             << "";
        // A code given as text is still judged, and a blank msg counts as none, so the default
        // message is used.
        QTest::newRow("code as text") << true << R"({"code":"500","msg":" "})" << QString::fromUtf8("数据加载失败") << "";
        QTest::newRow("state 0 inside data") << false << R"({"state":0,"title":"文章"})" << "" << QString::fromUtf8("文章");
        QTest::newRow("envelope without data") << true << R"({"state":1,"msg":"ok"})"
                                               << QString::fromUtf8("未查询到详情数据") << "";
        QTest::newRow("empty data") << false << R"({})" << QString::fromUtf8("未查询到详情数据") << "";
        QTest::newRow("data not an object") << false << R"([1,2])" << QString::fromUtf8("未查询到详情数据") << "";
    }
    void outcomes()
    {
        QFETCH(bool, envelope);
        QFETCH(QString, answer);
        QFETCH(QString, error);
        QFETCH(QString, title);
        const Json value = *parseJson(answer);
        m_requests.answer = envelope ? HttpResult::fromEnvelope(value) : HttpResult::fromData(value);
        std::optional<PushTargetContent> content;
        // The coroutine reaches content and m_repository through this closure, so the closure must
        // live until the load ends. Being a named local, it outlasts the wait in pushFailureOf.
        auto load = [&]() -> QCoro::Task<void> {
            QCoro::Task<PushTargetContent> pending = m_repository->fetchSentimentDetail("70001");
            content = co_await std::move(pending);
        };
        const std::optional<QString> failure = pushFailureOf(load());
        QCOMPARE(failure.value_or(QString()), error);
        // An expected error leaves content unset, so it is read just for the rows that expect
        // success.
        if (error.isEmpty())
            QCOMPARE(content->title, title);
    }

    // A failing list is an error too, not an empty list.
    void failedListThrows()
    {
        m_requests.answer = HttpResult::failure(QString::fromUtf8("接口请求超时，请稍后重试"));
        QCOMPARE(pushFailureOf(m_repository->fetchHdyList("600519")), QString::fromUtf8("接口请求超时，请稍后重试"));
    }

    // The report detail's whole envelope: its data, with the report id when
    // the data has none.
    void reportDetailFromWholeEnvelope()
    {
        m_requests.answer = HttpResult::fromEnvelope(parse(R"({"state":1,"msg":"ok","data":{"html":"<h1>x</h1>"}})"));
        const PushTargetContent c = QCoro::waitFor(m_repository->fetchReportDetail("42"));
        QCOMPARE(c.id, QStringLiteral("42"));
        QCOMPARE(c.html, QStringLiteral("<h1>x</h1>"));
    }

    // The question card's texts: first non-blank spelling, the reply object,
    // the title and summary fallbacks without their prefixes.
    void hdyFields_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("expected"); // questioner, question, answer, time
        QTest::newRow("plain") << R"({"question_user":"张三","question":"Q","answer":"A","question_time":"10:00"})"
                               << QStringList{QString::fromUtf8("张三"), "Q", "A", "10:00"};
        // Here a blank text is skipped, so " " gives way to nickname; contentFromMap, by contrast,
        // keeps an empty text that it finds first.
        QTest::newRow("blank questioner skipped, reply object")
            << R"({"question_user":" ","nickname":"李四","ask_content":"Q","reply":{"content":"R"},"created_at":"d"})"
            << QStringList{QString::fromUtf8("李四"), "Q", "R", "d"};
        // With no question or answer key, the label is cut from title and summary along with the
        // space after it: "回答： 摘要里的回答" gives "摘要里的回答". A missing questioner gets a default name,
        // while a missing time stays empty.
        QTest::newRow("defaults and fallbacks from the title and summary")
            << R"({"title":"问题：标题里的问题","summary":"回答： 摘要里的回答"})"
            << QStringList{QString::fromUtf8("投资者"), QString::fromUtf8("标题里的问题"),
                           QString::fromUtf8("摘要里的回答"), ""};
    }
    void hdyFields()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, expected);
        const PushHdyFields f = PushHdyFields::from(PushTargetRepository::contentFromMap(*parseJson(row)));
        QCOMPARE((QStringList{f.questioner, f.question, f.answer, f.questionTime}), expected);
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
TVR_TEST_GUILESS_MAIN(TstPushTargetRepository)
#include "tst_push_target_repository.moc"
