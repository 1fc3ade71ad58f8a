/*
 * Runs the streaming POST client against a fake HTTP server in the same process and checks what
 * its callbacks report, what the server received and whether the connection was dropped. A typical
 * test sets a reply, starts the client with a Recorder's callbacks and spins the event loop
 * through the QTRY macros until an outcome is counted. The fake server is shared by the whole
 * class, so init() clears it and logs in again before each test and each data row. A connection
 * that ends by itself gives one error or one done; a stopped or replaced one gives neither.
 */
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/sse_post_client.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tvr;
using fake::FakePlatform;
using fake::Reply;
using fake::StreamEvent;

namespace {

const QString kPath = QStringLiteral("/chat_new/answer_v4");

// Everything the callbacks saw, in order, as text: "event|data|id", "error:<kind>:<message>", "done".
struct Recorder
{
    QStringList seen;
    int errors = 0;
    int dones = 0;
    std::optional<SseConnectionError> error;

    // The lambdas hold a pointer to this Recorder, so it must stay in place for as long as the
    // client may call back. The initialisers are positional: event, error, done.
    SsePostClient::Callbacks callbacks()
    {
        return {
            [this](const SseEvent &e) { seen << e.event + QLatin1Char('|') + e.data + QLatin1Char('|') + e.id.value_or(QStringLiteral("-")); },
            [this](const SseConnectionError &e) {
                ++errors;
                error = e;
                seen << QStringLiteral("error:%1:%2").arg(int(e.kind)).arg(e.message);
            },
            [this] {
                ++dones;
                seen << QStringLiteral("done");
            },
        };
    }
    // Tests wait for this sum rather than for done alone, so an unexpected error ends the wait at
    // once and shows up in the comparisons that follow.
    int outcomes() const { return errors + dones; }
};

StreamEvent raw(const QByteArray &bytes, int delayMs = 0)
{
    return StreamEvent{delayMs, bytes};
}

// The key order of the text matters: requestIsASignedJsonPost compares the sent body by its
// leading bytes and by key position.
Json streamJson(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

} // namespace

// Lets the error kind be stored in a QVariant, which is how a test table carries its columns.
Q_DECLARE_METATYPE(SseConnectionError::Kind)

// The answer stream's POST client against the in-process fake platform.
class TstSsePostClient : public QObject
{
    Q_OBJECT

private:
    FakePlatform m_fake;
    test::SessionSandbox m_sandbox;

private slots:
    // Runs once, before the first init(). The version set here is the one that the user-agent
    // check looks for.
    void initTestCase()
    {
        QVERIFY(m_fake.start());
        m_sandbox.reset();
        AppUserAgent::setVersion(QStringLiteral("3.1.4"));
        HttpUtils::setAppVersion(QStringLiteral("8"));
    }

    void init()
    {
        // The host must point at the fake before a client starts, since the tests pass bare paths
        // and a full URL to another host is refused.
        QVERIFY(HttpUtils::setApiHost(m_fake.baseUrl().toString()));
        m_fake.clearReplies();
        m_fake.clearRequests();
        AuthManager::resetForTests();
        // Rows with an expired session end the login, so the token has to be put back for the next
        // row, which may check that it is still "tok".
        AuthManager::setAuth(QStringLiteral("tok"), QStringLiteral("tok-secret"), Json::object());
    }

