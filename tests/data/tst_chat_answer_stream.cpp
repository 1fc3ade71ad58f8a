/*
 * Runs chat answers through the repository, the service and the SSE client against an in-process
 * server, and checks the request sent, the typed events and how the session ends. Recorder turns
 * events into text lines, so a run compares as a string list, and waitForOutcome() spins the event
 * loop until the session fails or finishes. The server is shared by the whole class, while init()
 * clears it, restores the login and builds a new service and repository. Replies come from a
 * scenario file that goes by the question, or are set by a test, down to cuts and splits at
 * successive byte offsets.
 */
#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/sse_post_client.h"
#include "data/repositories/default_chat_repository.h"
#include "data/services/chat_service.h"
#include "fake_platform/fake_platform.h"
#include "support/recorded_chat_answer.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tvr;
using fake::FakePlatform;
using fake::Reply;
using fake::StreamEvent;
using test::RecordedEvent;
using test::recordedAnswer;

namespace {

const QString kPath = QStringLiteral("/chat_new/answer_v4");
// The injected limit of the head-time-out tests; the others leave a loaded
// machine ample time for the head.
constexpr std::chrono::milliseconds kHeadLimit{200};
constexpr std::chrono::milliseconds kGenerousHeadLimit{10'000};
// Short against a stall, still long enough for a head on a loaded machine.
constexpr std::chrono::milliseconds kStallHeadLimit{1'000};

// Puts an event on one line as type, tid, question id, answer, action, end flag and number of
// citations, with "-" for a missing question id. So "answer|9103|q-9103|text||0|0" is an answer
// with an empty action, no end flag and no citations.
QString describe(const ChatStreamEvent &e)
{
    // Indexed by the enum's value, so the names must keep the order of ChatStreamEventType, and a
    // new type needs its entry here.
    static const char *const names[] = {"conversationReady", "action", "clear", "answer", "end"};
    // The three text fields share one arg() call, which fills its markers in a single pass; a "%5"
    // inside a question id is thus not replaced by the action.
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(QString::fromLatin1(names[int(e.type)]))
        .arg(e.tid)
        .arg(e.questionId.value_or(QStringLiteral("-")), e.answer, e.action)
        .arg(e.isEnd ? 1 : 0)
        .arg(e.citations.size());
}

// Everything one answer session emitted, in order.
struct Recorder
{
    QStringList events;
    QList<ChatStreamError> failures;
    // A counter and not a flag, so that a second finished signal would show up as 2.
    int finishes = 0;

    // The session is also the context object of the connections, so they end with it. The lambdas
    // write to this recorder, which must outlive the session; the tests ensure that by declaring
    // the recorder first.
    void attach(ChatAnswerSession *session)
    {
        QObject::connect(session, &ChatAnswerSession::eventReceived, session,
                         [this](const ChatStreamEvent &e) { events << describe(e); });
        QObject::connect(session, &ChatAnswerSession::failed, session,
                         [this](const ChatStreamError &e) { failures << e; });
        QObject::connect(session, &ChatAnswerSession::finished, session, [this] { ++finishes; });
    }
    // Zero while the session is open and 1 after a proper end; 2 would mean that a session
    // reported its end twice.
    int outcomes() const { return int(failures.size()) + finishes; }
};

// Runs the event loop until the session ends (or a generous limit passes).
// Not a poll: the loop quits on the end itself, so thousands of runs stay fast.
bool waitForOutcome(ChatAnswerSession *session, const Recorder &recorder)
{
    // If the end has already been reported, no further signal would quit the loop, and the wait
    // would last until the limit.
    if (recorder.outcomes() > 0)
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Queued, so the loop is quit from a later event and not from within the session's own
    // emission.
    QObject::connect(session, &ChatAnswerSession::failed, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QObject::connect(session, &ChatAnswerSession::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    limit.start(10000);
    loop.exec();
    // False means that the 10 seconds passed without an end.
    return recorder.outcomes() > 0;
}

Json answerJson(const QByteArray &text)
{
    return Json::parse(text.toStdString());
}

// Equal arguments give equal requests, which lets requestIsTheSignedAnswerBody() build the request
// again and compare its JSON with the bytes sent. With tvt left empty, the body has no tvt key.
ChatAnswerRequest request(const QString &question, ChatMode mode = ChatMode::chat, const QString &tvt = {})
{
    ChatAnswerRequest r;
    r.tid = 42;
    r.question = question;
    r.stockCode = QStringLiteral("600519");
    r.time = QStringLiteral("1765000000");
    r.token = QStringLiteral("tok");
    r.mode = mode;
    r.modelType = QStringLiteral("deepseek");
    r.plugin = QStringLiteral("research");
    r.tvt = tvt;
    r.skillList = {QStringLiteral("财报解读")};
    ChatAgentSource source;
    source.id = 7;
    source.type = 5;
    source.title = QStringLiteral("三季报.pdf");
    r.agentSources = {source};
    return r;
}

// Keeps the recorded boundaries, one stream event per recorded event. The cut and split tests
// alter the returned copy before they hand it to the server.
Reply recordedReply()
{
    QList<StreamEvent> events;
    for (const RecordedEvent &e : recordedAnswer())
        events.append({0, e.bytes});
    return Reply::stream(events);
}

} // namespace

// Stands at global scope, as the macro requires, and lets ChatMode serve as the type of a test
// data column.
Q_DECLARE_METATYPE(tvr::ChatMode)

// The answer stream from the repository's request to typed events, against
// the in-process fake platform on loopback.
class TstChatAnswerStream : public QObject
{
    Q_OBJECT

private:
    // Declared first and so destroyed last, after the repository and the service whose connections
    // it serves.
    FakePlatform m_fake;
    test::SessionSandbox m_sandbox;
    // Kept beside the repository that shares it, so a test can still exchange the client factory
    // after init() has built both.
    std::shared_ptr<DefaultChatService> m_service;
    std::unique_ptr<DefaultChatRepository> m_repository;

    // Sets the time a session waits for the response head. Tests call it before start(), because a
    // client that has already been made keeps the limit it was given.
    void useHeadLimit(std::chrono::milliseconds limit)
    {
        // The factory outlives this call, so it captures the limit by value.
        m_service->setSseClientFactory([limit] {
            auto client = std::make_unique<SsePostClient>();
            client->setHeadTimeout(limit);
            return client;
        });
    }

    // The recorder is attached after startAnswer() has returned. That loses no event because a
    // session reports from the event loop, not from within the call; outcomes() checks this for
    // the end signals.
    std::unique_ptr<ChatAnswerSession> start(const ChatAnswerRequest &r, Recorder &recorder)
    {
        std::unique_ptr<ChatAnswerSession> session = m_repository->startAnswer(r);
        recorder.attach(session.get());
        return session;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_fake.start());
        // The user-agent check in requestIsTheSignedAnswerBody() expects this version.
        AppUserAgent::setVersion(QStringLiteral("3.1.4"));
        HttpUtils::setAppVersion(QStringLiteral("8"));
    }

    void init()
    {
        m_sandbox.reset();
        QVERIFY(HttpUtils::setApiHost(m_fake.baseUrl().toString()));
        m_fake.clearReplies();
        // The tests count the requests to kPath and look at the first one, so those of earlier
        // tests have to go.
        m_fake.clearRequests();
        // TVR_SCENARIOS_DIR has to name the directory that holds chat_faults.json. Its replies,
        // picked by the question, drive the outcome, time-out and stall tests.
        QVERIFY(m_fake.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/chat_faults.json")));
        // A login must be in place for both kinds of check: the body test expects this token and
        // agent 201 in the request, and the outcome tests look at whether the token survives.
        AuthManager::setAuth(QStringLiteral("tok"), QStringLiteral("tok-secret"), Json::object());
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("201")));
        m_service = std::make_shared<DefaultChatService>();
        useHeadLimit(kGenerousHeadLimit);
        m_repository = std::make_unique<DefaultChatRepository>(m_service);
    }

    void cleanup()
    {
        // The repository goes before the service it was built on.
        m_repository.reset();
        m_service.reset();
    }

    void requestIsTheSignedAnswerBody_data()
    {
        QTest::addColumn<ChatMode>("mode");
        QTest::addColumn<QString>("tvt");
        QTest::addColumn<QStringList>("keys");
        // The parts are joined in sending order. Agent mode puts version between head and middle,
        // a non-empty tvt goes between middle and tail, and sign comes last.
        const QStringList head{"askType", "file_id", "parse_type", "tid", "question", "stock_code",
                               "time", "token", "message_check", "mode"};
        const QStringList middle{"model_type", "plugin", "skill_list", "agent_source"};
        const QStringList tail{"global_agent_id", "oauth_token", "oauth_token_secret", "app_type",
                               "app_version", "device_id", "pptime", "sign"};
        QTest::newRow("chat, no tvt") << ChatMode::chat << QString() << head + middle + tail;
        QTest::newRow("agent, no tvt") << ChatMode::agent << QString() << head + QStringList{"version"} + middle + tail;
        QTest::newRow("agent with tvt") << ChatMode::agent << QStringLiteral(R"({"k":1})")
                                        << head + QStringList{"version"} + middle + QStringList{"tvt"} + tail;
    }

    void requestIsTheSignedAnswerBody()
    {
        QFETCH(ChatMode, mode);
        QFETCH(QString, tvt);
        QFETCH(QStringList, keys);
        // A lone end event is enough to finish the session; what matters here is the request.
        m_fake.setReply("POST", kPath, Reply::stream({{0, "event: end\ndata: {}\n\n"}}));
        Recorder recorder;
        auto session = start(request(QStringLiteral("平安银行的分红怎么样"), mode, tvt), recorder);
        QVERIFY(waitForOutcome(session.get(), recorder));
        QCOMPARE(recorder.finishes, 1);

        const auto recorded = m_fake.requestsTo(kPath);
        QCOMPARE(recorded.size(), 1);
        const auto &r = recorded.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
        QCOMPARE(r.headers.value("accept"), QByteArray("text/event-stream"));
        QVERIFY(r.headers.value("user-agent").contains("tvrbot_app/3.1.4"));

        const Json body = answerJson(r.body);
        QStringList sent;
        for (auto it = body.begin(); it != body.end(); ++it)
            sent << QString::fromStdString(it.key());
        // Compares the order as well as the names, which works because Json keeps its keys in the
        // order they were read.
        QCOMPARE(sent, keys);
        // The request's own keys go first, byte for byte as the model writes them.
        QByteArray own = QByteArray::fromStdString(request(QStringLiteral("平安银行的分红怎么样"), mode, tvt)
                                                       .toJson()
                                                       .dump(-1, ' ', false, Json::error_handler_t::replace));
        // Drops the closing brace to turn the text into a prefix: {"a":1} becomes {"a":1 and the
        // body continues with a comma and the session's keys. The dump is compact and leaves
        // non-ASCII text unescaped, as the sent body must be too.
        own.chop(1);
        QVERIFY2(r.body.startsWith(own + R"(,"global_agent_id":"201","oauth_token":"tok",)"), r.body.constData());
        QCOMPARE(body["mode"], Json(mode == ChatMode::agent ? "agent" : "chat"));
        if (mode == ChatMode::agent)
            QCOMPARE(body["version"], Json("v4"));
        // The signature covers the body without the sign key, so that key is removed from a copy
        // before the signature is computed again.
        Json unsignedBody = body;
        unsignedBody.erase("sign");
        QCOMPARE(QString::fromStdString(body["sign"].get<std::string>()), HttpUtils::getSign(unsignedBody));
    }

    void outcomes_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("failure"); // empty: the session finishes
        QTest::addColumn<bool>("authExpired");

        const QString format = QStringLiteral("流式对话响应格式错误");
        // Both %1 markers take the same number: ready(9101) gives
        // "conversationReady|9101|q-9101|||0|0".
        const auto ready = [](int tid) {
            return QStringLiteral("conversationReady|%1|q-%1|||0|0").arg(tid);
        };
        // The unknown event leaves no line at all. The end event carries no ids here, so it prints
        // -1 and "-".
        QTest::newRow("unknown event skipped")
            << QStringLiteral("会出现未知事件吗")
            << QStringList{ready(9101), "answer|9101|q-9101|未知事件已被跳过。||1|0", "end|-1|-|||0|0"} << QString()
            << false;
        QTest::newRow("http 500") << QStringLiteral("服务器出错了吗") << QStringList()
                                  << QStringLiteral("对话连接失败（HTTP 500）") << false;
        QTest::newRow("http 403") << QStringLiteral("我的登录还有效吗") << QStringList()
                                  << QStringLiteral("登录过期，请重新登录") << true;
        // An envelope in place of a stream is a failure that leaves the login alone. The envelope
        // of the next row, which outcomes() sets itself, ends it.
        QTest::newRow("json envelope") << QStringLiteral("今天还能提问吗") << QStringList()
                                       << QStringLiteral("今日提问次数已用完，请明天再试") << false;
        QTest::newRow("json envelope 403") << QStringLiteral("信封说登录失效") << QStringList()
                                           << QStringLiteral("登录已失效，请重新登录") << true;
        // Events completed before the fault are still delivered, here and in the three rows below,
        // and the failure follows them.
        QTest::newRow("cut mid-event") << QStringLiteral("回答会中途断开吗") << QStringList{ready(9102)}
                                       << HttpUtils::kNetworkErrorMessage << false;
        QTest::newRow("data not json") << QStringLiteral("数据不是合法的吗") << QStringList{ready(9104)} << format
                                       << false;
        QTest::newRow("data not an object") << QStringLiteral("数据不是对象吗") << QStringList{ready(9105)} << format
                                            << false;
        QTest::newRow("byte that is not utf-8") << QStringLiteral("回答里有坏字节吗") << QStringList{ready(9106)}
                                                << format << false;
    }

    void outcomes()
    {
        QFETCH(QString, question);
        QFETCH(QStringList, events);
        QFETCH(QString, failure);
        QFETCH(bool, authExpired);
        // Answers just the question of the "json envelope 403" row; the other questions get their
        // replies from the scenario file.
        m_fake.setReply("POST", kPath, {{QStringLiteral("question"), QStringLiteral("信封说登录失效")}},
                        Reply::authError());
        // Watches from before the start, so that no early signal is missed.
        QSignalSpy expired(HttpUtils::authExpiredNotifier(), &AuthExpiredNotifier::authExpired);

        Recorder recorder;
        auto session = start(request(question), recorder);
        QCOMPARE(recorder.outcomes(), 0); // never before the event loop runs
        QVERIFY(waitForOutcome(session.get(), recorder));
        QCOMPARE(recorder.events, events);
        if (failure.isEmpty()) {
            QCOMPARE(recorder.finishes, 1);
            QVERIFY(recorder.failures.isEmpty());
        } else {
            QCOMPARE(recorder.finishes, 0);
            QCOMPARE(recorder.failures.size(), 1);
            QCOMPARE(recorder.failures.first().message, failure);
            QCOMPARE(recorder.failures.first().authExpired, authExpired);
        }
        // Only a refused session ends the login, once.
        QTRY_COMPARE(AuthManager::token().isEmpty(), authExpired);
        QCOMPARE(expired.count(), authExpired ? 1 : 0);
        session->stop(); // after the end: harmless
        QCOMPARE(recorder.outcomes(), 1);
    }

    // Only the end event ends an answer: a body that ends before it, with or
    // without events, was cut (Qt may take a chunked body cut between events,
    // or before the first, for a whole one).
    void bodyEndsByItsEvents_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("failure"); // empty: the session finishes

        // In an event stream a blank line completes an event, hence the double newline.
        const QByteArray ready = "event: get_tid\ndata: {\"tid\":7,\"question_id\":\"q-7\"}\n\n";
        const QString readyEvent = QStringLiteral("conversationReady|7|q-7|||0|0");
        QTest::newRow("empty body") << Reply::stream({}) << QStringList() << HttpUtils::kNetworkErrorMessage;
        // A line that starts with a colon is a comment in the stream format, so this body holds no
        // event.
        QTest::newRow("only comments and blank lines") << Reply::stream({{0, ": keep-alive\n\n"}, {0, "\n"}})
                                                       << QStringList() << HttpUtils::kNetworkErrorMessage;
        // The answer prints -1 and "-" although the event before it named 7 and q-7: ids are not
        // carried over from one event to the next.
        QTest::newRow("events without the end event")
            << Reply::stream({{0, ready}, {0, "event: answer\ndata: {\"answer\":\"一半\"}\n\n"}})
            << QStringList{readyEvent, QStringLiteral("answer|-1|-|一半||0|0")} << HttpUtils::kNetworkErrorMessage;
        // An unknown event type is skipped without an error of its own, but it does not count as
        // the end either.
        QTest::newRow("only a skipped event") << Reply::stream({{0, "event: heartbeat\ndata: {}\n\n"}})
                                              << QStringList() << HttpUtils::kNetworkErrorMessage;
        QTest::newRow("the end event") << Reply::stream({{0, ready}, {0, "event: end\ndata: {}\n\n"}})
                                       << QStringList{readyEvent, QStringLiteral("end|-1|-|||0|0")} << QString();
    }

