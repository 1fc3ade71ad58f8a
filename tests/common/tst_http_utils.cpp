/*
 * Sends real HTTP requests to in-process servers and checks both ends: what the fake platform
 * recorded and what the caller got back. A test sets a canned reply, sends through run() or
 * endsCancelled(), which drive the coroutine to its end, then looks at the result, the recorded
 * requests and the session. Host and session are process-wide; init() restores them and clears
 * replies and requests before each row, but the count of aborted connections runs on between
 * tests. Before the tests start, main hands the command line to descriptorChild(), which can
 * instead run as a child process without free descriptors and print the client's error texts.
 */
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "common/sse_post_client.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>
#endif

using namespace tvr;
using fake::FakePlatform;
using fake::Reply;

namespace {

// Both the POST body and the GET query must carry these, although the callers in those tests pass
// none of them.
const QStringList kCommonKeys{"oauth_token", "oauth_token_secret", "app_type", "app_version",
                              "device_id",   "pptime",             "sign"};

// waitFor() runs an event loop until the task ends, which lets the fake server answer from the
// same thread.
HttpResult run(HttpRequest request)
{
    return QCoro::waitFor(HttpUtils::request(std::move(request)));
}

// Whether the request ended in RequestCancelledException. QCoro::waitFor does
// not carry exceptions out of a task, so the test catches it inside one.
bool endsCancelled(HttpRequest request)
{
    // The request is a parameter by value and nothing is captured, so the coroutine frame owns all
    // it needs while it is suspended.
    auto guarded = [](HttpRequest r) -> QCoro::Task<bool> {
        try {
            co_await HttpUtils::request(std::move(r));
        } catch (const RequestCancelledException &) {
            co_return true;
        }
        // A normal return counts as not cancelled, even when the result is an error envelope.
        co_return false;
    };
    return QCoro::waitFor(guarded(std::move(request)));
}

// Leaves the method at its default, which postSendsSignedJsonBody() shows to be POST; tests for
// other methods set it on the returned request.
HttpRequest post(const QString &url, bool returnWhole = false)
{
    HttpRequest request;
    request.url = url;
    request.returnWhole = returnWhole;
    return request;
}

// Expected and received replies are compared as parsed values, so white space in the texts does
// not matter.
Json json(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// How replies() lets an exchange go: a complete HTTP answer, a connection dropped within the body,
// or a port where nobody listens.
enum class Transport { Reply, CutMidBody, Refused };

#ifdef Q_OS_UNIX
// The test program, run again as a child: <program> --exhausted-descriptors <scenario> <closed port>.
constexpr char kChildSwitch[] = "--exhausted-descriptors";
// The two scenarios descriptorChild() knows; another name makes it return 2.
constexpr char kFreshScenario[] = "fresh";
constexpr char kAnswerScenario[] = "answer";

// Opens descriptors until none is left, under a low limit so it is quick;
// none held when the table did not fill.
std::vector<int> fillDescriptorTable()
{
    // open() returns the lowest free number, so this probe shows where the free part of the table
    // begins.
    const int lowest = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (lowest < 0)
        return {};
    ::close(lowest);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    // The limit bounds descriptor numbers, not the amount opened here. If the lowest free number
    // is 10, the soft limit becomes 74 at most, and numbers 10 to 73 are all that is left to fill.
    // A limit that is already lower stays, and the lowered one remains for the rest of the
    // process.
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, rlim_t(lowest) + 64);
    setrlimit(RLIMIT_NOFILE, &limit);
    std::vector<int> held;
    for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        held.push_back(fd);
    // Only EMFILE says that this process's own table is full. After another error the shortage is
    // not the one wanted, so the descriptors are given back and the empty result tells the caller
    // to stop.
    if (errno != EMFILE) {
        for (const int fd : held)
            ::close(fd);
        held.clear();
    }
    return held;
}

// What the client shows with no descriptor left, one text a line on the
// standard output; -1 when this is no child run.
int descriptorChild(int argc, char *argv[])
{
    // Returning -1 lets main go on to the normal tests; results of 0 and above become the exit
    // code of the child.
    if (argc != 4 || qstrcmp(argv[1], kChildSwitch) != 0)
        return -1;
    QCoreApplication app(argc, argv);
    test::SessionSandbox sandbox;
    sandbox.reset();
    const QByteArray scenario = argv[2];
    // The exit codes tell the failures apart: 2 for an unknown scenario, 3 for a refused host, 4
    // when the table did not fill, 5 when the local server or the warm-up request failed.
    if (!HttpUtils::setApiHost(QStringLiteral("http://127.0.0.1:%1").arg(QString::fromLatin1(argv[3]))))
        return 3;
    QStringList shown;
    if (scenario == kFreshScenario) {
        // Nothing of the network exists yet.
        const std::vector<int> held = fillDescriptorTable();
        if (held.empty())
            return 4;
        // Only the reply error is passed, so the client has to find out for itself whether a
        // socket can be made at this moment. A refused connection had its socket, so its text must
        // not blame the shortage.
        shown << HttpUtils::transportErrorMessage(QNetworkReply::UnknownNetworkError)
              << HttpUtils::transportErrorMessage(QNetworkReply::HostNotFoundError)
              << HttpUtils::transportErrorMessage(QNetworkReply::ConnectionRefusedError);
        // The same error is asked about again once descriptors are free: the text must follow the
        // present state and not an earlier finding.
        for (const int fd : held)
            ::close(fd);
        shown << HttpUtils::transportErrorMessage(QNetworkReply::UnknownNetworkError);
    } else if (scenario == kAnswerScenario) {
        // As in the running client: the shared client has sent requests before
        // and keeps its connection open (a closing one could free a descriptor
        // at any moment). The answer goes to another host, on a new connection.
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost))
            return 5;
        // A minimal HTTP server for the warm-up request; the sockets belong to the server object
        // and live as long as it does.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            QTcpSocket *socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                const QByteArray body = R"({"state":1,"data":{}})";
                // readyRead can fire several times for one request. The answer goes out with the
                // piece that holds the blank line ending the head, and the property keeps later
                // pieces from being answered again.
                if (!socket->readAll().contains("\r\n\r\n") || socket->property("answered").toBool())
                    return;
                socket->setProperty("answered", true);
                // Content-Length tells the client where the reply ends, so the connection need not
                // be closed to mark it.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            });
        });
        const QString answerHost = HttpUtils::apiHost();
        // The order matters: switch to the local server, send one request that must succeed, then
        // switch back to the closed port for the answer itself.
        if (!HttpUtils::setApiHost(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()))
            || !run(post(QStringLiteral("/warm-up"))).isSuccess() || !HttpUtils::setApiHost(answerHost))
            return 5;
        SsePostClient client;
        // Stays below the 60 seconds that the parent test waits for its child.
        client.setHeadTimeout(std::chrono::seconds{30});
        QEventLoop loop;
        SsePostClient::Callbacks callbacks;
        // The callbacks refer to the local list and loop, which outlive loop.exec(). Either
        // callback ends the loop, so an unexpected success shows up as the text "done" instead of
        // a wait without end.
        callbacks.onError = [&](const SseConnectionError &error) {
            shown << error.message;
            loop.quit();
        };
        callbacks.onDone = [&] {
            shown << QStringLiteral("done");
            loop.quit();
        };
        // Filled only now, since the server and the warm-up connection need descriptors of their
        // own.
        const std::vector<int> held = fillDescriptorTable();
        if (held.empty())
            return 4;
        // From here on no descriptor is free, so the new connection must fail and report the
        // reason through onError.
        client.start(SsePostClient::kAnswerPath, Json::object(), std::move(callbacks));
        loop.exec();
        for (const int fd : held)
            ::close(fd);
    } else {
        return 2;
    }
    std::fputs(qPrintable(shown.join(QLatin1Char('\n')) + QLatin1Char('\n')), stdout);
    return 0;
}
#endif

} // namespace