    void eventsArriveInOrderThenOneEnd()
    {
        // The second chunk ends inside its data line, so that event can only come out with the
        // third. The last event ends in two CRs and must be delivered without an LF after them.
        m_fake.setReply("POST", kPath,
                        Reply::stream({
                            raw(": keep-alive\n\nevent: get_tid\ndata: {\"tid\":7}\n\n"),
                            // Split inside a line and inside a character; a repeated id is dropped.
                            raw("event: answer\nid: 1\ndata: {\"answer\":\"你", 20),
                            raw("好\"}\r\n\r\nevent: answer\nid: 1\ndata: again\n\n", 20),
                            raw("data: line one\ndata: line two\n\n"),
                            raw("event: end\ndata: {}\r\r", 20),
                        }));
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        SsePostClient client;
        Recorder recorder;
        client.start(kPath, streamJson(R"({"question":"q"})"), recorder.callbacks());
        // The client counts as running as soon as start() returns, before anything has been
        // received.
        QVERIFY(client.isRunning());
        QTRY_COMPARE(recorder.outcomes(), 1);
        // The comment block and the repeated id 1 leave no trace, and done comes last. The extra
        // parentheses keep the macro from splitting the list at its commas.
        QCOMPARE(recorder.seen, (QStringList{
                                    QStringLiteral("get_tid|{\"tid\":7}|-"),
                                    QStringLiteral("answer|{\"answer\":\"你好\"}|1"),
                                    QStringLiteral("|line one\nline two|-"),
                                    QStringLiteral("end|{}|-"),
                                    QStringLiteral("done"),
                                }));
        QVERIFY(!client.isRunning());
        // The server saw no abort, so the client let the finished connection close normally.
        QCOMPARE(aborted.count(), 0);
    }

    void requestIsASignedJsonPost()
    {
        m_fake.setReply("POST", kPath, Reply::stream({raw("event: end\ndata: {}\n\n")}));
        SsePostClient client;
        Recorder recorder;
        // The value 1.0 is there to show that numbers keep their spelling: had it been sent as 1,
        // the byte comparison of the body would fail.
        client.start(kPath, streamJson(R"({"askType":"ask","tid":-1,"question":"平安银行","n":1.0})"), recorder.callbacks());
        QTRY_COMPARE(recorder.dones, 1);

        const auto recorded = m_fake.requestsTo(kPath);
        QCOMPARE(recorded.size(), 1);
        const auto &r = recorded.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("accept"), QByteArray("text/event-stream"));
        QCOMPARE(r.headers.value("user-agent").count("tvrbot_app/3.1.4"), 1);
        // The caller's keys first, byte for byte, then the session and signature keys in order.
        QVERIFY2(r.body.startsWith(R"({"askType":"ask","tid":-1,"question":"平安银行","n":1.0,"oauth_token":"tok",)"),
                 r.body.constData());
        const Json body = streamJson(r.body);
        QStringList keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys << QString::fromStdString(it.key());
        // mid(4) skips the caller's four keys (askType, tid, question, n). The seven left are
        // added by the client, with the signature last.
        QCOMPARE(keys.mid(4), (QStringList{"oauth_token", "oauth_token_secret", "app_type", "app_version", "device_id",
                                           "pptime", "sign"}));
        // The signature cannot cover itself, so it is taken out before signing again. The result
        // matches only if every other key and value is what the client signed.
        Json unsignedBody = body;
        unsignedBody.erase("sign");
        QCOMPARE(QString::fromStdString(body["sign"].get<std::string>()), HttpUtils::getSign(unsignedBody));
    }

