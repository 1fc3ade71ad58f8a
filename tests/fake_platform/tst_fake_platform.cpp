/*
 * Runs a FakePlatform and a network client in one process and checks what passes between them over
 * real loopback HTTP. A typical test sets a reply, by code or from a scenario file written to a
 * temporary folder, sends a request, lets finish() wait for it, and compares the Result and what
 * the server recorded. Tests of streams and open connections also watch the live reply and the
 * server's signals. Each test row gets a new server and client, so routes, turns and counters do
 * not carry over. The last two tests run the separate program instead.
 */
#include "fake_platform/fake_platform.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace tvr::fake;

namespace {

// What the client saw of one exchange, copied out of the QNetworkReply so that it outlives the
// reply.
struct Result
{
    // Stays 0 when no HTTP status arrived, for example after a time-out on a silent server.
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QByteArray contentType;
    qint64 contentLength = -1; // -1: none announced
    // Counted from the start of finish(), not from send().
    qint64 elapsedMs = 0;
};

// Bytes that are not JSON, or whose top level is not an object, give an empty object. A caller's
// value("state").toInt(-1) is then -1, which matches no expected state.
QJsonObject jsonObject(const QByteArray &body)
{
    return QJsonDocument::fromJson(body).object();
}

// Set by CTest (tests/CMakeLists.txt), so no checkout path is compiled in.
QString demoScenario()
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json");
}

// Empty when the variable is unset; the program tests then fail at their first wait, since there
// is nothing to start.
QString fakePlatformProgram()
{
    return qEnvironmentVariable("TVR_FAKE_PLATFORM_PROGRAM");
}

} // namespace

// Each private slot is a test, and a slot whose name ends in "_data" fills the table that its
// partner reads row by row with QFETCH. init() and cleanup() are names Qt Test knows and runs
// around every row.
class TestFakePlatform : public QObject
{
    Q_OBJECT

private:
    // Replaced before each row, with a new port each time it starts, so a test must ask it for the
    // address and not keep one.
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<QNetworkAccessManager> nam;
    // Lives as long as the test object, so files written by earlier tests are still there. Nothing
    // relies on that: a test writes the files it loads.
    QTemporaryDir dir;