// Test columns travel in a QVariant, which needs these types registered. The macro has to stand
// outside all namespaces and before the first use.
Q_DECLARE_METATYPE(HttpResult::Kind)
Q_DECLARE_METATYPE(Transport)

// The API client against the in-process fake platform: what goes on the wire,
// how replies become data or envelopes, time-outs, cancellation and expiry.
class TstHttpUtils : public QObject
{
    Q_OBJECT

private:
    // One server for the whole class, so its count of aborted connections adds up over the tests.
    FakePlatform m_fake;
    test::SessionSandbox m_sandbox;

    // The secret is derived from the token: login("tok") stores "tok-secret", so two logins differ
    // in both values.
    void login(const QString &token)
    {
        AuthManager::setAuth(token, token + QStringLiteral("-secret"), Json::object());
    }

private slots:
    void initTestCase()
    {
        // The server must be running before init() asks for its base URL.
        QVERIFY(m_fake.start());
        m_sandbox.reset();
        AppUserAgent::setVersion(QStringLiteral("3.1.4"));
        HttpUtils::setAppVersion(QStringLiteral("8"));
    }

    void init()
    {
        // Some tests point the client at a dead port, so the host is set anew for each row.
        QVERIFY(HttpUtils::setApiHost(m_fake.baseUrl().toString()));
        m_fake.clearReplies();
        // Starting from an empty record lets a test take entry 0 as its own first request.
        m_fake.clearRequests();
        AuthManager::resetForTests();
    }