    void bodyEndsByItsEvents()
    {
        QFETCH(Reply, reply);
        QFETCH(QStringList, events);
        QFETCH(QString, failure);
        m_fake.setReply("POST", kPath, reply);
        Recorder recorder;
        auto session = start(request(QStringLiteral("平安银行的分红怎么样")), recorder);
        QVERIFY(waitForOutcome(session.get(), recorder));
        QCOMPARE(recorder.events, events);
        if (failure.isEmpty()) {
            QCOMPARE(recorder.finishes, 1);
            QVERIFY(recorder.failures.isEmpty());
        } else {
            QCOMPARE(recorder.finishes, 0);
            QCOMPARE(recorder.failures.size(), 1);
            QCOMPARE(recorder.failures.first().message, failure);
        }
    }

    void headHangTimesOutAndCloses()
    {
        useHeadLimit(kHeadLimit);
        // Emitted on the server's side, so it shows that the client really closed the connection
        // and did not just stop listening.
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        Recorder recorder;
        auto session = start(request(QStringLiteral("为什么一直没有回应")), recorder);
        QVERIFY(waitForOutcome(session.get(), recorder));
        QCOMPARE(recorder.failures.size(), 1);
        QCOMPARE(recorder.failures.first().message, QStringLiteral("接口请求超时，请稍后重试"));
        QVERIFY(!recorder.failures.first().authExpired);
        QVERIFY(recorder.events.isEmpty());
        // The server learns of the close through the event loop, some time after the session has
        // failed, so this check has to wait.
        QTRY_COMPARE(aborted.count(), 1);
        // A time-out says nothing about the login, which must stay.
        QVERIFY(!AuthManager::token().isEmpty());
    }