    // Starts a request and returns at once. The caller must either hand the reply to finish(),
    // which disposes of it, or call deleteLater() itself.
    QNetworkReply *send(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                        const QList<QPair<QByteArray, QByteArray>> &headers = {}, int timeoutMs = 0)
    {
        // Resolving against the base address lets a caller pass a path with a query, while an
        // absolute address is taken as it is. demoAddressesStayOnThisServer() relies on the latter
        // for signed addresses.
        QNetworkRequest request(platform->baseUrl().resolved(QUrl(pathAndQuery)));
        // Set before the Content-Type default below, which has to see whether the caller chose a
        // type.
        for (const auto &[name, value] : headers)
            request.setRawHeader(name, value);
        // 0 means no time-out of the client's own; finish() still stops waiting after ten seconds.
        if (timeoutMs > 0)
            request.setTransferTimeout(timeoutMs);
        // The server needs a type to read parameters from a body, and most bodies here are JSON. A
        // form or multipart body must therefore bring its own header.
        if (!body.isEmpty() && !request.hasRawHeader("Content-Type"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        // sendCustomRequest() takes the method as bytes, so one helper serves GET and POST alike.
        return nam->sendCustomRequest(request, method, body);
    }

    // Waits for the reply, copies what the tests compare and schedules the reply's deletion, so
    // the pointer must not be used afterwards. It does not fail a test on a time-out: the fields
    // are then read as they stand and the caller's comparisons decide.
    Result finish(QNetworkReply *reply)
    {
        QElapsedTimer clock;
        clock.start();
        QSignalSpy finished(reply, &QNetworkReply::finished);
        // finished() is emitted once. For a reply that is already done, waiting would last the
        // full ten seconds, so the state is checked first. The wait runs this thread's event loop,
        // the thread the platform object lives in too.
        if (!reply->isFinished())
            finished.wait(10000);
        Result r;
        r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        r.error = reply->error();
        // Reading a closed device gives only a Qt warning and no bytes, and a reply that was
        // aborted, as by a time-out, may be closed.
        if (reply->isOpen())
            r.body = reply->readAll();
        r.contentType = reply->rawHeader("Content-Type");
        // Kept apart from the body's size so that a body shorter than announced can be told from a
        // whole one. A chunked reply has no such header and leaves -1.
        if (reply->hasRawHeader("Content-Length"))
            r.contentLength = reply->rawHeader("Content-Length").toLongLong();
        r.elapsedMs = clock.elapsed();
        // Deferred because signals of the reply may still be on the call stack; it is deleted once
        // control is back in the event loop.
        reply->deleteLater();
        return r;
    }

    // One blocking round trip without a client time-out. Calls made one after another therefore
    // reach the server in that order, which the tests of turns and recorded requests need.
    Result call(const QByteArray &method, const QString &pathAndQuery, const QByteArray &body = {},
                const QList<QPair<QByteArray, QByteArray>> &headers = {})
    {
        return finish(send(method, pathAndQuery, body, headers));
    }

    // Returns the full path, or an empty string when the file cannot be opened. Opening for
    // writing empties an existing file, so a test may write the same name twice.
    QString writeScenario(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The file is flushed and closed when `file` goes out of scope on return, so its content
        // is complete before the caller loads it.
        file.write(content);
        return file.fileName();
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        platform = std::make_unique<FakePlatform>();
        // Port 0, the default, picks a free port, so test programs running side by side do not
        // collide.
        QVERIFY(platform->start());
        QVERIFY(platform->port() != 0);
        QCOMPARE(platform->baseUrl().host(), QStringLiteral("127.0.0.1"));
        nam = std::make_unique<QNetworkAccessManager>();
        // A proxy set up on the machine could otherwise take the loopback requests, and the server
        // would never see them.
        nam->setProxy(QNetworkProxy::NoProxy);
    }

    void cleanup()
    {
        // The client goes first: its unfinished replies are its children and end with it, while
        // the server they talk to still exists.
        nam.reset();
        platform.reset();
    }

    // One row per simple kind of reply. "routed" is false for the row that sets no reply at all
    // and so meets the server's 404.
    void replies_data()
    {
        QTest::addColumn<bool>("routed");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        QTest::addColumn<QByteArray>("body"); // empty: not compared
        QTest::addColumn<int>("state");       // -1: the body is not JSON
        QTest::addColumn<int>("minElapsedMs");

        QTest::newRow("json") << true << Reply::json(R"({"state":1,"data":{"b":2,"a":1}})") << 200
                              << QNetworkReply::NoError << QByteArray(R"({"state":1,"data":{"b":2,"a":1}})") << 1 << 0;
        // The message holds quotes, so the expected bytes show both that they are escaped and that
        // non-ASCII text is sent as plain UTF-8.
        QTest::newRow("failure envelope")
            << true << Reply::envelope(0, QStringLiteral("验证码错误\"x\""), R"({"n":1})") << 200 << QNetworkReply::NoError
            << QByteArray("{\"state\":0,\"msg\":\"验证码错误\\\"x\\\"\",\"data\":{\"n\":1}}") << 0 << 0;
        // The counterpart of "http 403" below: here the refusal is only in the envelope, so HTTP
        // and Qt report success and the client has to look at the state.
        QTest::newRow("auth error envelope") << true << Reply::authError() << 200 << QNetworkReply::NoError
                                             << QByteArray() << 403 << 0;
        QTest::newRow("http 500") << true << Reply::httpStatus(500, "boom") << 500
                                  << QNetworkReply::InternalServerError << QByteArray("boom") << -1 << 0;
        QTest::newRow("http 403") << true << Reply::httpStatus(403) << 403
                                  << QNetworkReply::ContentAccessDenied << QByteArray() << -1 << 0;
        QTest::newRow("malformed") << true << Reply::malformed() << 200 << QNetworkReply::NoError
                                   << QByteArray("<html>oops</html>") << -1 << 0;
        // The default Reply only fills the column; with "routed" false it is not installed.
        QTest::newRow("unknown route") << false << Reply() << 404 << QNetworkReply::ContentNotFoundError
                                       << QByteArray() << -1 << 0;
        Reply delayed = Reply::json(R"({"state":1})");
        // Only a lower bound is checked for the delay, so a slow machine cannot fail the row.
        delayed.delayMs = 250;
        QTest::newRow("initial delay") << true << delayed << 200 << QNetworkReply::NoError
                                       << QByteArray(R"({"state":1})") << 1 << 250;
    }

    void replies()
    {
        QFETCH(bool, routed);
        QFETCH(Reply, reply);
        QFETCH(int, status);
        QFETCH(QNetworkReply::NetworkError, error);
        QFETCH(QByteArray, body);
        QFETCH(int, state);
        QFETCH(int, minElapsedMs);

        if (routed)
            platform->setReply("POST", QStringLiteral("/route"), reply);
        const Result r = call("POST", QStringLiteral("/route"), "{}");
        QCOMPARE(r.status, status);
        QCOMPARE(r.error, error);
        // An empty expectation means "not compared", not "must be empty": the rows for the error
        // envelope and the 404 leave the server's wording open.
        if (!body.isEmpty())
            QCOMPARE(r.body, body);
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parseError);
        // The fallback of -1 matters for the row that expects state 0: with toInt()'s usual
        // fallback of 0, a body without any state would pass.
        if (state >= 0)
            QCOMPARE(doc.object().value("state").toInt(-1), state);
        else if (status == 200)
            QVERIFY(parseError.error != QJsonParseError::NoError);
        // The measured time is the failure message, so a reply that came too early shows by how
        // much.
        QVERIFY2(r.elapsedMs >= minElapsedMs, qPrintable(QString::number(r.elapsedMs)));
    }

    void startFailsOnABusyPort()
    {
        FakePlatform second;
        // Must be registered before start(). Qt Test also fails the test if the message does not
        // come, so this checks that the failure is logged.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("listen failed")));
        QVERIFY(!second.start(platform->port()));
        // A server that is not listening reports port 0, so its base address cannot be mistaken
        // for the one that holds the port.
        QCOMPARE(second.port(), quint16(0));
    }

    // An exact method beats "*" whatever the order of the calls: "*" is set after the first GET
    // reply and still serves only POST. The second GET reply replaces the first.
    void routesByMethodAndLaterReplyWins()
    {
        platform->setReply("GET", QStringLiteral("/m"), Reply::json(R"({"v":"get"})"));
        platform->setReply("*", QStringLiteral("/m"), Reply::json(R"({"v":"any"})"));
        platform->setReply("GET", QStringLiteral("/m"), Reply::json(R"({"v":"get2"})"));
        QCOMPARE(call("GET", QStringLiteral("/m")).body, QByteArray(R"({"v":"get2"})"));
        QCOMPARE(call("POST", QStringLiteral("/m"), "{}").body, QByteArray(R"({"v":"any"})"));
        // The query is not part of the route, so the same reply answers with or without it.
        QCOMPARE(call("GET", QStringLiteral("/m?x=1")).body, QByteArray(R"({"v":"get2"})"));

        // After clearing, the "*" entry is gone as well, otherwise GET would fall back to it
        // instead of meeting 404.
        platform->clearReplies();
        QCOMPARE(call("GET", QStringLiteral("/m")).status, 404);
    }

    // A route with several replies answers them in turn and then repeats the last.
    void repliesInTurn()
    {
        platform->setReplies("POST", QStringLiteral("/t"),
                             {Reply::json(R"({"n":1})"), Reply::json(R"({"n":2})"), Reply::json(R"({"n":3})")});
        QByteArrayList bodies;
        // Five requests for three replies: the fourth and fifth must both repeat the third.
        for (int i = 0; i < 5; ++i)
            bodies << call("POST", QStringLiteral("/t"), "{}").body;
        QCOMPARE(bodies, (QByteArrayList{R"({"n":1})", R"({"n":2})", R"({"n":3})", R"({"n":3})", R"({"n":3})"}));

        // Two entries share a path: the one with "when" has two turns, the plain one has a single
        // reply for everything else.
        const QByteArray scenario = R"({"routes": [{"path": "/u", "when": {"id": "a"}, "replies": [)"
                                    R"({"body": {"state": 0}}, {"body": {"state": 1}}]},)"
                                    R"({"path": "/u", "reply": {"body": {"state": 9}}}]})";
        QVERIFY(platform->loadScenario(writeScenario("turns.json", scenario)));
        QCOMPARE(call("POST", QStringLiteral("/u"), R"({"id":"a"})").body, QByteArray(R"({"state":0})"));
        // Another parameter takes the plain route and does not use up a turn.
        QCOMPARE(call("POST", QStringLiteral("/u"), R"({"id":"b"})").body, QByteArray(R"({"state":9})"));
        // The second turn comes only now, although this is the third request to the path: turns
        // are counted by entry. The call after it repeats the last turn.
        QCOMPARE(call("POST", QStringLiteral("/u"), R"({"id":"a"})").body, QByteArray(R"({"state":1})"));
        QCOMPARE(call("POST", QStringLiteral("/u"), R"({"id":"a"})").body, QByteArray(R"({"state":1})"));
    }

    // "{{count}}" is the route's own request count, also past the last of its replies.
    void countNamesEachRequest()
    {
        const QByteArray scenario = R"({"routes": [{"path": "/create", "when": {"kind": "a"}, "replies": [)"
                                    R"({"body": {"id": "a-{{count}}", "first": true}}, {"text": "a-{{count}}"}]},)"
                                    R"({"path": "/create", "reply": {"body": {"id": "b-{{count}}"}}}]})";
        QVERIFY(platform->loadScenario(writeScenario("count.json", scenario)));
        QByteArrayList bodies;
        // The order a, b, a, a, b gives the first entry three requests and the second two. The "a"
        // entry has only two replies, so its third request repeats the text reply, yet the count
        // goes on to "a-3".
        for (const char *kind : {"a", "b", "a", "a", "b"})
            bodies << call("POST", QStringLiteral("/create"), QByteArray(R"({"kind":")") + kind + "\"}").body;
        QCOMPARE(bodies, (QByteArrayList{R"({"id":"a-1","first":true})", R"({"id":"b-1"})", "a-2", "a-3",
                                         R"({"id":"b-2"})"}));
    }

    // Proves that events are sent one at a time and not gathered into one body. Both ends run
    // against the same clock: the server's signal notes when an event was written, readyRead when
    // it arrived.
    void streamArrivesEventByEvent()
    {
        // The 200 ms gaps leave the client time to receive an event before the next one is
        // written, which the writtenSoFar check below depends on.
        const QList<StreamEvent> events{
            {0, "event: answer\ndata: {\"text\":\"第一\"}\n\n"},
            {200, "event: answer\ndata: {\"text\":\"第二\"}\n\n"},
            {200, "data: [DONE]\n\n"},
        };
        platform->setReply("POST", QStringLiteral("/stream"), Reply::stream(events));

        QElapsedTimer clock;
        clock.start();
        QList<qint64> writtenAt;
        connect(platform.get(), &FakePlatform::streamEventWritten, this, [&](const QString &path, int index) {
            QCOMPARE(path, QStringLiteral("/stream"));
            // Compared before appending, so the index must equal the number of events written so
            // far: 0, then 1, then 2.
            QCOMPARE(index, writtenAt.size());
            writtenAt.append(clock.elapsed());
        });

        // writtenSoFar is how many events the server had written at the moment this one was
        // complete on the client's side.
        struct Arrival
        {
            QByteArray event;
            qint64 at;
            qsizetype writtenSoFar;
        };
        QList<Arrival> arrivals;
        QByteArray buffer;
        QNetworkReply *reply = send("POST", QStringLiteral("/stream"), "{}");
        connect(reply, &QNetworkReply::readyRead, this, [&] {
            // readyRead follows network reads, not events: one signal may bring part of an event
            // or several. The bytes are gathered and cut at each blank line, and an incomplete
            // rest waits for the next signal.
            buffer += reply->readAll();
            for (qsizetype end; (end = buffer.indexOf("\n\n")) >= 0;) {
                // "end + 2" keeps the blank line with its event, so the arrival can be compared
                // with the bytes as configured.
                arrivals.append({buffer.left(end + 2), clock.elapsed(), writtenAt.size()});
                buffer.remove(0, end + 2);
            }
        });
        // The handler above has already drained the reply, so the body in this Result is not used;
        // only the error and the type are.
        const Result r = finish(reply);

        QCOMPARE(r.error, QNetworkReply::NoError);
        QVERIFY(r.contentType.startsWith("text/event-stream"));
        // A rest here would be bytes after the last blank line, that is, an event that never
        // ended.
        QVERIFY(buffer.isEmpty());
        QCOMPARE(arrivals.size(), events.size());
        QCOMPARE(writtenAt.size(), events.size());
        for (qsizetype i = 0; i < events.size(); ++i) {
            QCOMPARE(arrivals[i].event, events[i].bytes);
            // Each event reaches the client before the server writes the next one.
            QCOMPARE(arrivals[i].writtenSoFar, i + 1);
            if (i > 0) {
                QVERIFY(writtenAt[i] - writtenAt[i - 1] >= events[i].delayMs);
                // Measured from the server's previous write, not from the previous arrival: an
                // arrival noticed late would shorten the gap and fail a correct run.
                QVERIFY(arrivals[i].at - writtenAt[i - 1] >= events[i].delayMs);
            }
        }
    }

    // Rows of the same two events with different cuts and pieces. "body" is what must arrive;
    // "cut" tells whether the server breaks off; "announced" tells how the reply is framed.
    void streamFaultsShapeTheBody_data()
    {
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<bool>("announced"); // a Content-Length, else chunked

        const QList<StreamEvent> events{
            {0, "event: answer\ndata: {\"text\":\"第一\"}\n\n"},
            {10, "event: answer\ndata: {\"text\":\"第二\"}\n\n"},
        };
        // Each event has 39 bytes: 14 for the event line, 6 for "data: ", 9 up to and including
        // the text's opening quote, 6 for two three-byte characters, and 4 for the quote, the
        // brace and the blank line. All offsets in the rows count in the joined 78 bytes.
        const QByteArray joined = events[0].bytes + events[1].bytes;
        // Builds a stream that announces its length when it is cut; -1 as the cut and an empty
        // list switch the two faults off.
        const auto with = [&](qint64 cutAfter, QList<qint64> chunkAt) {
            Reply reply = Reply::stream(events);
            reply.cutAfter = cutAfter;
            reply.chunkAt = std::move(chunkAt);
            return reply;
        };
        QTest::newRow("cut before any byte") << with(0, {}) << QByteArray() << true << true;
        // 20 is just after "data: ", so the event line arrives whole and the data line without its
        // value.
        QTest::newRow("cut inside the first event") << with(20, {}) << joined.left(20) << true << true;
        QTest::newRow("cut inside a character") << with(29, {}) << joined.left(29) << true << true;
        QTest::newRow("cut between events") << with(events[0].bytes.size(), {}) << events[0].bytes << true << true;
        // A cut at 78 loses no byte, but it still counts as one: the announced length stays larger
        // than what arrives.
        QTest::newRow("cut after the last event") << with(joined.size(), {}) << joined << true << true;
        // A cut at 128 is never reached by the 78 bytes there are. The reply still ends as a cut
        // one, with a length that is not fulfilled.
        QTest::newRow("cut past the end") << with(joined.size() + 50, {}) << joined << true << true;
        // Pieces change only how the bytes are written, never which bytes: the body must arrive
        // whole and the client must see no error. Offset 77 leaves the final newline to be written
        // alone.
        QTest::newRow("pieces inside events and characters")
            << with(-1, {1, 5, 28, 29, events[0].bytes.size() + 3, joined.size() - 1}) << joined << false << false;
        // Only 40 and 12 lie inside the 78 bytes; 0, 78 and 85 are at or beyond an end. The list
        // is not sorted either, and the body must still come complete and in order.
        QTest::newRow("offsets out of order and out of range")
            << with(-1, {40, 0, 12, joined.size(), joined.size() + 7}) << joined << false << false;
        // 33 lies inside the second character: 29 bytes, 3 for the first character and 1 more, so
        // the body ends in incomplete UTF-8. The piece offset 40 is beyond the cut and has nothing
        // left to split.
        QTest::newRow("pieces, then a cut") << with(33, {3, 10, 40}) << joined.left(33) << true << true;
        // The same faults without an announced length. The client then has no number to compare
        // with, so the rows expect no Content-Length but the same bytes.
        const auto chunked = [&](qint64 cutAfter, QList<qint64> chunkAt) {
            Reply reply = with(cutAfter, std::move(chunkAt));
            reply.announceLength = false;
            return reply;
        };
        QTest::newRow("chunked, cut before any byte") << chunked(0, {}) << QByteArray() << true << false;
        QTest::newRow("chunked, cut inside a chunk") << chunked(29, {}) << joined.left(29) << true << false;
        QTest::newRow("chunked, cut between events")
            << chunked(events[0].bytes.size(), {}) << events[0].bytes << true << false;
        QTest::newRow("chunked, cut after the last event") << chunked(joined.size(), {}) << joined << true << false;
        QTest::newRow("chunked, pieces, then a cut") << chunked(33, {3, 10, 40}) << joined.left(33) << true << false;
    }

    void streamFaultsShapeTheBody()
    {
        QFETCH(Reply, reply);
        QFETCH(QByteArray, body);
        QFETCH(bool, cut);
        QFETCH(bool, announced);
        platform->setReply("POST", QStringLiteral("/stream"), reply);
        // Uses the body that finish() collects, since only the sum of the bytes matters here and
        // not when each piece arrived.
        const Result r = finish(send("POST", QStringLiteral("/stream"), "{}"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, body);
        if (announced) {
            // Announced longer than ever sent, so a client can tell the cut from the
            // end even when its HTTP layer reports none (Qt's may not, racing the close).
            QVERIFY2(r.contentLength > r.body.size(), QByteArray::number(r.contentLength).constData());
        } else {
            QCOMPARE(r.contentLength, -1); // chunked
        }
        // A cut may or may not surface as an error in Qt, so both outcomes pass; without a cut
        // only success does.
        if (cut)
            QVERIFY(r.error == QNetworkReply::NoError || r.error == QNetworkReply::RemoteHostClosedError);
        else
            QCOMPARE(r.error, QNetworkReply::NoError);
        // The server closed the connection itself. Only closes by the client count as aborted,
        // also when the reply is incomplete.
        QCOMPARE(platform->abortedConnections(), 0);
    }

    void streamStallKeepsTheConnectionOpen()
    {
        Reply reply = Reply::stream({{0, "event: a\ndata: 1\n\n"}, {0, "event: b\ndata: 2\n\n"},
                                     {0, "event: c\ndata: 3\n\n"}});
        // Two of the three events are written, and then the reply neither continues nor ends.
        reply.stallAfter = 2;
        platform->setReply("POST", QStringLiteral("/stall"), reply);
        QSignalSpy written(platform.get(), &FakePlatform::streamEventWritten);
        QSignalSpy aborted(platform.get(), &FakePlatform::connectionAborted);

        QNetworkReply *pending = send("POST", QStringLiteral("/stall"), "{}");
        QByteArray arrived;
        // Collected by hand, because finish() would wait ten seconds for an end that does not
        // come.
        connect(pending, &QNetworkReply::readyRead, this, [&] { arrived += pending->readAll(); });
        QTRY_COMPARE(arrived, QByteArray("event: a\ndata: 1\n\nevent: b\ndata: 2\n\n"));
        QCOMPARE(written.size(), 2);
        // Silent and open: neither the third event nor the end comes.
        QSignalSpy finished(pending, &QNetworkReply::finished);
        // wait() returns false when the signal did not come in time, which is the expected result:
        // 300 ms of silence.
        QVERIFY(!finished.wait(300));
        QCOMPARE(written.size(), 2);

        // The client giving up is an abort the server counts.
        pending->abort();
        // The server learns of the close only when its socket reports it, so the count is polled
        // and not read at once.
        QTRY_COMPARE(aborted.size(), 1);
        pending->deleteLater();
    }

    void streamFaultKeysFromAScenario()
    {
        // Ten bytes, two of which are not valid UTF-8. JSON text cannot carry such bytes, which is
        // why the scenario passes them as Base64.
        const QByteArray first = "data: \xff\xfe\n\n";
        const QByteArray second = "event: answer\ndata: {\"a\":\"你好\"}\n\n";
        // CUT and BASE64 are filled in below. The replacement is case-sensitive, so the keys
        // "cutAfter" and "rawBase64" stay untouched.
        QByteArray scenario =
            R"({"routes": [{"path": "/s", "reply": {"kind": "stream", "cutAfter": CUT, "chunkAt": [3, 12],)"
            R"( "events": [{"rawBase64": "BASE64"}, {"event": "answer", "data": {"a": "你好"}}]}}]})";
        // The cut is at 10 + 20 = 30: the whole first event, then the second up to and including
        // "data: ". The piece offsets 3 and 12 fall into the first and the second event.
        scenario.replace("CUT", QByteArray::number(first.size() + 20)).replace("BASE64", first.toBase64());
        QVERIFY(platform->loadScenario(writeScenario("stream.json", scenario)));
        const Result r = finish(send("POST", QStringLiteral("/s"), "{}"));
        QCOMPARE(r.body, (first + second).left(first.size() + 20));
        QVERIFY(r.contentLength > r.body.size());

        // The second pass serves the same cut without a length. Loading the file again replaces
        // the route, so the later request sees the new framing.
        scenario.replace(R"("cutAfter":)", R"("announceLength": false, "cutAfter":)");
        QVERIFY(platform->loadScenario(writeScenario("stream.json", scenario)));
        const Result chunked = finish(send("POST", QStringLiteral("/s"), "{}"));
        QCOMPARE(chunked.body, (first + second).left(first.size() + 20));
        QCOMPARE(chunked.contentLength, -1);
    }

    // A client time-out must reach the server as exactly one aborted connection.
    void hangIsAbortedByTheClient()
    {
        platform->setReply("POST", QStringLiteral("/hang"), Reply::hang());
        QSignalSpy aborted(platform.get(), &FakePlatform::connectionAborted);

        // A completed exchange first: its connection must not count as aborted.
        platform->setReply("POST", QStringLiteral("/ok"), Reply::json("{}"));
        QCOMPARE(call("POST", QStringLiteral("/ok"), "{}").error, QNetworkReply::NoError);

        // 200 ms is the client's transfer time-out; the server itself would keep the connection
        // open.
        const Result r = finish(send("POST", QStringLiteral("/hang"), "{}", {}, 200));
        QCOMPARE(r.error, QNetworkReply::OperationCanceledError); // the client's time-out
        QTRY_COMPARE(aborted.size(), 1);
        QCOMPARE(platform->abortedConnections(), 1);
        // One recorded request also shows that the client did not send the POST again after giving
        // up.
        QCOMPARE(platform->requestsTo(QStringLiteral("/hang")).size(), 1);
    }

    // What a tool that waits for the data learns: a reply is awaited while it
    // is delayed, then written bit by bit or held open, and leaves the list once
    // complete or once the client gives up.
    void requestsInFlightFollowTheReply_data()
    {
        QTest::addColumn<Reply>("reply");
        // -1 is free as a marker because the enum's values start at 0.
        QTest::addColumn<int>("after");        // the state once the delay is over; -1: the reply completes
        QTest::addColumn<bool>("clientAborts"); // then the client closes the connection

        Reply delayed = Reply::json(R"({"state":1})");
        delayed.delayMs = 300;
        Reply hang = Reply::hang();
        hang.delayMs = 300;
        Reply stalled = Reply::stream({{0, "event: a\ndata: 1\n\n"}, {0, "event: b\ndata: 2\n\n"}});
        stalled.delayMs = 300;
        // One of two events is written, so the stream goes through its delay and then ends up held
        // open.
        stalled.stallAfter = 1;
        // Four chunks of 64 KiB with 400 ms before each keep the reply in Writing for over a
        // second, long enough for the polling below to see it.
        Reply trickle = Reply::generated(4 * 64 * 1024, true, 400);
        trickle.delayMs = 300;
        QTest::newRow("delayed json") << delayed << -1 << false;
        QTest::newRow("hang") << hang << int(RequestInFlight::State::Held) << true;
        QTest::newRow("stalled stream") << stalled << int(RequestInFlight::State::Held) << true;
        QTest::newRow("trickled download") << trickle << int(RequestInFlight::State::Writing) << true;
    }
    void requestsInFlightFollowTheReply()
    {
        QFETCH(Reply, reply);
        QFETCH(int, after);
        QFETCH(bool, clientAborts);
        platform->setReply("POST", QStringLiteral("/slow"), reply);
        platform->setReply("POST", QStringLiteral("/ok"), Reply::json("{}"));
        QVERIFY(platform->requestsInFlight().isEmpty());

        // Read as the request arrives, so a slow machine cannot skip the delay.
        QList<RequestInFlight> onArrival;
        // Filtered by path because the quick exchange below emits the same signal and would
        // overwrite the list.
        connect(platform.get(), &FakePlatform::requestReceived, this, [&](const QString &path) {
            if (path == QLatin1String("/slow"))
                onArrival = platform->requestsInFlight();
        });
        QNetworkReply *pending = send("POST", QStringLiteral("/slow"), "{}");
        // One entry is certain here: /slow is the only request sent so far.
        QTRY_COMPARE(onArrival.size(), 1);
        QCOMPARE(onArrival.first().method, QByteArray("POST"));
        QCOMPARE(onArrival.first().path, QStringLiteral("/slow"));
        QCOMPARE(onArrival.first().state, RequestInFlight::State::Waiting);
        // A quick exchange meanwhile comes and goes.
        QCOMPARE(call("POST", QStringLiteral("/ok"), "{}").error, QNetworkReply::NoError);
        // Only the absence of /ok is checked. Whether /slow is still listed depends on how long
        // the quick exchange took.
        const QList<RequestInFlight> meanwhile = platform->requestsInFlight();
        QVERIFY(std::none_of(meanwhile.cbegin(), meanwhile.cend(),
                             [](const RequestInFlight &r) { return r.path == QLatin1String("/ok"); }));

        // The reply that completes ends here: once the client has it all, the list must be empty
        // without further polling.
        if (after < 0) {
            QCOMPARE(finish(pending).error, QNetworkReply::NoError);
            QVERIFY(platform->requestsInFlight().isEmpty());
            return;
        }
        // value(0) on an empty list gives a default entry in state Waiting, which no row expects
        // at this point, so an empty list keeps the poll going instead of passing.
        QTRY_COMPARE(int(platform->requestsInFlight().value(0).state), after);
        // Guards against a reply that was merely quick: the client must still be waiting while the
        // server reports the state.
        QVERIFY(!pending->isFinished());
        if (clientAborts) {
            pending->abort();
            // An aborted reply is never written in full, so the close alone has to take it off the
            // list.
            QTRY_VERIFY(platform->requestsInFlight().isEmpty());
        }
        pending->deleteLater();
    }

    void cutMidBodyIsAnErrorForTheClient()
    {
        platform->setReply("POST", QStringLiteral("/cut"), Reply::cutMidBody(R"({"state":1,"data":[)"));
        const Result r = finish(send("POST", QStringLiteral("/cut"), "{}"));
        // The body ends before its announced length, and Qt reports that as a closed connection
        // instead of a short success.
        QCOMPARE(r.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(platform->requestsTo(QStringLiteral("/cut")).size(), 1);
        QCOMPARE(platform->abortedConnections(), 0); // the server closed it, not the client
    }

    // Checks that requests are kept as sent, in order, whether or not a reply was set for them.
    void recordsRequests()
    {
        QSignalSpy received(platform.get(), &FakePlatform::requestReceived);
        platform->setReply("*", QStringLiteral("/rec"), Reply::json("{}"));

        // Covers the cases that need decoding: an escaped space, UTF-8 in a value, and an escaped
        // "&" and "=", which must not split the query. The last only works if the query is split
        // before it is decoded.
        call("GET", QStringLiteral("/rec?page=1&q=a%20b&name=%E4%B8%AD%E6%96%87&sym=%26%3D"), {},
             {{"X-Trace-Id", "Abc-1"}, {"User-Agent", "tester/1.0"}});
        const QByteArray body = R"({"phone":"13800138000","list":[1,2],"名":"值"})";
        call("POST", QStringLiteral("/rec"), body);
        // No reply is set for this path, so it answers 404, but it must be recorded and signalled
        // like the others.
        call("GET", QStringLiteral("/elsewhere"));

        QCOMPARE(received.size(), 3);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("/rec"));
        QCOMPARE(received.at(2).at(0).toString(), QStringLiteral("/elsewhere"));

        const QList<RecordedRequest> all = platform->requests();
        QCOMPARE(all.size(), 3);
        const RecordedRequest &get = all.at(0);
        QCOMPARE(get.method, QByteArray("GET"));
        QCOMPARE(get.path, QStringLiteral("/rec"));
        const QMap<QString, QString> query{{"page", "1"}, {"q", "a b"}, {"name", QStringLiteral("中文")}, {"sym", "&="}};
        QCOMPARE(get.query, query);
        // Header names are looked up in lower case, while the value keeps its capital letter.
        QCOMPARE(get.headers.value("x-trace-id"), QByteArray("Abc-1"));
        QCOMPARE(get.headers.value("user-agent"), QByteArray("tester/1.0"));
        QVERIFY(!get.headers.contains("X-Trace-Id"));
        QVERIFY(get.body.isEmpty());

        const RecordedRequest &post = all.at(1);
        QCOMPARE(post.method, QByteArray("POST"));
        QVERIFY(post.query.isEmpty());
        QCOMPARE(post.body, body);
        // This type was not passed by the test; send() added it because the body is not empty.
        QCOMPARE(post.headers.value("content-type"), QByteArray("application/json"));

        QCOMPARE(platform->requestsTo(QStringLiteral("/rec")).size(), 2);
        QCOMPARE(platform->requestsTo(QStringLiteral("/elsewhere")).size(), 1);
        QVERIFY(platform->requestsTo(QStringLiteral("/none")).isEmpty());
        // Clears only the record of requests; the replies stay set.
        platform->clearRequests();
        QVERIFY(platform->requests().isEmpty());
    }

    // A multipart body is read into its text fields (in order) and file parts,
    // and its text fields choose replies like any other parameters.
    void recordsMultipartBodies()
    {
        platform->setReply("POST", QStringLiteral("/up"), {{"kind", QStringLiteral("文件")}}, Reply::json(R"({"r":"file"})"));
        platform->setReply("POST", QStringLiteral("/up"), Reply::json(R"({"r":"default"})"));

        // Bytes that look like a delimiter's start, CR LF pairs and NULs must arrive intact.
        static const char raw[] = "\x00\x01\r\n--not-the-boundary\r\n\xff\xfe";
        // The array starts with a NUL, so its length has to come from sizeof, less the terminator;
        // read as a C string it would be empty.
        QByteArray fileBytes(raw, sizeof(raw) - 1);
        // Brings the part to 70,026 bytes, so it is unlikely to arrive in a single read and the
        // parser has to work across reads.
        fileBytes += QByteArray(70'000, 'z');
        // Sends the text fields in the given order and then one file part. It goes through
        // QHttpMultiPart and not send(), so the boundary and the content type are Qt's own.
        const auto post = [this](QList<QPair<QByteArray, QByteArray>> fields, const QByteArray &fileBytes) {
            auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            for (const auto &[name, value] : fields) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition", "form-data; name=\"" + name + '"');
                part.setBody(value);
                multiPart->append(part);
            }
            QHttpPart file;
            file.setRawHeader("Content-Disposition", QStringLiteral("form-data; name=\"file\"; filename=\"报告 1.pdf\"").toUtf8());
            file.setRawHeader("Content-Type", "application/octet-stream");
            file.setBody(fileBytes);
            multiPart->append(file);
            QNetworkReply *reply = nam->post(QNetworkRequest(platform->baseUrl().resolved(QUrl("/up"))), multiPart);
            // The parts must exist until the upload is over. Owned by the reply, they are deleted
            // together with it after finish().
            multiPart->setParent(reply);
            return finish(reply);
        };

        // "kind" is sent twice. The rule for the first value must still match although a second
        // value follows it.
        QCOMPARE(post({{"kind", QStringLiteral("文件").toUtf8()}, {"empty", ""}, {"kind", "second"}}, fileBytes).body,
                 QByteArray(R"({"r":"file"})"));
        QCOMPARE(post({{"kind", "other"}}, "x").body, QByteArray(R"({"r":"default"})"));

        const QList<RecordedRequest> all = platform->requestsTo(QStringLiteral("/up"));
        QCOMPARE(all.size(), 2);
        const RecordedRequest &first = all.at(0);
        QVERIFY(first.isMultipart);
        // A list and not a map: repeated names, empty values and the order all have to survive.
        const QList<QPair<QString, QString>> fields{
            {"kind", QStringLiteral("文件")}, {"empty", ""}, {"kind", "second"}};
        QCOMPARE(first.formFields, fields);
        QCOMPARE(first.formField("kind"), QStringLiteral("文件"));
        QCOMPARE(first.formField("missing"), QString());
        QCOMPARE(first.fileParts.size(), 1);
        const RecordedFilePart &file = first.fileParts.first();
        QCOMPARE(file.fieldName, QStringLiteral("file"));
        QCOMPARE(file.fileName, QStringLiteral("报告 1.pdf"));
        QCOMPARE(file.contentType, QByteArray("application/octet-stream"));
        QCOMPARE(file.size, qint64(fileBytes.size()));
        // Equal bytes show that neither the delimiter-like text nor the line ends inside the part
        // ended it early.
        QCOMPARE(file.bytes, fileBytes);
        // All parts are small enough to keep here, so the raw body is kept beside them; the next
        // test has the opposite case.
        QVERIFY(!first.body.isEmpty());
    }

    void multipartEdgeCases()
    {
        platform->setReply("POST", QStringLiteral("/up"), Reply::json("{}"));

        // A file part above the kept size leaves only its size, and no raw body.
        auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart big;
        big.setRawHeader("Content-Disposition", "form-data; name=\"file\"; filename=\"big.bin\"");
        // One byte over the limit, 4,194,305, because a part of exactly kMaxKeptBytes is still
        // kept.
        const qint64 bigSize = RecordedFilePart::kMaxKeptBytes + 1;
        big.setBody(QByteArray(bigSize, 'b'));
        multiPart->append(big);
        QNetworkReply *reply = nam->post(QNetworkRequest(platform->baseUrl().resolved(QUrl("/up"))), multiPart);
        multiPart->setParent(reply);
        QCOMPARE(finish(reply).status, 200);

        // Announced as multipart but not well-formed: kept raw only.
        const QByteArray broken = "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno end";
        // The explicit header keeps send() from adding the JSON type. The body lacks the closing
        // "--b--", so it is not a complete multipart body.
        call("POST", QStringLiteral("/up"), broken, {{"Content-Type", "multipart/form-data; boundary=b"}});

        const QList<RecordedRequest> all = platform->requestsTo(QStringLiteral("/up"));
        QCOMPARE(all.size(), 2);
        QVERIFY(all.at(0).isMultipart);
        QCOMPARE(all.at(0).fileParts.size(), 1);
        // The size must be exact even though the bytes were dropped: it is all a test can check of
        // a large upload.
        QCOMPARE(all.at(0).fileParts.first().size, bigSize);
        QVERIFY(!all.at(0).fileParts.first().bytesKept());
        QVERIFY(all.at(0).fileParts.first().bytes.isEmpty());
        QVERIFY(all.at(0).fileParts.first().contentType.isEmpty());
        QVERIFY(all.at(0).body.isEmpty());
        QVERIFY(!all.at(1).isMultipart);
        QVERIFY(all.at(1).formFields.isEmpty());
        // A body that cannot be split is kept whole, so a test can still look at what the client
        // sent.
        QCOMPARE(all.at(1).body, broken);
    }

    // Loads one scenario with a route for each feature of the format and checks what a client gets
    // from each.
    void scenarioFileIsServed()
    {
        // "\/" spells "/" in JSON; moc would read a bare "//" in this raw string as a comment.
        const QString file = writeScenario("served.json", R"({
          "comment": "test",
          "routes": [
            {"method": "GET", "path": "/plain",
             "reply": {"status": 201, "headers": {"X-Kind": "plain"}, "body": {"b": 1.0, "a": "中"}}},
            {"method": "POST", "path": "/sse",
             "reply": {"kind": "stream", "delayMs": 10, "events": [
               {"event": "answer", "data": {"t": "x"}},
               {"delayMs": 30, "data": "[DONE]"},
               {"raw": ": ping\n\n"}]}},
            {"method": "POST", "path": "/sse-self",
             "reply": {"kind": "stream", "events": [{"event": "answer", "data": {"url": "{{origin}}/files/b.pdf"}}]}},
            {"path": "/broken", "reply": {"kind": "malformed", "text": "not json"}},
            {"path": "/cut", "reply": {"kind": "cutMidBody"}},
            {"path": "/hang", "reply": {"kind": "hang"}},
            {"path": "/num", "when": {"page": 2}, "reply": {"body": {"page": "two"}}},
            {"path": "/num", "reply": {"body": {"page": "other"}}},
            {"path": "/moved", "reply": {"kind": "redirect", "status": 307, "location": "/plain"}},
            {"path": "/found", "reply": {"kind": "redirect", "location": "http:\/\/127.0.0.1:1/x"}},
            {"path": "/self", "reply": {"body": {"url": "{{origin}}/files/a.pdf"}}},
            {"path": "/dated", "reply": {"text": "{{today}} 09:05|{{year}}-03-03"}},
            {"path": "/big", "reply": {"kind": "generated", "size": 70000, "announceLength": false}},
            {"path": "/short", "reply": {"kind": "generated", "size": 70000, "cutAfter": 100}},
            {"path": "/note.pdf", "reply": {"kind": "pdf", "headers": {"X-Kind": "pdf"},
             "pages": ["调研纪要", "问答摘要"]}}
          ]})");
        QVERIFY(platform->loadScenario(file));

        const Result plain = call("GET", QStringLiteral("/plain"));
        QCOMPARE(plain.status, 201);
        QCOMPARE(plain.body, QByteArray(R"({"b":1.0,"a":"中"})")); // key order and number spelling kept
        // The route names GET, and a route with a method does not answer another.
        QCOMPARE(call("POST", QStringLiteral("/plain"), "{}").status, 404);

        const Result sse = call("POST", QStringLiteral("/sse"), "{}");
        QCOMPARE(sse.error, QNetworkReply::NoError);
        // JSON data is written compactly, a string such as [DONE] without quotes, and "raw" as it
        // stands; a blank line closes the first two events.
        QCOMPARE(sse.body, QByteArray("event: answer\ndata: {\"t\":\"x\"}\n\ndata: [DONE]\n\n: ping\n\n"));

        const Result broken = call("GET", QStringLiteral("/broken"));
        QCOMPARE(broken.status, 200);
        QCOMPARE(broken.body, QByteArray("not json"));

        QCOMPARE(call("GET", QStringLiteral("/cut")).error, QNetworkReply::RemoteHostClosedError);
        // 100 ms is the client's own time-out, without which finish() would wait its full ten
        // seconds.
        QVERIFY(finish(send("GET", QStringLiteral("/hang"), {}, {}, 100)).error != QNetworkReply::NoError);
        // One and not two: the /cut reply before it was closed by the server and does not count.
        QTRY_COMPARE(platform->abortedConnections(), 1);

        // The rule holds the number 2. It must match both the number in a JSON body and the text
        // "2" of a query, and 3 must fall through to the plain route.
        QCOMPARE(call("POST", QStringLiteral("/num"), R"({"page":2})").body, QByteArray(R"({"page":"two"})"));
        QCOMPARE(call("GET", QStringLiteral("/num?page=2")).body, QByteArray(R"({"page":"two"})"));
        QCOMPARE(call("POST", QStringLiteral("/num"), R"({"page":3})").body, QByteArray(R"({"page":"other"})"));

        // Redirects as sent, not followed, so the status and header can be seen.
        const auto unfollowed = [this](const QString &path) {
            QNetworkRequest request(platform->baseUrl().resolved(QUrl(path)));
            // call() follows redirects, so the status and the Location header of the first answer
            // can only be seen with the manual policy.
            request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
            QNetworkReply *reply = nam->get(request);
            QSignalSpy done(reply, &QNetworkReply::finished);
            if (!reply->isFinished())
                done.wait(10000);
            // Copied into a pair before the reply is scheduled for deletion.
            const auto seen = qMakePair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                                        reply->rawHeader("Location"));
            reply->deleteLater();
            return seen;
        };
        QCOMPARE(unfollowed(QStringLiteral("/moved")), qMakePair(307, QByteArray("/plain")));
        // The scenario gives no status for this one, so 302 is the default. The target is only
        // compared, never contacted.
        QCOMPARE(unfollowed(QStringLiteral("/found")), qMakePair(302, QByteArray("http://127.0.0.1:1/x")));
        // Followed on the same server, it reaches the target.
        QCOMPARE(call("GET", QStringLiteral("/moved")).status, 201);