    void postSendsSignedJsonBody()
    {
        login(QStringLiteral("tok"));
        m_fake.setReply("POST", "/set_api/user_info", Reply::envelope(1, "ok", R"({"a":1})"));
        HttpRequest request = post(QStringLiteral("/set_api/user_info"));
        // Chinese text and a real 1.0 are the values that a second, different serialization would
        // change, and with them the signature.
        request.params = json(R"({"name":"平安银行","n":1.0})");
        const HttpResult result = run(request);
        QVERIFY(result.isData());
        QCOMPARE(result.value(), json(R"({"a":1})"));

        const auto recorded = m_fake.requestsTo("/set_api/user_info");
        QCOMPARE(recorded.size(), 1);
        const auto &r = recorded.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        const QByteArray agent = r.headers.value("user-agent");
        // Exactly one token: the default agent and the one added by the client must not both bring
        // one.
        QCOMPARE(agent.count("tvrbot_app/"), 1);
        QVERIFY(agent.contains("tvrbot_app/3.1.4"));
        // The body is the signed map, byte for byte as it was signed.
        QVERIFY(r.body.contains(R"("name":"平安银行","n":1.0)"));
        const Json body = json(r.body);
        for (const QString &key : kCommonKeys)
            QVERIFY2(body.contains(key.toStdString()), qPrintable(key));
        QCOMPARE(body["oauth_token"].get<std::string>(), std::string("tok"));
        // Checks the signature as a server would: parse the body, take "sign" out and sign the
        // rest again.
        Json unsignedBody = body;
        unsignedBody.erase("sign");
        QCOMPARE(toQString(body["sign"].get<std::string>()), HttpUtils::getSign(unsignedBody));
    }