    void stallPastTheHeadLimitIsNoError()
    {
        useHeadLimit(kStallHeadLimit);
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        Recorder recorder;
        auto session = start(request(QStringLiteral("回答会中途停住吗")), recorder);
        // Waits for the two events that come before the stall. On a failure the message shows how
        // far the run got; value(0) gives a default entry while the failure list is empty, so the
        // text can be built either way.
        QTRY_VERIFY2(recorder.events.size() == 2,
                     qPrintable(QStringLiteral("events %1 failures %2 %3 finishes %4 requests %5")
                                    .arg(recorder.events.size())
                                    .arg(recorder.failures.size())
                                    .arg(recorder.failures.value(0).message)
                                    .arg(recorder.finishes)
                                    .arg(m_fake.requestsTo(kPath).size())));
        QCOMPARE(recorder.events.last(), QStringLiteral("answer|9103|q-9103|写了两段之后||0|0"));
        // The limit covers the head only: a silent stream is waited for.
        QSignalSpy failed(session.get(), &ChatAnswerSession::failed);
        // wait() returns false if the signal does not come. With the limit of 1000 ms it watches
        // for 1500 ms, long enough for a limit that was still running to fire.
        QVERIFY(!failed.wait(int(kStallHeadLimit.count()) * 3 / 2));
        QCOMPARE(recorder.outcomes(), 0);

        session->stop();
        QTRY_COMPARE(aborted.count(), 1);
        // Stopping closes the connection but reports neither a failure nor a finish; the 300 ms
        // give a late signal time to appear.
        QVERIFY(!failed.wait(300));
        QCOMPARE(recorder.events.size(), 2);
        QCOMPARE(recorder.outcomes(), 0);
    }