    void failuresEndWithOneError_data()
    {
        // eventsBefore is the number of events delivered ahead of the error, so the Recorder must
        // end with that many entries plus one.
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<SseConnectionError::Kind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("eventsBefore");

        using Kind = SseConnectionError::Kind;
        QTest::newRow("http 403") << Reply::httpStatus(403) << Kind::AuthExpired
                                  << QStringLiteral("登录过期，请重新登录") << 0;
        QTest::newRow("json envelope") << Reply::envelope(0, QStringLiteral("今日额度已用完")) << Kind::Envelope
                                       << QStringLiteral("今日额度已用完") << 0;
        // A message of only blanks is treated as missing and replaced by the general format text,
        // though the kind remains Envelope.
        QTest::newRow("json envelope, blank msg") << Reply::envelope(0, QStringLiteral(" ")) << Kind::Envelope
                                                  << QStringLiteral("流式对话响应格式错误") << 0;
        QTest::newRow("json envelope 403") << Reply::authError() << Kind::AuthExpired
                                           << QStringLiteral("登录已失效，请重新登录") << 0;

        // The first event stays delivered. The bad bytes end the connection with a format error,
        // so the "end" event behind them in the same chunk must not appear.
        QTest::newRow("bytes that are not UTF-8")
            << Reply::stream({raw("event: answer\ndata: {}\n\n"), raw("data: \xff\xfe\n\nevent: end\n\n", 20)})
            << Kind::Format << QStringLiteral("流式对话响应格式错误") << 1;

        Reply cut = Reply::cutMidBody("event: answer\ndata: {\"a\":1}\n\nevent: answer\ndata: {\"half");
        // Marks the body as an event stream, the type that the client asks for in its accept
        // header.
        cut.headers.insert("Content-Type", "text/event-stream");
        QTest::newRow("connection cut mid-event")
            << cut << Kind::Transport << QStringLiteral("网络连接异常，请稍后重试") << 1;

        // However the HTTP layer reports the early close, the half event is dropped.
        Reply cutStream = Reply::stream({raw("event: answer\ndata: {\"a\":1}\n\n"), raw("event: answer\ndata: {\"a\":2}\n\n")});
        // The first event is 29 bytes long: 14 for the name line, 14 for the data line and 1 for
        // the blank line. A cut after 40 leaves it whole and stops 11 bytes into the second.
        cutStream.cutAfter = 40;
        QTest::newRow("stream cut mid-event")
            << cutStream << Kind::Transport << QStringLiteral("网络连接异常，请稍后重试") << 1;
        // Byte 27 is the closing brace of the first event's data. Its line end and blank line are
        // missing, so no event is delivered.
        cutStream.cutAfter = 27;
        QTest::newRow("stream cut after the first event's data line")
            << cutStream << Kind::Transport << QStringLiteral("网络连接异常，请稍后重试") << 0;
        // Chunked, Qt may report the cut as a whole body: the half event still
        // tells it, and is never dispatched (its prefix reads as an event).
        Reply chunkedCut = Reply::stream({raw("event: answer\ndata: {\"a\":1}\n\n"),
                                          raw("event: answer\ndata: {\"a\":2,\"end_state\":1}\n\n")});
        // Without an announced length the receiver cannot count missing bytes, so the unfinished
        // event is the sign of the cut.
        chunkedCut.announceLength = false;
        // With the first event ending at byte 29 and the whole body at 72, the cuts at 1, 27 and
        // 28 deliver nothing, while 40, 70 and 71 deliver one event. At 70 the second event's JSON
        // is complete, and at 71 only its blank line is missing.
        for (const int at : {1, 27, 28, 40, 70, 71}) {
            chunkedCut.cutAfter = at;
            QTest::addRow("chunked stream cut after %d bytes", at)
                << chunkedCut << Kind::Transport << QStringLiteral("网络连接异常，请稍后重试") << (at > 29 ? 1 : 0);
        }
        // Here the server ends the body normally, yet the result is a transport error, because the
        // last event is still pending without its blank line.
        QTest::newRow("last event without its blank line")
            << Reply::stream({raw("event: answer\ndata: {\"a\":1}\n\n"), raw("event: end\ndata: {}\n")})
            << Kind::Transport << QStringLiteral("网络连接异常，请稍后重试") << 1;
    }

