#include "screenshot_settle.h"
#include "fake_platform/fake_platform.h"
#include "support/test_main.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>
#include <optional>

using namespace tvr;
using namespace tvr::screenshot;

namespace {

// A page as the client builds one: it asks the platform for its data and shows
// "正在加载…" until the reply is read; with `flagged` it also says so in a
// `loading` property, as the client's lists and documents do.
const QByteArray kPage = R"(
import QtQuick
Item {
    property bool flagged: true
    property bool waiting: true
    property bool loading: flagged && waiting
    property string title: "正在加载…"
    width: 390; height: 300
    Text { text: parent.title }
}
)";

// A button that shows up late and is enabled later still, as one under data
// that is still arriving.
const QByteArray kLateButton = R"(
import QtQuick
import QtQuick.Controls
Item {
    id: root
    property int clicks: 0
    width: 390; height: 300
    Button {
        id: button
        objectName: "late"
        y: 100
        text: "更多"
        visible: false
        enabled: false
        onClicked: root.clicks += 1
    }
    Timer { interval: 300; running: true; onTriggered: button.visible = true }
    Timer { interval: 600; running: true; onTriggered: button.enabled = true }
}
)";

// Short intervals: the tests wait on conditions, these only bound them.
SettleTiming shortTiming()
{
    SettleTiming timing;
    timing.pollMs = 10;
    timing.quietMs = 150;
    timing.stallMs = 250;
    timing.limitMs = 5000;
    return timing;
}

// Spins without returning to the event loop, as a page being built on a busy machine.
void blockEventLoop(int ms)
{
    QElapsedTimer spin;
    spin.start();
    while (spin.elapsed() < ms) {
    }
}

} // namespace