    void stopWhileWaitingForTheHeadIsSilent()
    {
        // Longer than the 200 ms of the time-out test, so that stop() comes before the limit does.
        useHeadLimit(kStallHeadLimit);
        QSignalSpy aborted(&m_fake, &FakePlatform::connectionAborted);
        QSignalSpy received(&m_fake, &FakePlatform::requestReceived);
        Recorder recorder;
        auto session = start(request(QStringLiteral("为什么一直没有回应")), recorder);
        // Once the server has the request, the session is waiting for the head and no longer
        // connecting, which is the state that stop() has to end here.
        QTRY_COMPARE(received.count(), 1);
        session->stop();
        session->stop(); // twice: one close
        QTRY_COMPARE(aborted.count(), 1);
        // Past the head limit: no time-out either.
        QSignalSpy failed(session.get(), &ChatAnswerSession::failed);
        QVERIFY(!failed.wait(int(kStallHeadLimit.count()) * 3 / 2));
        QCOMPARE(recorder.outcomes(), 0);
        QCOMPARE(aborted.count(), 1);
    }

    void stopFromTheListenerDropsTheRest()
    {
        m_fake.setReply("POST", kPath, recordedReply());
        Recorder recorder;
        auto session = start(request(QStringLiteral("平安银行的分红怎么样")), recorder);
        ChatAnswerSession *raw = session.get();
        // Slots run in the order they were connected, so the recorder notes the first event before
        // this one stops the session.
        QObject::connect(raw, &ChatAnswerSession::eventReceived, raw, [raw] { raw->stop(); });
        QTRY_COMPARE(recorder.events.size(), 1);
        QSignalSpy finished(raw, &ChatAnswerSession::finished);
        QVERIFY(!finished.wait(300));
        // One event and no more: what is left of the recording must not reach the listener,
        // whether or not its bytes have been read.
        QCOMPARE(recorder.events, QStringList{recordedAnswer().first().expected});
        QCOMPARE(recorder.outcomes(), 0);
    }