    void failuresEndWithOneError()
    {
        QFETCH(Reply, reply);
        QFETCH(SseConnectionError::Kind, kind);
        QFETCH(QString, message);
        QFETCH(int, eventsBefore);
        m_fake.setReply("POST", kPath, reply);
        // The spy must exist before the request starts, or an early signal would go uncounted.
        QSignalSpy expired(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired);

        SsePostClient client;
        Recorder recorder;
        client.start(kPath, Json::object(), recorder.callbacks());
        QTRY_COMPARE(recorder.outcomes(), 1);
        QCOMPARE(recorder.errors, 1);
        QCOMPARE(recorder.seen.size(), eventsBefore + 1);
        QCOMPARE(recorder.error->kind, kind);
        QCOMPARE(recorder.error->message, message);
        QCOMPARE(recorder.error->isAuthExpired(), kind == SseConnectionError::Kind::AuthExpired);
        // Only a refused session ends the login.
        const bool authExpired = kind == SseConnectionError::Kind::AuthExpired;
        // Waits because the login may be cleared after the error callback has run. In the other
        // rows the token must still be there.
        QTRY_COMPARE(AuthManager::token().isEmpty(), authExpired);
        QCOMPARE(expired.count(), authExpired ? 1 : 0);
        QVERIFY(!client.isRunning());
    }

