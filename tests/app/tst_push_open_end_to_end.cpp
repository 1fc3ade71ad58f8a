/*
 * Takes push envelopes from JSON files through parsing, loading and navigation, with a fake
 * platform answering the HTTP requests. The platform is started once and shared by all tests,
 * while the sandbox is reset before each one. The first two tests go from a parsed envelope
 * straight to its route code or its content. The last one delivers envelopes through the desktop
 * SDK and follows them to the locations the navigation is asked to push.
 */
#include "app/my_app.h"
#include "app/startup_sequence.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/jpush_service.h"
#include "data/repositories/feed_repository.h"
#include "data/repositories/push_pending_store.h"
#include "data/repositories/push_target_repository.h"
#include "data/services/push_target_service.h"
#include "domain/use_cases/push_payload_parser.h"
#include "fake_platform/fake_platform.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "platform/desktop_push_sdk.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QDir>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// The folder comes from the environment, so the test must be started with TVR_SCENARIOS_DIR set.
QString pushScenario(const QString &name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/push/") + name;
}

// An unreadable file ends the whole process: the function has to return a payload and has no way
// to fail just the running test.
JPushNotificationPayload payloadFromScenario(const QString &name)
{
    const auto payload = DesktopPushSdk::readNotificationOpenFile(pushScenario(name));
    if (!payload)
        qFatal("unreadable push scenario %s", qPrintable(name));
    return *payload;
}

// The titles of what a push opens, as its landing page loads them; a failure
// is caught here (an exception would not end QCoro::waitFor).
QCoro::Task<QStringList> landingTitles(PushAction action, QString *failure)
{
    QStringList titles;
    try {
        const QString stock = action.stock().code;
        PushTargetRepository targets(std::make_shared<PushTargetService>());
        // The branches below only start a load, and the two blocks after them await it. At most
        // one of the two is set. An action that matches no branch leaves both empty and yields no
        // titles, which the caller reports as a failure.
        std::optional<QCoro::Task<QList<PushTargetContent>>> rowsLoad;
        std::optional<QCoro::Task<PushTargetContent>> detailLoad;
        if (const auto *card = action.as<OpenFeedCardDetail>()) {
            FeedDetailRequest request;
            request.feedItemId = card->feedItemId;
            request.objectType = card->objectType;
            request.stockCode = stock;
            FeedRepository feed{std::make_shared<FeedService>()};
            QCoro::Task<FeedDetail> pending = feed.fetchFeedDetail(request);
            const FeedDetail detail = co_await std::move(pending);
            titles << detail.title;
        } else if (action.as<OpenReportList>()) {
            rowsLoad.emplace(targets.fetchReportList(stock));
        } else if (const auto *report = action.as<OpenReportDetail>()) {
            detailLoad.emplace(targets.fetchReportDetail(report->reportId));
        } else if (const auto *monitor = action.as<OpenSentimentMonitor>()) {
            rowsLoad.emplace(targets.fetchSentimentList(stock, monitor->tab));
        } else if (const auto *sentiment = action.as<OpenSentimentDetail>()) {
            detailLoad.emplace(targets.fetchSentimentDetail(sentiment->sentimentId));
        } else if (const auto *list = action.as<OpenHdyList>()) {
            // The stock code comes from the action itself here, while the report and sentiment
            // lists use the one from action.stock().
            rowsLoad.emplace(targets.fetchHdyList(list->stockCode));
        } else if (const auto *hdy = action.as<OpenHdyDetail>()) {
            detailLoad.emplace(targets.fetchHdyDetail(hdy->interactionId));
        } else if (const auto *conversation = action.as<OpenIrConversation>()) {
            // Opens the chat, which asks the agent's prompt; the demo answers any question.
            titles << conversation->agent.prompt;
        }
        if (rowsLoad) {
            // An empty list is no error at this point, but it adds no title, so the caller's check
            // for titles still catches it.
            const QList<PushTargetContent> rows = co_await std::move(*rowsLoad);
            for (const PushTargetContent &row : rows)
                titles << row.title;
        }
        if (detailLoad) {
            const PushTargetContent detail = co_await std::move(*detailLoad);
            titles << detail.title;
        }
    } catch (const std::exception &error) {
        *failure = QString::fromUtf8(error.what());
    }
    co_return titles;
}

