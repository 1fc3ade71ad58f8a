#include "common/http_utils.h"
#include "common/network_reachability.h"
#include "support/loopback_api.h"
#include "support/test_main.h"

#include <QNetworkInformation>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace tvr;
using fake::Reply;

namespace {

const QString kProbePath = QStringLiteral("/api/v2/feed/cards");

HttpResult postProbe()
{
    HttpRequest request;
    request.url = kProbePath;
    request.options.timeout = std::chrono::milliseconds(300);
    return QCoro::waitFor(HttpUtils::request(std::move(request)));
}

// An address on loopback where nothing listens: the host is down.
QString hostWithNothingListening()
{
    QTcpServer closed;
    if (!closed.listen(QHostAddress::LocalHost))
        return {};
    const quint16 port = closed.serverPort();
    closed.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

} // namespace

// When the network counts as back: the system's reachability turning online
// again, or the API host answering again after requests could not reach it.
class TstNetworkReachability : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;

private slots:
    void initTestCase() { QVERIFY(m_api.start()); }

    void init()
    {
        QVERIFY(HttpUtils::setApiHost(m_api.platform.baseUrl().toString()));
        m_api.clear();
        m_api.replyJson(kProbePath, R"({"state":1,"data":[]})");
        // Whatever an earlier case left: the host has answered since.
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Data);
        QCoreApplication::processEvents();
    }

    // The system's view (a backend plugin, its libraries, maybe a system bus
    // connection) is loaded once requests could not reach the host and a
    // screen waits for a return, not before: until then a return has nothing
    // to reload (the login page, offline). First of the cases, as nothing
    // unloads a backend.
    void theSystemIsFollowedOnceTheHostIsUnreachableAndAReturnIsAwaited()
    {
        NetworkReachability reachability;
        reachability.followSystemOnOutage();
        QSignalSpy awaiting(&reachability, &NetworkReachability::returned);
        // Replies from the host and faults of single requests leave it alone.
        m_api.platform.setReply("POST", kProbePath, Reply::httpStatus(502));
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Envelope);
        QCoreApplication::processEvents();
        QVERIFY(!QNetworkInformation::instance());
        QVERIFY(!reachability.followsSystem());

        // The host down, but nobody waits for a return: still unloaded.
        NetworkReachability unawaited;
        unawaited.followSystemOnOutage();
        const QString down = hostWithNothingListening();
        QVERIFY(!down.isEmpty());
        QVERIFY(HttpUtils::setApiHost(down));
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Envelope);
        if (QNetworkInformation::availableBackends().isEmpty())
            QSKIP("no network information backend on this system");
        QTRY_VERIFY(reachability.followsSystem());
        QVERIFY(QNetworkInformation::instance());
        QVERIFY(!unawaited.followsSystem());
        // A screen that starts waiting while the host is still down follows it then.
        QSignalSpy nowAwaiting(&unawaited, &NetworkReachability::returned);
        QTRY_VERIFY(unawaited.followsSystem());
        // An instance armed later, while the host is still down and awaited, follows at once.
        NetworkReachability later;
        QSignalSpy laterAwaiting(&later, &NetworkReachability::returned);
        later.followSystemOnOutage();
        QVERIFY(later.followsSystem());
    }

    void systemReachability_data()
    {
        QTest::addColumn<QList<bool>>("onlineReports");
        QTest::addColumn<int>("returns");
        QTest::newRow("online from the start") << QList<bool>{true, true} << 0;
        QTest::newRow("offline, then online") << QList<bool>{false, true} << 1;
        QTest::newRow("repeated reports count once") << QList<bool>{false, false, true, true} << 1;
        QTest::newRow("two outages") << QList<bool>{true, false, true, false, true} << 2;
        QTest::newRow("still offline") << QList<bool>{true, false} << 0;
    }
    void systemReachability()
    {
        QFETCH(QList<bool>, onlineReports);
        QFETCH(int, returns);
        NetworkReachability reachability;
        QSignalSpy returned(&reachability, &NetworkReachability::returned);
        for (const bool online : onlineReports)
            reachability.setSystemOnline(online);
        QCOMPARE(returned.count(), returns);
    }

    // The host down (nothing listens), then up: the first reply is a return,
    // for every instance, once; the replies after it are not.
    void hostAnsweringAgainIsAReturn()
    {
        NetworkReachability first;
        NetworkReachability second;
        QSignalSpy returnedFirst(&first, &NetworkReachability::returned);
        QSignalSpy returnedSecond(&second, &NetworkReachability::returned);
        const QString down = hostWithNothingListening();
        QVERIFY(!down.isEmpty());
        QVERIFY(HttpUtils::setApiHost(down));
        QCOMPARE(postProbe().value(), (Json{{"state", 0}, {"msg", "网络连接异常，请稍后重试"}}));
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Envelope);
        QCoreApplication::processEvents();
        QCOMPARE(returnedFirst.count(), 0);

        QVERIFY(HttpUtils::setApiHost(m_api.platform.baseUrl().toString()));
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Data);
        QTRY_COMPARE(returnedFirst.count(), 1);
        QCOMPARE(returnedSecond.count(), 1);
        // A refusal by the server is a reply too: the host is there.
        m_api.replyJson(kProbePath, R"({"state":0,"msg":"繁忙"})");
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Envelope);
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Envelope);
        QCoreApplication::processEvents();
        QCOMPARE(returnedFirst.count(), 1);
    }

    // A failure of one request while the host is there says nothing about the
    // network: the next reply is no return.
    void requestFaultsAreNoOutage_data()
    {
        QTest::addColumn<Reply>("fault");
        QTest::newRow("cut mid body") << Reply::cutMidBody();
        QTest::newRow("not JSON") << Reply::malformed();
        QTest::newRow("HTTP 502") << Reply::httpStatus(502);
        QTest::newRow("never answers (the client's time-out)") << Reply::hang();
    }
    void requestFaultsAreNoOutage()
    {
        QFETCH(Reply, fault);
        NetworkReachability reachability;
        QSignalSpy returned(&reachability, &NetworkReachability::returned);
        m_api.platform.setReply("POST", kProbePath, fault);
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Envelope);
        m_api.replyJson(kProbePath, R"({"state":1,"data":[]})");
        QCOMPARE(postProbe().kind(), HttpResult::Kind::Data);
        QCoreApplication::processEvents();
        QCOMPARE(returned.count(), 0);
    }
};

TVR_TEST_MAIN(TstNetworkReachability)
#include "tst_network_reachability.moc"