class TstScreenshotSettle : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<fake::FakePlatform> platform;
    std::unique_ptr<QNetworkAccessManager> client;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> root;

    bool load(const QByteArray &qml)
    {
        QQmlComponent component(engine.get());
        // A local address, so the component is compiled at once (named Page by it).
        component.setData(qml, QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("Page.qml"))));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            qWarning().noquote() << component.errorString();
            return false;
        }
        root->setParentItem(window->contentItem());
        return true;
    }

    // The page's load, as the client's view models do it: the reply read, then shown.
    void startPageLoad()
    {
        QNetworkRequest request(platform->baseUrl().resolved(QUrl(QStringLiteral("/api/page"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *reply = client->post(request, QByteArray("{}"));
        QPointer<QQuickItem> page = root.get();
        connect(reply, &QNetworkReply::finished, this, [reply, page] {
            reply->deleteLater();
            if (!page)
                return;
            page->setProperty("title", QStringLiteral("已加载"));
            page->setProperty("waiting", false);
        });
    }

    QStringList pending() const { return pendingWork(window.get(), *platform, client.get(), true); }

    // Settles and returns what was still pending; nullopt when it never ended.
    std::optional<QStringList> settle(Settler &settler)
    {
        std::optional<QStringList> result;
        settler.wait([this] { return pending(); }, [&result](const QStringList &still) { result = still; });
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, settler.timing().limitMs + 5000))
            return std::nullopt;
        return result;
    }

private slots:
    void init()
    {
        platform = std::make_unique<fake::FakePlatform>();
        QVERIFY(platform->start());
        client = std::make_unique<QNetworkAccessManager>();
        client->setProxy(QNetworkProxy::NoProxy);
        engine = std::make_unique<QQmlEngine>();
        window = std::make_unique<QQuickWindow>();
        window->resize(390, 300);
    }

    void cleanup()
    {
        root.reset();
        window.reset();
        engine.reset();
        client.reset();
        platform.reset();
    }

    // The picture waits for the data however the machine delays it: a slow
    // reply, a page that does not flag its loading, a request sent only after
    // the event loop was blocked for longer than the quiet period.
    void waitsForTheData_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("flagged");
        QTest::addColumn<int>("blockMs"); // 0: the request goes out at once

        QTest::newRow("slow reply, page flags its loading") << 500 << true << 0;
        QTest::newRow("slow reply, no loading flag") << 500 << false << 0;
        QTest::newRow("request after a blocked event loop") << 300 << false << 400;
    }
    void waitsForTheData()
    {
        QFETCH(int, delayMs);
        QFETCH(bool, flagged);
        QFETCH(int, blockMs);
        fake::Reply reply = fake::Reply::json(R"({"state":1})");
        reply.delayMs = delayMs;
        platform->setReply("POST", QStringLiteral("/api/page"), reply);
        QVERIFY(load(kPage));
        root->setProperty("flagged", flagged);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        Settler settler(shortTiming());
        if (blockMs > 0) {
            // The page's request goes out a turn after a long block, as after a
            // page built on a busy machine: the block is no quiet time.
            QTimer::singleShot(0, this, [this, blockMs] {
                blockEventLoop(blockMs);
                QTimer::singleShot(30, this, [this] { startPageLoad(); });
            });
        } else {
            startPageLoad();
        }
        const std::optional<QStringList> still = settle(settler);
        QVERIFY(still.has_value());
        QCOMPARE(*still, QStringList());
        QCOMPARE(root->property("title").toString(), QStringLiteral("已加载"));
        QCOMPARE(platform->requestsTo(QStringLiteral("/api/page")).size(), 1);
    }

    // A reply the scenario holds back for good is not waited for: the page is
    // meant to be seen loading.
    void aHeldReplyShowsTheLoadingState()
    {
        platform->setReply("POST", QStringLiteral("/api/page"), fake::Reply::hang());
        QVERIFY(load(kPage));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        startPageLoad();
        QTRY_VERIFY(!platform->requestsInFlight().isEmpty());

        Settler settler(shortTiming());
        QElapsedTimer clock;
        clock.start();
        const std::optional<QStringList> still = settle(settler);
        QVERIFY(still.has_value());
        QCOMPARE(*still, QStringList());
        QVERIFY2(clock.elapsed() < shortTiming().limitMs, "waited for a reply that never comes");
        QCOMPARE(root->property("title").toString(), QStringLiteral("正在加载…"));
    }

    // At the upper bound the picture is taken anyway, naming what was pending.
    void theLimitNamesWhatWasPending()
    {
        fake::Reply reply = fake::Reply::json(R"({"state":1})");
        reply.delayMs = 3000;
        platform->setReply("POST", QStringLiteral("/api/page"), reply);
        QVERIFY(load(kPage));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        startPageLoad();

        SettleTiming timing = shortTiming();
        timing.limitMs = 400;
        Settler settler(timing);
        const std::optional<QStringList> still = settle(settler);
        QVERIFY(still.has_value());
        QVERIFY2(still->contains(QStringLiteral("client /api/page")), qPrintable(still->join(", ")));
        QVERIFY2(still->contains(QStringLiteral("Page (loading)")), qPrintable(still->join(", ")));
        QCOMPARE(root->property("title").toString(), QStringLiteral("正在加载…"));
    }

    // Shown items that say they are at work hold the picture back; hidden ones
    // (a page under the current one) do not.
    void busyItems_data()
    {
        QTest::addColumn<QByteArray>("items");
        QTest::addColumn<QStringList>("busy");

        QTest::newRow("loading document") << QByteArray("Item { objectName: 'doc'; property bool loading: true }")
                                          << QStringList{QStringLiteral("doc (loading)")};
        QTest::newRow("busy navigator") << QByteArray("Item { objectName: 'nav'; property bool busy: true }")
                                        << QStringList{QStringLiteral("nav (busy)")};
        QTest::newRow("running indicator") << QByteArray("BusyIndicator { objectName: 'spin'; running: true }")
                                           << QStringList{QStringLiteral("spin (running)")};
        QTest::newRow("stopped indicator") << QByteArray("BusyIndicator { running: false }") << QStringList();
        QTest::newRow("a deliverable's generation status")
            << QByteArray("BusyIndicator { objectName: 'workbench-card-status-loading'; running: true }") << QStringList();
        QTest::newRow("named by its type") << QByteArray("Rectangle { property bool busy: true }")
                                           << QStringList{QStringLiteral("QQuickRectangle (busy)")};
        QTest::newRow("under a hidden parent")
            << QByteArray("Item { visible: false; Item { property bool loading: true } }") << QStringList();
        QTest::newRow("loaded") << QByteArray("Item { property bool loading: false }") << QStringList();
    }
    void busyItems()
    {
        QFETCH(QByteArray, items);
        QFETCH(QStringList, busy);
        QVERIFY(load("import QtQuick\nimport QtQuick.Controls\nItem {\n" + items + "\n}\n"));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QStringList found;
        collectBusyItems(window->contentItem(), found);
        QCOMPARE(found, busy);
    }

    // The start-up gates: deciding on their own holds the picture; waiting for
    // the user (the agreement, an offered update) is a settled page.
    void startupGates_data()
    {
        QTest::addColumn<QByteArray>("state");
        QTest::addColumn<bool>("applicationEntered");
        QTest::addColumn<QStringList>("pending");

        QTest::newRow("agreement being read") << QByteArray("agreementChecking: true; noUpdateGate: true") << false
                                              << QStringList{QStringLiteral("startup-agreement-gate (checking)")};
        QTest::newRow("agreement asked") << QByteArray("noUpdateGate: true") << false << QStringList();
        QTest::newRow("version check") << QByteArray("updateChecking: true") << false
                                       << QStringList{QStringLiteral("startup-update-gate (checking)")};
        QTest::newRow("update dialog on its way") << QByteArray() << false
                                                  << QStringList{QStringLiteral("startup-update-gate (opening its dialog)")};
        QTest::newRow("update offered") << QByteArray("offered: true") << false << QStringList();
        // The gate keeps "checking" set when it lets the user in without an update.
        QTest::newRow("let in, first page not open") << QByteArray("updateChecking: true; hasEntered: true") << false
                                                     << QStringList{QStringLiteral("startup-update-gate (entering)")};
        QTest::newRow("first page open") << QByteArray("updateChecking: true; hasEntered: true") << true
                                         << QStringList();
    }
    void startupGates()
    {
        QFETCH(QByteArray, state);
        QFETCH(bool, applicationEntered);
        QFETCH(QStringList, pending);
        const QByteArray gates = R"(
import QtQuick
Item {
    property bool agreementChecking
    property bool noUpdateGate
    property bool updateChecking
    property bool hasEntered
    property bool offered
    )" + state + R"(
    QtObject { id: offer }
    Item {
        objectName: "startup-agreement-gate"
        property QtObject gateState: QtObject { property bool checking: agreementChecking }
    }
    Item {
        objectName: noUpdateGate ? "" : "startup-update-gate"
        property QtObject controller: QtObject {
            property bool checking: updateChecking
            property bool entered: hasEntered
            property QtObject dialog: offered ? offer : null
        }
    }
}
)";
        QVERIFY(load(gates));
        QStringList found;
        collectStartupGates(window->contentItem(), applicationEntered, found);
        QCOMPARE(found, pending);
    }

    // `--tap` on an item that shows up and becomes enabled late, in a window
    // exposed late: the click waits for all three and is delivered once.
    void aLateTapTargetIsPressed()
    {
        QVERIFY(load(kLateButton));
        QTimer::singleShot(150, window.get(), [this] { window->show(); });
        Settler settler(shortTiming());
        std::optional<QString> problem;
        tapWhenReady(settler, [this] { return window.get(); }, QStringLiteral("late"),
                     [&problem](const QString &why) { problem = why; });
        QTRY_VERIFY(problem.has_value());
        QCOMPARE(*problem, QString());
        QVERIFY(window->isExposed());
        QTRY_COMPARE(root->property("clicks").toInt(), 1);
    }

    void aTapTargetThatNeverShowsIsReported()
    {
        QVERIFY(load(kLateButton));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        SettleTiming timing = shortTiming();
        timing.limitMs = 300;
        Settler settler(timing);
        std::optional<QString> problem;
        tapWhenReady(settler, [this] { return window.get(); }, QStringLiteral("absent"),
                     [&problem](const QString &why) { problem = why; });
        QTRY_VERIFY(problem.has_value());
        QCOMPARE(*problem, QStringLiteral("no visible item named absent"));
    }

    // After a tap the picture waits again: for the load the tap started.
    void aTapIsFollowedByItsLoad()
    {
        fake::Reply reply = fake::Reply::json(R"({"state":1})");
        reply.delayMs = 400;
        platform->setReply("POST", QStringLiteral("/api/page"), reply);
        QVERIFY(load(kLateButton));
        QObject *button = root->findChild<QObject *>(QStringLiteral("late"));
        QVERIFY(button);
        connect(button, SIGNAL(clicked()), this, SLOT(startPageLoadAfterTap()));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        Settler settler(shortTiming());
        std::optional<QStringList> still;
        tapWhenReady(settler, [this] { return window.get(); }, QStringLiteral("late"),
                     [&](const QString &why) {
                         QVERIFY(why.isEmpty());
                         settler.wait([this] { return pending(); }, [&still](const QStringList &s) { still = s; });
                     });
        QTRY_VERIFY_WITH_TIMEOUT(still.has_value(), shortTiming().limitMs * 2);
        QCOMPARE(*still, QStringList());
        QCOMPARE(loadedAfterTap, QStringLiteral("已加载"));
    }

public slots:
    void startPageLoadAfterTap()
    {
        QNetworkRequest request(platform->baseUrl().resolved(QUrl(QStringLiteral("/api/page"))));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        QNetworkReply *reply = client->post(request, QByteArray("{}"));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            loadedAfterTap = QStringLiteral("已加载");
        });
    }

private:
    QString loadedAfterTap;
};

TVR_TEST_MAIN_FUNCTION(TstScreenshotSettle, argc, argv)
{
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstScreenshotSettle test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_screenshot_settle.moc"