        // Bodies may name this server; generated bodies arrive whole or cut.
        QCOMPARE(call("GET", QStringLiteral("/self")).body,
                 "{\"url\":\"" + platform->baseUrl().toString().toUtf8() + "/files/a.pdf\"}");
        QCOMPARE(call("POST", QStringLiteral("/sse-self"), "{}").body,
                 "event: answer\ndata: {\"url\":\"" + platform->baseUrl().toString().toUtf8() + "/files/b.pdf\"}\n\n");
        // Dates are those of the reply (read around it, in case midnight passes).
        const QDate before = QDate::currentDate();
        const QByteArray dated = call("GET", QStringLiteral("/dated")).body;
        const QDate after = QDate::currentDate();
        QVERIFY2(dated == before.toString(Qt::ISODate).toUtf8() + " 09:05|" + QByteArray::number(before.year()) + "-03-03"
                     || dated == after.toString(Qt::ISODate).toUtf8() + " 09:05|" + QByteArray::number(after.year()) + "-03-03",
                 dated.constData());
        const Result big = call("GET", QStringLiteral("/big"));
        QCOMPARE(big.body.size(), 70000);
        // 70,000 bytes are more than one 64 KiB chunk, so the last byte lies in the second. It
        // matches only if the pattern goes on by offset and does not start again with each chunk.
        QCOMPARE(big.body.at(69999), Reply::generatedByteAt(69999));
        // Its length is announced as 70,000, so Qt notices that the connection closed after 100
        // bytes.
        QCOMPARE(call("GET", QStringLiteral("/short")).error, QNetworkReply::RemoteHostClosedError);