    // The banner names the status; a "msg" in the body (a gateway's page, a
    // crashed server's text) is not shown in its place.
    void httpFailureShowsTheStatus_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("status");
        // No row uses 403, which the client reports as AuthExpired and not as Http.
        QTest::newRow("500 with msg") << Reply::json(R"({"state":0,"msg":"服务异常"})", 500) << 500;
        QTest::newRow("502 with msg") << Reply::json(R"({"msg":"服务异常"})", 502) << 502;
        QTest::newRow("502 without body") << Reply::httpStatus(502) << 502;
        QTest::newRow("503 html") << Reply::httpStatus(503, "<html>busy</html>") << 503;
        QTest::newRow("504 blank msg") << Reply::json(R"({"state":0,"msg":" "})", 504) << 504;
        QTest::newRow("404 with msg") << Reply::json(R"({"state":0,"msg":"接口不存在"})", 404) << 404;
        QTest::newRow("429 with msg") << Reply::json(R"({"state":0,"msg":"请求过于频繁"})", 429) << 429;
        QTest::newRow("400") << Reply::httpStatus(400) << 400;
    }

    void httpFailureShowsTheStatus()
    {
        QFETCH(Reply, reply);
        QFETCH(int, status);
        m_fake.setReply("POST", kPath, reply);
        SsePostClient client;
        Recorder recorder;
        client.start(kPath, Json::object(), recorder.callbacks());
        QTRY_COMPARE(recorder.outcomes(), 1);
        QCOMPARE(recorder.errors, 1);
        QCOMPARE(recorder.error->kind, SseConnectionError::Kind::Http);
        QCOMPARE(recorder.error->httpStatus, status);
        QCOMPARE(recorder.error->message, QStringLiteral("对话连接失败（HTTP %1）").arg(status));
        // A failed request, even a 4xx, must not log the user out; only the expired session kind
        // does.
        QCOMPARE(AuthManager::token(), QStringLiteral("tok"));
    }

    void endpointOffTheApiHostIsRefused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("another host") << QStringLiteral("https://evil.example/chat_new/answer_v4");
        QTest::newRow("protocol-relative") << QStringLiteral("//evil.example/x");
        // This path would still resolve to the fake's own host, so it shows that dot segments are
        // refused in themselves.
        QTest::newRow("dot segments") << QStringLiteral("/chat_new/../x");
    }

    void endpointOffTheApiHostIsRefused()
    {
        QFETCH(QString, path);
        SsePostClient client;
        Recorder recorder;
        client.start(path, Json::object(), recorder.callbacks());
        QCOMPARE(recorder.outcomes(), 0); // never inside start()
        QTRY_COMPARE(recorder.errors, 1);
        QCOMPARE(recorder.error->message, HttpUtils::kInvalidEndpointMessage);
        // The refusal happens before anything is sent: even the path that would lead to the fake
        // never reached it.
        QVERIFY(m_fake.requests().isEmpty());
    }

    void redirectsStayOnTheApiHost_data()
    {
        QTest::addColumn<int>("status");
        // 307 and 308 tell the client to repeat the same method and body, so following one would
        // hand the session token and signature in the body to the target.
        QTest::newRow("307") << 307;
        QTest::newRow("308") << 308;
    }

    void redirectsStayOnTheApiHost()
    {
        QFETCH(int, status);
        FakePlatform elsewhere;
        QVERIFY(elsewhere.start());
        // The other server would answer any method with a complete stream. If the client followed
        // the redirect, the test would see a done and a recorded request instead of an error.
        elsewhere.setReply("*", kPath, Reply::stream({raw("event: end\ndata: {}\n\n")}));
        const QByteArray offOrigin = elsewhere.baseUrl().toString().toUtf8() + kPath.toUtf8();
        m_fake.setReply("POST", "/away", Reply::redirect(offOrigin, status));
        m_fake.setReply("POST", "/moved", Reply::redirect(kPath.toUtf8(), status));
        m_fake.setReply("POST", kPath, Reply::stream({raw("event: end\ndata: {}\n\n")}));

        SsePostClient client;
        Recorder refused;
        client.start(QStringLiteral("/away"), Json::object(), refused.callbacks());
        QTRY_COMPARE(refused.outcomes(), 1);
        QCOMPARE(refused.errors, 1);
        QCOMPARE(refused.error->kind, SseConnectionError::Kind::Transport);
        QVERIFY(elsewhere.requests().isEmpty());

        // On the same origin the signed body is posted again to the target.
        Recorder followed;
        client.start(QStringLiteral("/moved"), streamJson(R"({"question":"q"})"), followed.callbacks());
        QTRY_COMPARE(followed.outcomes(), 1);
        QCOMPARE(followed.seen, (QStringList{"end|{}|-", "done"}));
        // value(0) gives an empty record when no request arrived, so the check fails cleanly where
        // an index would run out of range.
        QVERIFY(m_fake.requestsTo(kPath).value(0).body.contains(R"("question":"q")"));
    }

    void headTimeOutAbortsTheConnection()
    {
        m_fake.setReply("POST", kPath, Reply::hang());
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        SsePostClient client;
        // Set before start() so that it covers this connection; the reply sends no head, so 200 ms
        // pass and the limit strikes.
        client.setHeadTimeout(std::chrono::milliseconds{200});
        Recorder recorder;
        client.start(kPath, Json::object(), recorder.callbacks());
        QTRY_COMPARE(recorder.outcomes(), 1);
        QCOMPARE(recorder.error->kind, SseConnectionError::Kind::Timeout);
        QCOMPARE(recorder.error->message, QStringLiteral("接口请求超时，请稍后重试"));
        // The server notices the closed connection only after the client has reported the error,
        // so this has to wait as well.
        QTRY_COMPARE(aborted.count(), 1);
        // Aborting a request can make the network layer report an end of its own; that must not
        // reach the callbacks as a second outcome.
        QCOMPARE(recorder.seen.size(), 1);
    }

    void slowStreamAfterTheHeadIsNotTimedOut()
    {
        // The head comes at once; the events take several times the limit.
        m_fake.setReply("POST", kPath,
                        Reply::stream({raw("event: action\ndata: a\n\n"), raw("event: answer\ndata: b\n\n", 1500),
                                       raw("event: end\ndata: {}\n\n", 1500)}));
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        SsePostClient client;
        // Generous for the head on a loaded machine, short against the stream.
        client.setHeadTimeout(std::chrono::milliseconds{1000});
        Recorder recorder;
        client.start(kPath, Json::object(), recorder.callbacks());
        // The two delays add up to 3000 ms, too close to the usual five-second limit of
        // QTRY_COMPARE on a slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.outcomes(), 1, 10000);
        QCOMPARE(recorder.seen,
                 (QStringList{"action|a|-", "answer|b|-", "end|{}|-", "done"}));
        QCOMPARE(aborted.count(), 0);
    }

    void stopSilencesTheConnection_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("eventsBeforeStop");
        QTest::newRow("while waiting for the head") << Reply::hang() << 0;
        // The second event is due 5000 ms after the first, far beyond the 1200 ms wait below, so
        // the stop falls inside an open stream.
        QTest::newRow("during the stream")
            << Reply::stream({raw("event: answer\ndata: a\n\n"), raw("event: answer\ndata: b\n\n", 5000),
                              raw("event: end\ndata: {}\n\n")})
            << 1;
    }

    void stopSilencesTheConnection()
    {
        QFETCH(Reply, reply);
        QFETCH(int, eventsBeforeStop);
        m_fake.setReply("POST", kPath, reply);
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        QSignalSpy received(&m_fake, &FakePlatform::requestReceived);
        SsePostClient client;
        client.setHeadTimeout(std::chrono::milliseconds{1000});
        Recorder recorder;
        client.start(kPath, Json::object(), recorder.callbacks());
        // Waits until the request has reached the server. Stopped earlier, there might be no
        // connection for the server to see aborted.
        QTRY_COMPARE(received.count(), 1);
        QTRY_COMPARE(recorder.seen.size(), eventsBeforeStop);

        client.stop();
        client.stop(); // twice is harmless
        QVERIFY(!client.isRunning());
        QTRY_COMPARE(aborted.count(), 1);
        // Past the head limit: nothing more arrives.
        QTest::qWait(1200);
        QCOMPARE(recorder.seen.size(), eventsBeforeStop);
        QCOMPARE(recorder.outcomes(), 0);
    }

    void stopInsideACallbackDropsTheRestOfTheChunk()
    {
        // All three events arrive in one chunk, so the parser may already hold "b" and "end" when
        // the first callback calls stop().
        m_fake.setReply("POST", kPath,
                        Reply::stream({raw("event: answer\ndata: a\n\nevent: answer\ndata: b\n\nevent: end\n\n")}));
        SsePostClient client;
        Recorder recorder;
        SsePostClient::Callbacks callbacks = recorder.callbacks();
        // Copied before onEvent is replaced, since the new callback still needs the recording one.
        const auto record = callbacks.onEvent;
        callbacks.onEvent = [&](const SseEvent &e) {
            record(e);
            client.stop();
        };
        client.start(kPath, Json::object(), callbacks);
        QTRY_COMPARE(recorder.seen.size(), 1);
        // Gives a late event, error or done time to show up before the final comparison.
        QTest::qWait(100);
        QCOMPARE(recorder.seen, QStringList{"answer|a|-"});
        QCOMPARE(recorder.outcomes(), 0);
    }

    void aNewStartReplacesTheRunningConnection()
    {
        // Two replies for one path: a body whose question is "old" gets the hanging one, and other
        // bodies get the stream below. The first connection therefore stays open until it is
        // replaced.
        m_fake.setReply("POST", kPath, {{"question", "old"}}, Reply::hang());
        m_fake.setReply("POST", kPath, Reply::stream({raw("event: end\ndata: {}\n\n")}));
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        QSignalSpy received(&m_fake, &FakePlatform::requestReceived);
        SsePostClient client;
        Recorder older;
        Recorder newer;
        client.start(kPath, streamJson(R"({"question":"old"})"), older.callbacks());
        QTRY_COMPARE(received.count(), 1);
        client.start(kPath, streamJson(R"({"question":"new"})"), newer.callbacks());
        QTRY_COMPARE(newer.dones, 1);
        QTRY_COMPARE(aborted.count(), 1);
        // The replaced connection is aborted without a word: its callbacks get no event, no error
        // and no done, although the client goes on to serve the newer ones.
        QCOMPARE(older.seen, QStringList());
    }
};

// Q_OBJECT in a source file needs its moc output included in that same file, which is done after
// this line.
TVR_TEST_GUILESS_MAIN(TstSsePostClient)
#include "tst_sse_post_client.moc"