    void getSendsSignedQueryWithoutBody()
    {
        m_fake.setReply("GET", "/api/v2/subscription-settings/push", Reply::envelope(1, "ok", "true"));
        // The URL already has page=9 and the parameters say 1; the parameter must win, while
        // "keep" passes through.
        HttpRequest request = post(QStringLiteral("/api/v2/subscription-settings/push?page=9&keep=k"));
        request.method = QStringLiteral("GET");
        request.params = json(R"({"page":1,"ids":[1,2],"q":null})");
        // The data of a reply may be a bare value, here true, and not just an object or array.
        QCOMPARE(run(request).value(), Json(true));

        const auto r = m_fake.requestsTo("/api/v2/subscription-settings/push").value(0);
        QCOMPARE(r.method, QByteArray("GET"));
        QVERIFY(r.body.isEmpty());
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("user-agent").count("tvrbot_app/"), 1);
        QCOMPARE(r.query.value("page"), QStringLiteral("1"));
        QCOMPARE(r.query.value("keep"), QStringLiteral("k"));
        QCOMPARE(r.query.value("ids"), QStringLiteral("[1,2]"));
        // value() is empty for an absent key too, so the null parameter's presence is checked
        // apart from its value.
        QVERIFY(r.query.contains("q"));
        QCOMPARE(r.query.value("q"), QString());
        for (const QString &key : kCommonKeys)
            QVERIFY2(r.query.contains(key), qPrintable(key));
        QCOMPARE(r.query.value("app_type"), QStringLiteral("windows"));
    }

    // For an ordinary request the caller's token or version wins over the common one. With
    // paramsFromServer the rule turns round: the session's token, the app's version and the real
    // device id replace the given ones, while "id", which is no common key, goes through.
    void serverParametersCannotOverrideCommonOnes()
    {
        login(QStringLiteral("tok"));
        m_fake.setReply("POST", "/api/v2/feed/detail", Reply::envelope(1, "ok", "{}"));
        HttpRequest request = post(QStringLiteral("/api/v2/feed/detail"), true);
        request.params = json(R"({"id":"5","oauth_token":"theirs","app_version":"0","device_id":"x","sign":"s"})");
        request.paramsFromServer = true;
        run(request);
        const Json body = json(m_fake.requestsTo("/api/v2/feed/detail").value(0).body);
        QCOMPARE(body["id"].get<std::string>(), std::string("5"));
        QCOMPARE(body["oauth_token"].get<std::string>(), std::string("tok"));
        QCOMPARE(body["app_version"].get<std::string>(), std::string("8"));
        // The given device id "x" has one character; a length of 30 shows that it was replaced.
        QCOMPARE(toQString(body["device_id"].get<std::string>()).size(), 30);
    }

    // Each row gives a reply and the kind and value it must become. With returnWhole a successful
    // reply stays an envelope with its code, otherwise just its data is handed out.
    void replies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Transport>("transport");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("returnWhole");
        QTest::addColumn<HttpResult::Kind>("kind");
        QTest::addColumn<QByteArray>("expected");

        const auto data = HttpResult::Kind::Data;
        const auto env = HttpResult::Kind::Envelope;
        const QString p = QStringLiteral("/x");
        const Transport t = Transport::Reply;
        const QByteArray network = R"({"state":0,"msg":"网络连接异常，请稍后重试"})";
        const QByteArray system = R"({"state":0,"msg":"系统错误，请联系管理员"})";

        // The result code may sit in "state", "status" or "code", as a number or as text. The next
        // rows show that padding and a whole real such as 1.0 are accepted too.
        QTest::newRow("status text 1 gives data") << p << t << 200 << QByteArray(R"({"status":"1","data":{"a":1}})")
                                                  << false << data << QByteArray(R"({"a":1})");
        QTest::newRow("status text 1 whole") << p << t << 200 << QByteArray(R"({"status":"1","data":{"a":1}})") << true
                                             << env << QByteArray(R"({"status":"1","data":{"a":1}})");
        QTest::newRow("state padded text") << p << t << 200 << QByteArray(R"({"state":" 1 ","data":[1]})") << false
                                           << data << QByteArray("[1]");
        QTest::newRow("state real 1.0") << p << t << 200 << QByteArray(R"({"state":1.0,"data":3})") << false << data
                                        << QByteArray("3");
        QTest::newRow("code 200 text") << p << t << 200 << QByteArray(R"({"code":"200","data":{"x":1}})") << false
                                       << data << QByteArray(R"({"x":1})");
        // Success with null data has nothing to unwrap, so the envelope comes back as it was.
        QTest::newRow("code 200 null data") << p << t << 200 << QByteArray(R"({"code":200,"data":null})") << false
                                            << env << QByteArray(R"({"code":200,"data":null})");
        // 1.5 must not be cut down to 1, which would turn it into a success.
        QTest::newRow("state 1.5 is no code") << p << t << 200 << QByteArray(R"({"state":"1.5","data":1})") << false
                                              << env << system;
        QTest::newRow("warning without data") << p << t << 200 << QByteArray(R"({"state":2,"msg":"提示"})") << false
                                              << env << QByteArray(R"({"state":2,"msg":"提示"})");
        // A warning that carries data is turned into a failure: state 2 becomes 0, the message
        // stays and the data is dropped. Without data, as in the row before, the envelope passes
        // unchanged.
        QTest::newRow("warning with data") << p << t << 200 << QByteArray(R"({"state":2,"msg":"提示","data":{}})")
                                           << false << env << QByteArray(R"({"state":0,"msg":"提示"})");
        // A message of blanks counts as none, so the general system text takes its place.
        QTest::newRow("warning with data, blank msg") << p << t << 200
                                                      << QByteArray(R"({"state":2,"msg":" ","data":{}})") << false
                                                      << env << system;
        QTest::newRow("unknown state") << p << t << 200 << QByteArray(R"({"state":5})") << false << env << system;
        QTest::newRow("failure kept") << p << t << 200 << QByteArray(R"({"status":"0","msg":"失败","data":{"a":1}})")
                                      << false << env << QByteArray(R"({"status":"0","msg":"失败","data":{"a":1}})");
        QTest::newRow("code 0 kept") << p << t << 200 << QByteArray(R"({"code":0,"msg":"无"})") << true << env
                                     << QByteArray(R"({"code":0,"msg":"无"})");
        // A body that is a JSON string holding an envelope is parsed a second time. If the inner
        // text is no object, as in the next two rows, it becomes the message of a failure.
        QTest::newRow("quoted envelope") << p << t << 200 << QByteArray("\"{\\\"state\\\":1,\\\"data\\\":2}\"") << false
                                         << data << QByteArray("2");
        QTest::newRow("quoted non-json") << p << t << 200 << QByteArray(R"("oops")") << false << env
                                         << QByteArray(R"({"state":0,"msg":"oops"})");
        QTest::newRow("quoted array") << p << t << 200 << QByteArray(R"("[1]")") << false << env
                                      << QByteArray(R"({"state":0,"msg":"[1]"})");
        // Valid JSON that is no object gives the format error, while a body that is no JSON at
        // all, like the HTML row, gives the network text.
        QTest::newRow("array body") << p << t << 200 << QByteArray("[1]") << false << env
                                    << QByteArray(R"({"state":0,"msg":"响应格式错误"})");
        QTest::newRow("null body") << p << t << 200 << QByteArray("null") << false << env
                                   << QByteArray(R"({"state":0,"msg":"响应格式错误"})");
        QTest::newRow("html body") << p << t << 200 << QByteArray("<html>oops</html>") << false << env << network;
        // -1.8e308 and 1e400 do not fit a double. They become null in place, so the rest of the
        // reply is still usable; the same digits inside a text stay as they are.
        QTest::newRow("numbers beyond the double range read as null")
            << p << t << 200 << QByteArray(R"({"state":1,"data":{"a":-1.8e308,"b":[1e400,2],"c":"1e400"}})") << false
            << data << QByteArray(R"({"a":null,"b":[null,2],"c":"1e400"})");
        QTest::newRow("a whole reply beyond the double range: format error")
            << p << t << 200 << QByteArray("1e400") << false << env << QByteArray(R"({"state":0,"msg":"响应格式错误"})");
        // Replies on this path have no result code. Non-null "data" means success, and the whole
        // body, "pre_close" included, is the data.
        QTest::newRow("time trend wrapped") << "/quote/time_trend" << t << 200
                                            << QByteArray(R"({"data":{"p":[1]},"pre_close":9.5})") << false << data
                                            << QByteArray(R"({"data":{"p":[1]},"pre_close":9.5})");
        // Asked for whole, the same kind of body is wrapped in an envelope with state 1, so the
        // caller finds a code as in other replies.
        QTest::newRow("time trend whole") << "/quote/time_trend" << t << 200 << QByteArray(R"({"data":[]})") << true
                                          << env << QByteArray(R"({"state":1,"data":{"data":[]}})");
        // Null or absent "data" on this path is a failure: it takes the reply's own message if
        // there is one, else the system text.
        QTest::newRow("time trend without data") << "/quote/time_trend" << t << 200
                                                 << QByteArray(R"({"data":null,"msg":"休市"})") << false << env
                                                 << QByteArray(R"({"state":0,"msg":"休市"})");
        QTest::newRow("time trend without msg") << "/quote/time_trend" << t << 200 << QByteArray("{}") << false << env
                                                << system;
        QTest::newRow("http 404") << p << t << 404 << QByteArray("{}") << false << env
                                  << QByteArray(R"({"state":0,"msg":"请求地址不存在"})");
        // The HTTP status decides before the body does, so the state 1 inside this one is not
        // taken as success.
        QTest::newRow("http 500") << p << t << 500 << QByteArray(R"({"state":1})") << false << env
                                  << QByteArray(R"({"state":0,"msg":"请求失败: 500"})");
        QTest::newRow("http 302") << p << t << 302 << QByteArray() << false << env
                                  << QByteArray(R"({"state":0,"msg":"请求失败: 302"})");
        // Status 200 with an empty body is a failure as well, reported with its status.
        QTest::newRow("http 200 empty") << p << t << 200 << QByteArray() << false << env
                                        << QByteArray(R"({"state":0,"msg":"请求失败: 200"})");
        QTest::newRow("connection cut mid body") << p << Transport::CutMidBody << 200 << QByteArray() << false << env
                                                 << network;
        // Status and body are not used here, since no server answers.
        QTest::newRow("connection refused") << p << Transport::Refused << 0 << QByteArray() << false << env
                                            << network;
    }

    void replies()
    {
        QFETCH(QString, path);
        QFETCH(Transport, transport);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, returnWhole);
        QFETCH(HttpResult::Kind, kind);
        QFETCH(QByteArray, expected);

        // Listening lets the system pick a free port; once closed, that port refuses connections.
        // init() points the host back at the fake server for the next row.
        if (transport == Transport::Refused) {
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            QVERIFY(HttpUtils::setApiHost(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        } else if (transport == Transport::CutMidBody) {
            // The status and body columns play no part in this case either.
            m_fake.setReply("POST", path, Reply::cutMidBody());
        } else {
            m_fake.setReply("POST", path, Reply::json(body, status));
        }

        const HttpResult result = run(post(path, returnWhole));
        QCOMPARE(result.kind(), kind);
        QCOMPARE(result.value(), json(expected));
    }

    void largeBodiesDecodeLikeSmallOnes()
    {
        // One reply just under the worker threshold, one at it; both read alike.
        for (const qsizetype characters : {HttpUtils::kBackgroundDecodeThreshold - 1,
                                           HttpUtils::kBackgroundDecodeThreshold}) {
            // A number beyond the double range reads as null on the worker too.
            const QByteArray prefix = "{\"state\":1,\"data\":{\"n\":-1.8e308,\"t\":\"";
            // Prefix and suffix are ASCII, so their 37 and 3 bytes are also 40 characters. For a
            // total of 65,536 characters the fill is 65,496 times "汉", which makes 196,488 bytes
            // of text.
            const QByteArray suffix = "\"}}";
            const qsizetype fill = characters - prefix.size() - suffix.size();
            const QByteArray text = QStringLiteral("汉").toUtf8().repeated(fill);
            const QByteArray body = prefix + text + suffix;
            QCOMPARE(HttpUtils::decodesInBackground(body), characters >= HttpUtils::kBackgroundDecodeThreshold);
            m_fake.setReply("POST", "/big", Reply::json(body));
            const HttpResult result = run(post(QStringLiteral("/big")));
            QVERIFY(result.isData());
            // Both sizes count UTF-8 bytes. A lost or broken character would change the length,
            // and get_ref() avoids copying the long string.
            QCOMPARE(result.value()["t"].get_ref<const std::string &>().size(), size_t(text.size()));
            QVERIFY(result.value()["n"].is_null());
        }
    }

    void timeOutAbortsTheRequest()
    {
        // The server takes the request but never answers, so only the client's own limit can end
        // it.
        m_fake.setReply("POST", "/slow", Reply::hang());
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        HttpRequest request = post(QStringLiteral("/slow"));
        request.options.timeout = std::chrono::milliseconds{300};
        QElapsedTimer clock;
        clock.start();
        const HttpResult result = run(request);
        // 290 and not 300, because a timer may fire slightly early by the elapsed clock.
        QVERIFY(clock.elapsed() >= 290);
        QVERIFY(result.isTimeout());
        QCOMPARE(result.value(), json(R"({"state":0,"error_type":"timeout","msg":"接口请求超时，请稍后重试"})"));
        // The server learns of the closed connection through the event loop, possibly after the
        // client has its result, so the count is awaited.
        QTRY_COMPARE(aborted.count(), 1);
        // The total over the whole class is still 1 here. The later cancellation test counts on
        // from it and expects 2, so a new test that aborts a connection, or a change of order,
        // changes these numbers.
        QCOMPARE(m_fake.abortedConnections(), 1);
    }

    void preFiredCancellationSendsNothing()
    {
        m_fake.setReply("POST", "/x", Reply::envelope(1, "ok"));
        RequestCancellation cancellation;
        cancellation.cancel();
        cancellation.cancel(); // harmless
        QVERIFY(cancellation.isCancelled());
        HttpRequest request = post(QStringLiteral("/x"));
        request.cancellation = &cancellation;
        QVERIFY(endsCancelled(request));
        // A second, uncancelled request goes the same way and does arrive. A single recorded entry
        // then shows that the cancelled one was never sent.
        run(post(QStringLiteral("/x")));
        QCOMPARE(m_fake.requests().size(), 1); // only the uncancelled one
    }

    void cancellationAbortsARequestInFlight()
    {
        m_fake.setReply("POST", "/slow", Reply::hang());
        RequestCancellation cancellation;
        // The server's own signal triggers the cancel, so the request has certainly arrived by
        // then and no delay has to be guessed.
        connect(&m_fake, &FakePlatform::requestReceived, &cancellation, &RequestCancellation::cancel);
        HttpRequest request = post(QStringLiteral("/slow"));
        request.cancellation = &cancellation;
        QVERIFY(endsCancelled(request));
        // init() does not reset this count, so the test must run after timeOutAbortsTheRequest().
        QTRY_COMPARE(m_fake.abortedConnections(), 2); // the time-out test's and this one
        QCOMPARE(RequestCancelledException().message(), QStringLiteral("请求已取消"));
    }

    void authErrors_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("expected");
        // The HTTP status alone is enough: with an empty body the client makes up the envelope and
        // its message. The other rows arrive with status 200 and carry 403 in the body, which is
        // returned unchanged.
        QTest::newRow("http 403") << QByteArray() << 403 << QByteArray(R"({"state":403,"msg":"登录过期，请重新登录"})");
        QTest::newRow("state text 403") << QByteArray(R"({"state":"403","msg":"过期"})") << 200
                                        << QByteArray(R"({"state":"403","msg":"过期"})");
        QTest::newRow("code 403") << QByteArray(R"({"code":403})") << 200 << QByteArray(R"({"code":403})");
    }

    void authErrors()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QByteArray, expected);
        login(QStringLiteral("current"));
        m_fake.setReply("POST", "/x", Reply::json(body, status));
        QSignalSpy expired(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired);

        // Asking for the whole reply must not bypass the handling of an expired session.
        const HttpResult result = run(post(QStringLiteral("/x"), true));
        QCOMPARE(result.value(), json(expected));
        QVERIFY(result.isAuthError());
        // An expired session is cleared and announced exactly once.
        QCOMPARE(AuthManager::token(), QString());
        QCOMPARE(expired.count(), 1);
    }

    void concurrentAuthErrorsClearOnce()
    {
        login(QStringLiteral("current"));
        m_fake.setReply("POST", "/x", Reply::authError());
        QSignalSpy expired(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired);
        // QCoro tasks start running when they are called, so both requests are under way with the
        // same token before the first wait.
        auto first = HttpUtils::request(QStringLiteral("/x"));
        auto second = HttpUtils::request(QStringLiteral("/x"));
        QCoro::waitFor(first);
        QCoro::waitFor(second);
        QCOMPARE(AuthManager::token(), QString());
        // Both replies report the expiry, but the one handled second finds the session already
        // cleared and must not announce it again.
        QCOMPARE(expired.count(), 1);
    }

    void authErrorOfAnOlderSessionKeepsTheNewLogin()
    {
        login(QStringLiteral("old"));
        m_fake.setReply("POST", "/x", Reply::httpStatus(403));
        // The new login happens after the request went out and before its reply.
        const auto connection = connect(&m_fake, &FakePlatform::requestReceived, this,
                                        [this] { login(QStringLiteral("new")); });
        QSignalSpy expired(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired);
        const HttpResult result = run(post(QStringLiteral("/x")));
        // The server and this object outlive the test, so a connection left in place would log in
        // as "new" during later tests.
        disconnect(connection);
        QVERIFY(result.isAuthError());
        // The failed token is not the current one any more, so the new session stays and no expiry
        // is announced.
        QCOMPARE(AuthManager::token(), QStringLiteral("new"));
        QCOMPARE(expired.count(), 0);
        // Confirms the order of events: the request really went out with the old token.
        QCOMPARE(json(m_fake.requests().value(0).body)["oauth_token"].get<std::string>(), std::string("old"));
    }

    void refusedEndpointsSendNothing_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("method");
        QTest::newRow("absolute elsewhere") << "https://elsewhere/x" << "post";
        QTest::newRow("protocol-relative") << "//elsewhere/x" << "post";
        QTest::newRow("dot-dot") << "/a/../x" << "get";
        QTest::newRow("relative") << "x" << "post";
        QTest::newRow("empty segment") << "/a//b" << "post";
        QTest::newRow("empty segment before query") << "/a//?x=1" << "get";
        // The encoded control characters cover both letter cases, the ends of the range (00 and
        // 1F), the delete character 7F and the query part, since a check of the raw URL text alone
        // would miss them.
        QTest::newRow("encoded nul") << "/x%00y" << "post";
        QTest::newRow("encoded line feed, lower case") << "/x%0a" << "post";
        QTest::newRow("encoded carriage return, upper case") << "/x%0D" << "post";
        QTest::newRow("encoded unit separator") << "/x%1f" << "post";
        QTest::newRow("encoded delete") << "/x%7F" << "post";
        QTest::newRow("encoded control in the query") << "/x?a=%0d%0a" << "get";
        // The path is a good one here, so the method alone causes the refusal, in either letter
        // case.
        QTest::newRow("put") << "/x" << "put";
        QTest::newRow("delete") << "/x" << "DELETE";
    }

    void refusedEndpointsSendNothing()
    {
        QFETCH(QString, url);
        QFETCH(QString, method);
        login(QStringLiteral("tok"));
        // Should a request slip through to this path, it would be answered with success for any
        // method and the checks below would fail.
        m_fake.setReply("*", "/x", Reply::envelope(1, "ok"));
        HttpRequest request = post(url);
        request.method = method;
        const HttpResult result = run(request);
        QVERIFY(result.isEnvelope());
        QCOMPARE(result.value()["state"], Json(0));
        // Rows with a bad URL and rows with a bad method share this test, so either message is
        // accepted.
        QVERIFY(result.message() == HttpUtils::kInvalidEndpointMessage
                || result.message() == HttpUtils::kUnsupportedMethodMessage);
        QCOMPARE(m_fake.requests().size(), 0);
        // A refusal made by the client itself is no sign of an expired session, so the login
        // stays.
        QCOMPARE(AuthManager::token(), QStringLiteral("tok"));
    }

    // A redirect never carries the session to another origin: the request fails
    // and the other server sees no request at all. On the same origin it is followed.
    void redirects_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("method");
        QTest::newRow("301 post") << 301 << "post";
        QTest::newRow("302 get") << 302 << "get";
        QTest::newRow("307 post") << 307 << "post";
        QTest::newRow("308 get") << 308 << "get";
    }

    void redirects()
    {
        QFETCH(int, status);
        QFETCH(QString, method);
        login(QStringLiteral("tok-redirect"));
        // A second server on the same machine differs only in its port, which is enough to make it
        // another origin.
        FakePlatform elsewhere;
        QVERIFY(elsewhere.start());
        QVERIFY(elsewhere.port() != m_fake.port());
        // The target would answer with success, so following the redirect would show in the result
        // as well as in the record.
        elsewhere.setReply("*", "/steal", Reply::envelope(1, "ok", R"({"stolen":true})"));
        const QByteArray target = elsewhere.baseUrl().toString().toUtf8() + "/steal";
        m_fake.setReply("*", "/away", Reply::redirect(target, status));

        HttpRequest away = post(QStringLiteral("/away"));
        away.method = method;
        const HttpResult refused = run(away);
        QVERIFY(!refused.isSuccess());
        QVERIFY(refused.isEnvelope());
        QCOMPARE(refused.value()["state"], Json(0));
        QCOMPARE(m_fake.requestsTo("/away").size(), 1);
        QVERIFY(elsewhere.requests().isEmpty());
        for (const auto &request : elsewhere.requests()) { // were anything sent, never the session
            for (const char *key : {"oauth_token", "oauth_token_secret", "sign"}) {
                QVERIFY(!request.query.contains(QLatin1String(key)));
                QVERIFY(!request.body.contains(key));
            }
        }
        // The failed redirect must not log the user out.
        QCOMPARE(AuthManager::token(), QStringLiteral("tok-redirect"));

        // The same origin: followed to the target, which answers.
        m_fake.setReply("*", "/moved", Reply::redirect("/here", status));
        // Any method is accepted at the target, because a client may follow a 301 or 302 after a
        // POST with a GET.
        m_fake.setReply("*", "/here", Reply::envelope(1, "ok", R"({"here":1})"));
        HttpRequest moved = post(QStringLiteral("/moved"));
        moved.method = method;
        const HttpResult followed = run(moved);
        QVERIFY(followed.isData());
        QCOMPARE(followed.value(), json(R"({"here":1})"));
        QCOMPARE(m_fake.requestsTo("/here").size(), 1);
    }

    // Qt reports a connection that found no descriptor left only as an unknown
    // network error (no socket) or a failed lookup, with the English text "Out
    // of resources" or "Host … not found"; the kind a new socket meets decides.
    void transportErrorTexts_data()
    {
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<QAbstractSocket::SocketError>("socketError");
        QTest::addColumn<QString>("text");
        const QString network = HttpUtils::kNetworkErrorMessage;
        const QString resources = HttpUtils::kResourcesExhaustedMessage;
        using R = QNetworkReply;
        using S = QAbstractSocket;
        // Two things must come together for the resource text: an error that can mean no socket
        // was made, and a new socket failing for want of resources. Rows that lack either one keep
        // the network text.
        QTest::newRow("no socket, none can be made") << R::UnknownNetworkError << S::SocketResourceError << resources;
        QTest::newRow("no lookup, no socket can be made") << R::HostNotFoundError << S::SocketResourceError << resources;
        QTest::newRow("no socket, one opens now") << R::UnknownNetworkError << S::UnknownSocketError << network;
        QTest::newRow("host not found, a socket opens") << R::HostNotFoundError << S::UnknownSocketError << network;
        // A socket that fails for another reason, such as denied access, does not count as a
        // shortage.
        QTest::newRow("unknown error, socket access denied") << R::UnknownNetworkError << S::SocketAccessError << network;
        QTest::newRow("unknown error, network unreachable") << R::UnknownNetworkError << S::NetworkError << network;
        // These had their socket: a shortage now is not why they failed.
        QTest::newRow("refused") << R::ConnectionRefusedError << S::SocketResourceError << network;
        QTest::newRow("closed by the server") << R::RemoteHostClosedError << S::SocketResourceError << network;
        QTest::newRow("timed out") << R::TimeoutError << S::UnknownSocketError << network;
        QTest::newRow("broken protocol") << R::ProtocolFailure << S::SocketResourceError << network;
    }

    void transportErrorTexts()
    {
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(QAbstractSocket::SocketError, socketError);
        QFETCH(QString, text);
        // The socket error is passed in, so the choice of text can be checked without really using
        // up descriptors.
        QCOMPARE(HttpUtils::transportErrorMessage(error, socketError), text);
    }