        // A real PDF, one page per entry.
        const Result pdf = call("GET", QStringLiteral("/note.pdf"));
        QCOMPARE(pdf.status, 200);
        QCOMPARE(pdf.contentType, QByteArray("application/pdf"));
        QVERIFY(pdf.body.startsWith("%PDF-"));
        // The page tree of a PDF states its number of pages as /Count; the scenario lists two.
        QVERIFY(pdf.body.contains("/Count 2"));
    }

    // Each row breaks one rule of the scenario format, and the loader must refuse the whole file
    // instead of skipping what it does not understand.
    void badScenarioIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray valid = R"({"path": "/added", "reply": {"body": {}}})";
        // Puts a good route before the bad one, so the test can see whether a refused file left
        // the good one behind.
        const auto withValid = [&](const QByteArray &bad) { return R"({"routes": [)" + valid + ", " + bad + "]}"; };

        QTest::newRow("not json") << QByteArray("{\"routes\": [");
        QTest::newRow("no routes") << QByteArray(R"({"route": []})");
        QTest::newRow("routes not a list") << QByteArray(R"({"routes": {}})");
        QTest::newRow("no path") << withValid(R"({"reply": {}})");
        QTest::newRow("relative path") << withValid(R"({"path": "x", "reply": {}})");
        QTest::newRow("no reply") << withValid(R"({"path": "/x"})");
        QTest::newRow("reply and replies") << withValid(R"({"path": "/x", "reply": {}, "replies": [{}]})");
        QTest::newRow("empty replies") << withValid(R"({"path": "/x", "replies": []})");
        // The first turn is fine and the second is not: every turn has to be checked, not just the
        // first.
        QTest::newRow("bad turn") << withValid(R"({"path": "/x", "replies": [{}, {"kind": "nope"}]})");
        QTest::newRow("unknown kind") << withValid(R"({"path": "/x", "reply": {"kind": "slow"}})");
        // An unknown key is an error and not ignored; otherwise a typing mistake would silently
        // serve a reply without its delay.
        QTest::newRow("misspelt key") << withValid(R"({"path": "/x", "reply": {"dealyMs": 5}})");
        QTest::newRow("status out of range") << withValid(R"({"path": "/x", "reply": {"status": 999}})");
        QTest::newRow("negative delay") << withValid(R"({"path": "/x", "reply": {"delayMs": -1}})");
        QTest::newRow("stream without events") << withValid(R"({"path": "/x", "reply": {"kind": "stream"}})");
        QTest::newRow("events on json") << withValid(R"({"path": "/x", "reply": {"events": []}})");
        QTest::newRow("event without data")
            << withValid(R"({"path": "/x", "reply": {"kind": "stream", "events": [{"event": "a"}]}})");
        QTest::newRow("empty when") << withValid(R"({"path": "/x", "when": {}, "reply": {}})");
        QTest::newRow("body and text") << withValid(R"({"path": "/x", "reply": {"body": {}, "text": "t"}})");
        QTest::newRow("redirect without location") << withValid(R"({"path": "/x", "reply": {"kind": "redirect"}})");
        QTest::newRow("location without redirect") << withValid(R"({"path": "/x", "reply": {"location": "/y"}})");
        QTest::newRow("redirect with status 200")
            << withValid(R"({"path": "/x", "reply": {"kind": "redirect", "status": 200, "location": "/y"}})");
        QTest::newRow("redirect with body")
            << withValid(R"({"path": "/x", "reply": {"kind": "redirect", "location": "/y", "body": {}}})");
        QTest::newRow("generated without size") << withValid(R"({"path": "/x", "reply": {"kind": "generated"}})");
        QTest::newRow("size on json") << withValid(R"({"path": "/x", "reply": {"size": 5}})");
        QTest::newRow("generated with body")
            << withValid(R"({"path": "/x", "reply": {"kind": "generated", "size": 5, "body": {}}})");
        QTest::newRow("cutAfter on json") << withValid(R"({"path": "/x", "reply": {"cutAfter": 5}})");
        // Builds a stream route with extra keys and one event. `keys` is placed right before
        // "events", so it has to end with a comma unless it is empty.
        const auto stream = [&](const QByteArray &keys, const QByteArray &event = R"({"data": "x"})") {
            return withValid(R"({"path": "/x", "reply": {"kind": "stream", )" + keys + R"("events": [)" + event
                             + "]}}");
        };
        QTest::newRow("stallAfter on json") << withValid(R"({"path": "/x", "reply": {"stallAfter": 1}})");
        QTest::newRow("chunkAt on generated")
            << withValid(R"({"path": "/x", "reply": {"kind": "generated", "size": 5, "chunkAt": [1]}})");
        QTest::newRow("chunkAt not a list") << stream(R"("chunkAt": 3, )");
        QTest::newRow("negative chunk offset") << stream(R"("chunkAt": [2, -1], )");
        QTest::newRow("chunk offset not an integer") << stream(R"("chunkAt": [1.5], )");
        QTest::newRow("stallAfter below -1") << stream(R"("stallAfter": -2, )");
        QTest::newRow("cutAfter not an integer") << stream(R"("cutAfter": "5", )");
        // On a stream the key only makes sense together with a cut, so it is refused alone, while
        // the row after it has the cut and fails for the type.
        QTest::newRow("announceLength on a stream without a cut") << stream(R"("announceLength": false, )");
        QTest::newRow("announceLength not a boolean") << stream(R"("cutAfter": 5, "announceLength": 0, )");
        QTest::newRow("announceLength on json") << withValid(R"({"path": "/x", "reply": {"announceLength": false}})");
        QTest::newRow("rawBase64 not base64") << stream({}, R"({"rawBase64": "!!"})");
        QTest::newRow("raw and rawBase64") << stream({}, R"({"raw": "a", "rawBase64": "YQ=="})");
        QTest::newRow("event with rawBase64") << stream({}, R"({"event": "answer", "rawBase64": "YQ=="})");
        QTest::newRow("pdf without pages") << withValid(R"({"path": "/x", "reply": {"kind": "pdf"}})");
        QTest::newRow("pdf with an empty page list") << withValid(R"({"path": "/x", "reply": {"kind": "pdf", "pages": []}})");
        QTest::newRow("pdf page not text") << withValid(R"({"path": "/x", "reply": {"kind": "pdf", "pages": [1]}})");
        QTest::newRow("pdf with text") << withValid(R"({"path": "/x", "reply": {"kind": "pdf", "pages": ["a"], "text": "b"}})");
        QTest::newRow("pages on json") << withValid(R"({"path": "/x", "reply": {"pages": ["a"]}})");
    }

    void badScenarioIsRefused()
    {
        QFETCH(QByteArray, content);
        // Every row writes the same file name; each write replaces the content of the row before.
        QVERIFY(!platform->loadScenario(writeScenario("bad.json", content)));
        // A refused file changes nothing, not even its valid routes.
        QCOMPARE(call("GET", QStringLiteral("/added")).status, 404);
        // A file that cannot be read is refused in the same way as a malformed one.
        QVERIFY(!platform->loadScenario(dir.filePath("missing.json")));
    }

    // The demo login has to accept one pair only: each refused row changes or omits a single part
    // of it. The last two rows send the accepted pair in a form body and in the query.
    void demoLogin_data()
    {
        QTest::addColumn<QString>("pathAndQuery");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("state");

        const QByteArray json = "application/json";
        QTest::newRow("demo pair") << "/login/check_code"
                                   << QByteArray(R"({"app_type":"windows","phone":"13800138000","phoneVerifyCode":"123456"})")
                                   << json << 1;
        QTest::newRow("wrong code") << "/login/check_code"
                                    << QByteArray(R"({"phone":"13800138000","phoneVerifyCode":"123455"})") << json << 0;
        QTest::newRow("other phone") << "/login/check_code"
                                     << QByteArray(R"({"phone":"13800138001","phoneVerifyCode":"123456"})") << json << 0;
        QTest::newRow("code missing") << "/login/check_code" << QByteArray(R"({"phone":"13800138000"})") << json << 0;
        QTest::newRow("form body") << "/login/check_code" << QByteArray("phone=13800138000&phoneVerifyCode=123456")
                                   << QByteArray("application/x-www-form-urlencoded") << 1;
        // The body is an empty JSON object, so the match can only come from the query.
        QTest::newRow("query parameters") << "/login/check_code?phone=13800138000&phoneVerifyCode=123456"
                                          << QByteArray("{}") << json << 1;
    }

    void demoLogin()
    {
        QFETCH(QString, pathAndQuery);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, state);

        QVERIFY(platform->loadScenario(demoScenario()));
        // The type is passed explicitly because the form row must not get send()'s JSON default.
        const Result r = call("POST", pathAndQuery, body, {{"Content-Type", contentType}});
        QCOMPARE(r.status, 200);
        const QJsonObject envelope = jsonObject(r.body);
        QCOMPARE(envelope.value("state").toInt(-1), state);
        // A refusal is also HTTP 200: it differs by its state and must carry a message the client
        // can show.
        if (state == 1) {
            const QJsonObject data = envelope.value("data").toObject();
            QVERIFY(!data.value("oauth_token").toString().isEmpty());
            QVERIFY(!data.value("oauth_token_secret").toString().isEmpty());
        } else {
            QVERIFY(!envelope.value("msg").toString().isEmpty());
        }
    }

    void whenRuleFromCode()
    {
        platform->setReply("POST", QStringLiteral("/w"), {{"kind", "a"}}, Reply::json(R"({"r":"a"})"));
        platform->setReply("POST", QStringLiteral("/w"), Reply::json(R"({"r":"default"})"));
        QCOMPARE(call("POST", QStringLiteral("/w"), R"({"kind":"a"})").body, QByteArray(R"({"r":"a"})"));
        QCOMPARE(call("POST", QStringLiteral("/w"), R"({"kind":"b"})").body, QByteArray(R"({"r":"default"})"));
        // A body that cannot be read as parameters matches no "when" rule and gets the plain
        // reply, not an error.
        QCOMPARE(call("POST", QStringLiteral("/w"), "not json").body, QByteArray(R"({"r":"default"})"));
    }

    void demoEndpointsAnswer_data()
    {
        QTest::addColumn<QString>("path");
        // The row is named after its path, so a failure shows at once which endpoint is concerned.
        for (const char *path : {"/login/send_verify", "/set_api/user_info", "/agent/my_common_use", "/login/app_logout",
                                 "/set_api/version", "/api/v2/feed/filter-tabs-new", "/api/v2/feed/cards",
                                 "/api/v2/feed/urgent-reminder", "/api/v2/feed/ai-entry",
                                 "/market/get_trend_and_quotes", "/other_new/user_sub_search"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void demoEndpointsAnswer()
    {
        QFETCH(QString, path);
        QVERIFY(platform->loadScenario(demoScenario()));
        // All endpoints get the same body; only the stock ones would have a use for it, and the
        // others must answer in spite of it.
        const Result r = call("POST", path, R"({"stock_code":"600519"})");
        QCOMPARE(r.status, 200);
        QCOMPARE(jsonObject(r.body).value("state").toInt(-1), 1);
    }

    // Every scenario in the folder is valid; overlays load on top of the demo.
    void everyScenarioFileLoads_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(qEnvironmentVariable("TVR_SCENARIOS_DIR"));
        const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // A wrong folder would list no scenarios and so test nothing; the demo file has to be
        // there in any case.
        QVERIFY(files.contains(QStringLiteral("demo.json")));
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << folder.filePath(file);
    }

    void everyScenarioFileLoads()
    {
        QFETCH(QString, file);
        // The demo is loaded first because overlays are meant to go on top of it. In the demo's
        // own row it is loaded twice, which must work as well.
        QVERIFY(platform->loadScenario(demoScenario()));
        QVERIFY(platform->loadScenario(file));
    }

    // The demo runs offline: a scenario loaded with it names no other web
    // address (a bucket address counts when the signing route exchanges it
    // for one here), and every address here that it names is served.
    void demoAddressesStayOnThisServer_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(qEnvironmentVariable("TVR_SCENARIOS_DIR"));
        for (const QString &file : folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            // Its endpoints on another host are the faults it serves; the client refuses them.
            if (file != QLatin1String("feed_faults.json"))
                QTest::newRow(qPrintable(file)) << folder.filePath(file);
        }
    }

    void demoAddressesStayOnThisServer()
    {
        QFETCH(QString, file);
        QVERIFY(platform->loadScenario(demoScenario()));
        QVERIFY(platform->loadScenario(file));
        QFile source(file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // The test searches the file's text and not its parsed JSON, so addresses inside longer
        // strings, such as a page's markup, are found too.
        const QString text = QString::fromUtf8(source.readAll());
        // Up to a quote, a backslash (of an escaped quote), white space, "<", ">" or ")".
        static const QRegularExpression address(QStringLiteral("(?:https?://|\\{\\{origin\\}\\})[^\"\\\\\\s<>)]*"));
        const QString origin = QStringLiteral("{{origin}}");
        // An address that occurs many times is requested once.
        QSet<QString> seen;
        for (const QRegularExpressionMatch &match : address.globalMatch(text)) {
            const QString named = match.captured();
            if (seen.contains(named))
                continue;
            seen.insert(named);
            if (named.startsWith(origin)) {
                // Drops the ten characters of the placeholder: "{{origin}}/files/a.pdf" is
                // requested as "/files/a.pdf" on this server.
                const Result r = call("GET", named.mid(origin.size()));
                QVERIFY2(r.status == 200, qPrintable(named));
                continue;
            }
            // An XML namespace name: never loaded.
            if (named.startsWith(QLatin1String("http://www.w3.org/")))
                continue;
            // Any other address must be one the signing route knows: it is posted there and has to
            // come back as an address on this server.
            const QByteArray asked = QJsonDocument(QJsonObject{{"url", named}}).toJson(QJsonDocument::Compact);
            const QJsonObject signedReply = jsonObject(call("POST", QStringLiteral("/api/v2/feed/oss/sign-url"), asked).body);
            const QString signedUrl = signedReply.value("data").toObject().value("url").toString();
            // The slash after the base address closes the port number; without it, port 4000 would
            // also accept an address on port 40001.
            QVERIFY2(signedReply.value("state").toInt() == 1
                         && signedUrl.startsWith(platform->baseUrl().toString() + QLatin1Char('/')),
                     qPrintable(named + QStringLiteral(" is not on this server")));
            // The signed address is absolute, which send() passes on unchanged. It must lead to
            // something that is served.
            QCOMPARE(call("GET", signedUrl).status, 200);
        }
        // Guards the search itself: a pattern that stopped matching would find no addresses and
        // let the loop pass. Only the demo is held to this, since an overlay may name few or none.
        if (QFileInfo(file).fileName() == QLatin1String("demo.json"))
            QVERIFY(seen.size() > 20);
    }

    // Runs the real program from start to exit: it must announce its address, serve the demo and
    // leave its event loop on SIGTERM.
    void programServesUntilTerminated()
    {
        QProcess program;
        program.start(fakePlatformProgram(),
                      {"--port", "0", "--scenario", demoScenario()});
        QVERIFY(program.waitForStarted());
        // With port 0 the address is known only from the program's first line, so the test has to
        // wait for a whole line before it can send anything.
        QTRY_VERIFY_WITH_TIMEOUT(program.canReadLine(), 10000);
        const QString line = QString::fromUtf8(program.readLine()).trimmed();
        // Anchored at both ends, so the line must have exactly this form; group 1 is the base
        // address for the request below.
        static const QRegularExpression listening(QStringLiteral("^fake platform listening on (http://127\\.0\\.0\\.1:\\d+)$"));
        const QRegularExpressionMatch match = listening.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));

        // Built by hand because send() always starts from the address of the server inside this
        // process.
        QNetworkRequest request(QUrl(match.captured(1) + QStringLiteral("/login/send_verify")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        const Result r = finish(nam->post(request, QByteArray(R"({"phone":"13800138000"})")));
        QCOMPARE(r.status, 200);
        QCOMPARE(jsonObject(r.body).value("state").toInt(), 1);

        program.terminate(); // SIGTERM
        QVERIFY(program.waitForFinished(10000));
        // A process killed by the signal itself would be reported as CrashExit. A normal exit with
        // code 0 shows that the handler turned the signal into a quit.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    // "[]" is valid JSON but has no routes, so the program must give up before it listens.
    void programRefusesABadScenario()
    {
        QProcess program;
        program.start(fakePlatformProgram(),
                      {"--port", "0", "--scenario", writeScenario("bad.json", "[]")});
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(program.exitCode() != 0);
        // The address line goes to standard output only once the server listens, and errors go to
        // standard error, so empty output means it never announced itself.
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
};

// moc's output is included after the class because it defines the meta-object of a class declared
// in this .cpp; Qt Test finds the private slots to run through it.
TVR_TEST_MAIN(TestFakePlatform)
#include "tst_fake_platform.moc"