    void deletingTheSessionFromItsSlotIsSafe_data()
    {
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("onFailure");
        // The first row runs on the recorded answer. The other questions choose a scenario, one
        // that plays through to its end event and two that fail.
        QTest::newRow("on the first event") << QStringLiteral("平安银行的分红怎么样") << false;
        QTest::newRow("on the end event") << QStringLiteral("会出现未知事件吗") << false;
        QTest::newRow("on a failure") << QStringLiteral("服务器出错了吗") << true;
        QTest::newRow("on a format failure") << QStringLiteral("数据不是对象吗") << true;
    }

    void deletingTheSessionFromItsSlotIsSafe()
    {
        QFETCH(QString, question);
        QFETCH(bool, onFailure);
        // Used by the first row alone: the scenario's replies to the other questions take
        // precedence over this one, which is tied to no question.
        m_fake.setReply("POST", kPath, recordedReply());
        std::unique_ptr<ChatAnswerSession> session = m_repository->startAnswer(request(question));
        int events = 0;
        bool deleted = false;
        // Destroys the session while it is emitting, so the session must not touch its own members
        // once the signal returns.
        const auto drop = [&] {
            deleted = true;
            session.reset();
        };
        if (onFailure) {
            connect(session.get(), &ChatAnswerSession::failed, this, drop);
        } else {
            connect(session.get(), &ChatAnswerSession::eventReceived, this, [&](const ChatStreamEvent &e) {
                ++events;
                // For the scenario with the unknown event the drop waits for the end event; for
                // the recorded answer it comes with the first event.
                if (e.type == ChatStreamEventType::end || question != QStringLiteral("会出现未知事件吗"))
                    drop();
            });
        }
        QTRY_VERIFY(deleted);
        QVERIFY(!session);
        // The rest of the connection's bytes meet no session.
        QTest::qWait(100);
        // Failure rows count 0 because they connect no event listener. The end-event row counts 3,
        // for ready, answer and end, and the recorded answer counts 1 because the first event
        // dropped the session.
        QCOMPARE(events, onFailure ? 0 : question == QStringLiteral("会出现未知事件吗") ? 3 : 1);
    }