// Lists the fourth argument of each recorded signal, in the order of emission. The index follows
// the signature of pushRequested: a parameter added before the location would shift it.
QStringList pushedLocations(const QSignalSpy &spy)
{
    QStringList locations;
    for (const QList<QVariant> &signal : spy)
        locations << signal.at(3).toString();
    return locations;
}

} // namespace

class TstPushOpenEndToEnd : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;

private slots:
    // Runs once before the tests, and a failure here keeps them all from running. The order
    // matters: the platform is started first, then given its scenario, and its address is handed
    // to HttpUtils last.
    void initTestCase()
    {
        QVERIFY(m_platform.start());
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // Qt Test calls this before every data row too, so no row starts with the session of the one
    // before.
    void init() { m_sandbox.reset(); }

    // The demo's envelope files: one per kind, two that are refused.
    void scenarioEnvelopes_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("routeCode"); // or the error text
        QTest::newRow("feed card") << "feed_card.json" << "mock_feed_card";
        QTest::newRow("report list") << "report_list.json" << "ai_visual_list";
        QTest::newRow("report") << "report_detail.json" << "report";
        QTest::newRow("sentiment monitor") << "sentiment_monitor.json" << "find";
        QTest::newRow("sentiment") << "sentiment_detail.json" << "sjfx";
        QTest::newRow("ir") << "ir_conversation.json" << "szirg";
        QTest::newRow("hdy list") << "hdy_list.json" << "other_new/hdy_list";
        QTest::newRow("hdy") << "hdy_detail.json" << "hdy";
        QTest::newRow("missing go_detail") << "malformed_missing_go_detail.json" << "推送缺少 go_detail";
        QTest::newRow("bad report id") << "malformed_report_id.json" << "报告 ID 格式错误";
    }

    void scenarioEnvelopes()
    {
        QFETCH(QString, file);
        QFETCH(QString, routeCode);
        const PushParseResult result = PushPayloadParser::shared().parse(payloadFromScenario(file).envelope());
        // One column serves both outcomes: a parsed action is compared by its route code, a
        // refused envelope by its error text. If a malformed file were accepted, its route code
        // would be compared with the expected error and the row would fail.
        QCOMPARE(result.action ? result.action->routeCode() : result.error, routeCode);
    }

    // Every envelope that is not refused lands on content the demo serves
    // (a failed detail shows "内容不存在或已下线" or an error page instead).
    void demoEnvelopesOpenServedContent_data()
    {
        QTest::addColumn<QString>("file");
        const QDir folder(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/push"));
        // The rows come from the folder, so a new scenario file is tested without a change here.
        // Sorting by name keeps their order stable.
        const QStringList files = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
        // A wrong folder gives an empty list, which would leave the test without a single row to
        // check.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            if (!file.startsWith(QLatin1String("malformed_")))
                QTest::newRow(qPrintable(file)) << file;
        }
    }

    void demoEnvelopesOpenServedContent()
    {
        QFETCH(QString, file);
        // Set in each row, because init() has reset the sandbox just before.
        AuthManager::setAuth(QStringLiteral("demo-token"), QStringLiteral("demo-secret"), Json::object());
        const PushParseResult parsed = PushPayloadParser::shared().parse(payloadFromScenario(file).envelope());
        QVERIFY2(parsed.action, qPrintable(parsed.error));
        QString failure;
        // waitFor() runs the event loop until the task is done, so the pointer to the local
        // failure text stays valid for as long as the task uses it.
        const QStringList titles = QCoro::waitFor(landingTitles(*parsed.action, &failure));
        // Checked before the titles: a load that threw leaves the list empty as well, and its
        // message says more than the missing title.
        QVERIFY2(failure.isEmpty(), qPrintable(file + QStringLiteral(": ") + failure));
        QVERIFY2(!titles.isEmpty(), qPrintable(file));
        for (const QString &title : titles)
            QVERIFY2(!title.trimmed().isEmpty(), qPrintable(file));
    }

    // As the demo user: one open before start-up readiness, one live; both
    // end on their landing route. Then the hostile envelopes of the findings,
    // opened live: none opens a page or sends a company switch.
    void coldLiveAndHostileOpens()
    {
        // The checks for set_bind_company requests below depend on this stock code being the one
        // the pushes are about.
        const Json profile{{"uid", "10001"}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}};
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("demo-token"), QStringLiteral("demo-secret"), {}, profile));

        JPushService &push = JPushService::instance();
        auto sdk = std::make_unique<DesktopPushSdk>();
        // The service takes ownership of the SDK in the next line, so the plain pointer is kept to
        // deliver opens through it later.
        DesktopPushSdk *desktop = sdk.get();
        push.setSdk(std::move(sdk));
        // Delivered before anything of the application exists.
        desktop->deliverNotificationOpen(payloadFromScenario(QStringLiteral("report_detail.json")));

        // Both are declared before the callbacks and the app that are built on them, and so are
        // destroyed after them.
        PushOpenCoordinator coordinator;
        HomeNavigationController home;
        QList<std::function<void()>> afterFrame;
        // Work meant for after the frame is collected instead of run, which lets the test decide
        // when the frame is over.
        StartupCallbacks callbacks(coordinator, push, [&](std::function<void()> f) { afterFrame << std::move(f); });
        coordinator.setAuthenticated(AuthManager::isLoggedIn());
        // The first open was delivered before this handler existed, so it reaches the landing page
        // only if it was kept until now.
        push.setOpenHandler([&callbacks](JPushNotificationPayload p) { return callbacks.handlePushOpen(std::move(p)); });

        MyApp app(coordinator, home);
        // A bare object is enough as navigator, since the test reads the requests from the
        // signals.
        QObject navigator;
        app.navigation()->setNavigator(&navigator);
        QSignalSpy pushed(app.navigation(), &NativeAppNavigation::pushRequested);
        app.navigation()->showInitialRoute();
        app.handleFirstFrame();
        // The user is logged in and the first frame is done, but start-up is not ready yet, so the
        // waiting open must not have gone through.
        QVERIFY(pushed.isEmpty());

        // The update gate lets the user in.
        callbacks.handleStartupReady();
        QTRY_COMPARE(pushedLocations(pushed), QStringList{"/reports/42"});
        // Readiness must have scheduled exactly one piece of work. Running it by hand starts the
        // push service, which finishes later, hence the waiting check after it.
        QCOMPARE(afterFrame.size(), 1);
        afterFrame.first()();
        QTRY_VERIFY(push.isInitialized());

        // Start-up is ready by now, so this open should go through without any further call. The
        // list compared next keeps the first location, which also proves that the first open was
        // not repeated.
        desktop->deliverNotificationOpen(payloadFromScenario(QStringLiteral("hdy_detail.json")));
        QTRY_COMPARE(pushedLocations(pushed), (QStringList{"/reports/42", "/interactions/hdy_1001"}));
        // Neither the queue nor the stored pending entry may still hold one of the two opens.
        QCOMPARE(coordinator.queuedCount(), 0);
        QVERIFY(!Preferences::instance().contains(SharedPreferencesPushPendingStore::kKey));
        // The bound company was the report's: no switch went out.
        QVERIFY(m_platform.requestsTo(QStringLiteral("/set_api/set_bind_company")).isEmpty());

        const QDir findings(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/findings"));
        const QStringList files = findings.entryList({QStringLiteral("push_*.json")}, QDir::Files, QDir::Name);
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const auto payload = DesktopPushSdk::readNotificationOpenFile(findings.filePath(file));
            // A file that cannot be read would never be delivered, and the test would pass without
            // having tried it.
            QVERIFY2(payload, qPrintable(file));
            desktop->deliverNotificationOpen(*payload);
        }
        // One good open after them: once it lands, they all had their turn.
        desktop->deliverNotificationOpen(payloadFromScenario(QStringLiteral("sentiment_detail.json")));
        // The whole list is compared, so a page opened by one of the files above would stand
        // before the last location and the lists would never match. The tab value is expected as
        // percent-encoded UTF-8.
        QTRY_COMPARE(pushedLocations(pushed),
                     (QStringList{"/reports/42", "/interactions/hdy_1001",
                                  "/sentiment/70002?tab=%E8%88%86%E6%83%85%E7%9B%91%E6%8E%A7"}));
        QCOMPARE(coordinator.queuedCount(), 0);
        QVERIFY(m_platform.requestsTo(QStringLiteral("/set_api/set_bind_company")).isEmpty());
        // The handler refers to the local callbacks, while the push service is a singleton that
        // outlives them, so it is taken out before they go.
        push.setOpenHandler({});
    }

};

TVR_TEST_MAIN(TstPushOpenEndToEnd)
#include "tst_push_open_end_to_end.moc"