#ifdef Q_OS_UNIX
    // In a child whose descriptor table is full: Qt aborts a process that
    // starts a thread then (no descriptor for its wake-up pipe), so telling
    // the case, or starting an answer, may start none.
    void exhaustedDescriptorsInAFreshProcess_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("outcome");
        const QString resources = HttpUtils::kResourcesExhaustedMessage;
        const QString network = HttpUtils::kNetworkErrorMessage;
        // No socket, no lookup, refused; then, with descriptors again, no socket.
        QTest::newRow("before any network object")
            << QString::fromLatin1(kFreshScenario) << QStringList{resources, resources, network, network};
        // One text is expected, the error from onError; a "done" or a second line would fail the
        // comparison.
        QTest::newRow("an answer over the client in use")
            << QString::fromLatin1(kAnswerScenario) << QStringList{resources};
    }

    void exhaustedDescriptorsInAFreshProcess()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, outcome);
        // Taking a port from the system and closing it again gives one where connections are
        // refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();

        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QCoreApplication::applicationName(), QString::fromLatin1(kChildSwitch), scenario,
                            QString::number(port)});
        child.start();
        QVERIFY2(child.waitForFinished(60'000), "the child did not end");
        const QByteArray diagnostics = child.readAllStandardError();
        // A crash and a non-zero exit code both fail here, with the child's error output as the
        // message.
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, diagnostics.constData());
        const QString printed = QString::fromUtf8(child.readAllStandardOutput());
        QCOMPARE(printed.split(QLatin1Char('\n'), Qt::SkipEmptyParts), outcome);
    }
#endif
};

// The child check comes ahead of the application setup because descriptorChild() creates its own
// QCoreApplication, and a process may have only one. A result of 0 or more ends the program with
// that code; -1 goes on to the tests.
TVR_TEST_MAIN_WRAPPER(TstHttpUtils, if (const int child = descriptorChild(argc, argv); child >= 0) return child;
                      QTEST_QAPP_SETUP(QCoreApplication))
#include "tst_http_utils.moc"