    // Under a Content-Length the short body tells the cut. Chunked, Qt may
    // finish a body cut between two events as a whole one: the missing end
    // event tells it then.
    void cutAtEveryOffset_data()
    {
        QTest::addColumn<bool>("announceLength");
        QTest::newRow("content length") << true;
        QTest::newRow("chunked") << false;
    }

    void cutAtEveryOffset()
    {
        QFETCH(bool, announceLength);
        const QList<RecordedEvent> recorded = recordedAnswer();
        QByteArray joined;
        // Running totals: events of 100 and 50 bytes would give 100 and 150.
        QList<qsizetype> ends; // where each event is complete
        for (const RecordedEvent &e : recorded) {
            joined += e.bytes;
            ends << joined.size();
        }
        // The loop below runs one session per offset, so the length of the recording sets how much
        // is covered and how long the test takes.
        QVERIFY2(joined.size() >= 1024 && joined.size() <= 2048, QByteArray::number(joined.size()).constData());

        // Goes from 0, where the cut comes before the first byte, up to the full length, which
        // makes joined.size() + 1 sessions.
        for (qsizetype cut = 0; cut <= joined.size(); ++cut) {
            Reply reply = recordedReply();
            reply.cutAfter = cut;
            reply.announceLength = announceLength;
            m_fake.setReply("POST", kPath, reply);
            QStringList expected;
            for (qsizetype i = 0; i < recorded.size(); ++i) {
                // A cut right at the end of an event leaves it whole, hence <=. With ends at 100
                // and 150, cuts at 100 and at 120 both expect just the first event. Recorded
                // entries with an empty expected text emit nothing and are left out.
                if (ends[i] <= cut && !recorded[i].expected.isEmpty())
                    expected << recorded[i].expected;
            }

            Recorder recorder;
            auto session = start(request(QStringLiteral("平安银行的分红怎么样")), recorder);
            // The offsets are no data rows and so have no row name; this text tells which one
            // failed.
            const QByteArray where = "cut after " + QByteArray::number(cut) + " bytes";
            QVERIFY2(waitForOutcome(session.get(), recorder), where.constData());
            // QCOMPARE takes no message of its own, so the offset is printed first and the
            // comparison then reports the difference and ends the test.
            if (recorder.events != expected) {
                qWarning("%s", where.constData());
                QCOMPARE(recorder.events, expected);
            }
            if (cut == joined.size()) {
                // The end event came whole: the answer is over, the cut is not seen.
                QCOMPARE(recorder.finishes, 1);
                QVERIFY(recorder.failures.isEmpty());
            } else {
                // Even a cut exactly between two events has to end in one network failure,
                // whichever way the length was announced.
                QVERIFY2(recorder.finishes == 0 && recorder.failures.size() == 1, where.constData());
                QVERIFY2(recorder.failures.first().message == HttpUtils::kNetworkErrorMessage,
                         (where + ": " + recorder.failures.first().message.toUtf8()).constData());
                QVERIFY(!recorder.failures.first().authExpired);
            }
        }
    }

    void anyChunkingGivesTheSameEvents()
    {
        const QList<RecordedEvent> recorded = recordedAnswer();
        QStringList expected;
        qsizetype size = 0;
        for (const RecordedEvent &e : recorded) {
            size += e.bytes.size();
            if (!e.expected.isEmpty())
                expected << e.expected;
        }
        // From 1 to size - 1, the offsets that leave bytes on both sides. Over the run the splits
        // fall inside lines as well as at line ends, so the client has to join pieces before it
        // reads them.
        for (qsizetype at = 1; at < size; ++at) {
            // For at = 100 the stream is split after 100, 101 and 107 bytes, which puts a one-byte
            // and a six-byte piece between the longer ones.
            Reply reply = recordedReply();
            // One cut at every offset, plus a few more around it.
            reply.chunkAt = {at, at + 1, at + 7};
            m_fake.setReply("POST", kPath, reply);
            Recorder recorder;
            auto session = start(request(QStringLiteral("平安银行的分红怎么样")), recorder);
            const QByteArray where = "pieces at " + QByteArray::number(at);
            QVERIFY2(waitForOutcome(session.get(), recorder), where.constData());
            if (recorder.events != expected)
                QCOMPARE(recorder.events, expected);
            // Nothing is missing from the stream here, so unlike the cut test each run must finish
            // without a failure.
            QVERIFY2(recorder.finishes == 1 && recorder.failures.isEmpty(), where.constData());
        }
    }
};

// As the class is defined in this source file, its moc output is included after it.
TVR_TEST_GUILESS_MAIN(TstChatAnswerStream)
#include "tst_chat_answer_stream.moc"
