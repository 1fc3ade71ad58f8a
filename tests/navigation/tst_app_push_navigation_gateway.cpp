/*
 * Sends push messages through the parser into the navigation gateway and compares what they set
 * off, written as lines of text. A fixture stores a signed-in user with a bound company and
 * gathers three sources in one list: calls on a recording navigation, requests raised on the home
 * controller, and bind requests sent when the company is switched. Because the list is shared, a
 * test can check the order across them, for example that a switch comes before the page it is for.
 * The malformed messages also pass through the open coordinator, with the gateway as its executor,
 * and the failure cases compare log lines as well.
 */
#include "common/auth_manager.h"
#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "domain/use_cases/push_payload_parser.h"
#include "navigation/app_navigation.h"
#include "navigation/app_push_navigation_gateway.h"
#include "navigation/app_route_payloads.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/push_open_coordinator.h"
#include "support/in_memory_push_pending_store.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "state/stock_context.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QtTest>

using namespace tvr;

namespace {

// Every navigation call as one line, in order, shared with the home requests.
class RecordingNavigation final : public AppNavigation
{
public:
    explicit RecordingNavigation(QStringList &events)
        : m_events(events)
    {
    }

    void go(const QString &location, const QVariant &extra) override
    {
        // Only the payload's type counts, not its content; it appears as the suffix " instant".
        const bool instant = extra.canConvert<InstantNavigationRoutePayload>();
        m_events << QStringLiteral("go %1%2").arg(location, instant ? QStringLiteral(" instant") : QString());
    }
    // Never completes: the page stays open, and the gateway must not wait for it.
    QCoro::Task<QVariant> push(QString location, QVariant) override
    {
        // A QCoro task runs at once up to its first suspension, so the line is recorded even if
        // the caller never awaits the task.
        m_events << QStringLiteral("push ") + location;
        // Far longer than a test lasts. A gateway that awaited the push would keep waitFor() in
        // executesEachKind() from returning.
        const auto anHour = std::chrono::hours(1);
        co_await QCoro::sleepFor(anHour);
        co_return QVariant();
    }
    // These two leave no line in the events.
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
    void popToFirst() override {}

private:
    QStringList &m_events;
};

// The bound company over a request function that records the bind requests
// and answers every request with success.
struct GatewayFixture
{
    // The user type goes into the stored profile. With 2 the stock context refuses to switch
    // companies, which refusedSwitchStillOpensTheReport() relies on.
    explicit GatewayFixture(int userType = 1)
    {
        // The order matters: reset the sandbox, store the profile, then create the context and let
        // syncFromAuth() read it. Each test so starts with 600519 as the bound company.
        sandbox.reset();
        Json profile{{"uid", "10001"}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}, {"user_type", userType}};
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), {}, profile));
        // A coroutine lambda reaches its captures through the closure object, which may be gone
        // after a suspension. Here "this" is used only before the co_await; the request is taken
        // by value and lives in the coroutine frame.
        auto request = [this](HttpRequest r) -> QCoro::Task<HttpResult> {
            if (r.url.contains(QLatin1String("bind"))) {
                // Recorded before the gate, so the line marks the start of the bind request and
                // not its end.
                events << QStringLiteral("bind ") + jsonText(r.params.value("stock_code", Json()));
                // A copy of the shared pointer, which keeps the promise alive while the request
                // waits on it.
                if (const auto gate = bindGate) {
                    QFuture<void> released = gate->future();
                    co_await released;
                }
            }
            co_return HttpResult::fromEnvelope(Json{{"state", 1}, {"msg", "ok"}, {"data", nullptr}});
        };
        StockContext::Options options;
        // Long enough that no poll falls due while a test runs.
        options.pollInterval = std::chrono::hours(1);
        stock = std::make_unique<StockContext>(
            std::make_shared<StockRepository>(std::make_shared<StockService>(request)), options);
        stock->syncFromAuth();
        QObject::connect(&home, &HomeNavigationController::changed, [this] { recordHomeRequest(); });
    }

    // The changed signal does not say which request is new, so all three are looked at and those
    // already recorded are skipped. One counter serves all kinds, which works only if their
    // sequence numbers rise together: after a tab request 1 and a detail request 2, a further
    // signal finds 1 > 2 false and does not record the tab again.
    void recordHomeRequest()
    {
        if (const auto &r = home.feedTabRequest(); r && r->sequence > seen) {
            events << QStringLiteral("feed-tab ") + r->categoryKey;
            seen = r->sequence;
        }
        if (const auto &r = home.feedDetailRequest(); r && r->sequence > seen) {
            const FeedDetailRequest &d = r->request;
            // An empty field stays visible as two adjacent bars, as in "fi-1||push_log". Passing
            // all values in one arg() call keeps a percent sign in one of them from being taken
            // for a placeholder.
            events << QStringLiteral("feed-detail %1|%2|%3|%4|%5|%6 %7")
                          .arg(d.feedItemId, d.objectId, d.objectType, d.stockCode, d.stockName, d.endpoint, d.method);
            seen = r->sequence;
        }
        if (const auto &r = home.conversationRequest(); r && r->sequence > seen) {
            events << QStringLiteral("ir ") + r->action.agent.prompt;
            seen = r->sequence;
        }
    }

    test::SessionSandbox sandbox;
    // Must stay above navigation, which binds a reference to it; members are initialised in the
    // order of declaration.
    QStringList events;
    int seen = 0;
    // Set: bind requests wait until the test finishes it.
    std::shared_ptr<QPromise<void>> bindGate;
    RecordingNavigation navigation{events};
    HomeNavigationController home;
    std::unique_ptr<StockContext> stock;
};

} // namespace

// There is no init() here: each test creates its own GatewayFixture, whose constructor resets the
// sandbox.
class TstAppPushNavigationGateway : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs the business data of a message, as JSON text, with the complete list of
    // events in order. An extra event fails a row just as a missing one does.
    void executesEachKind_data()
    {
        QTest::addColumn<QString>("businessData");
        QTest::addColumn<QStringList>("events");

        // The feed is opened first, then the detail is requested. Endpoint and method do not occur
        // in the message; they are filled in on the way.
        QTest::newRow("feed card")
            << R"({"go_detail": "mock_feed_card", "go_index": "fi-1", "object_type": "push_log", "stock_code": "600519", "stock_name": "云岭酿造"})"
            << QStringList{"go /app/feed instant", "feed-detail fi-1||push_log|600519|云岭酿造|/api/v2/feed/detail POST"};
        // The code is that of the bound company, so no bind request is expected.
        QTest::newRow("report list of the bound company")
            << R"({"go_detail": "ai_visual_list", "stock_code": "600519"})" << QStringList{"push /stocks/600519/reports"};
        // 000001 differs from the bound 600519, so the company is switched before the report
        // opens.
        QTest::newRow("report of another company")
            << R"({"go_detail": "report", "go_index": "42", "stock_code": "000001", "stock_name": "平安"})"
            << QStringList{"bind 000001", "push /reports/42"};
        QTest::newRow("report without a stock") << R"({"go_detail": "report", "go_index": "42"})"
                                                << QStringList{"push /reports/42"};
        // Also another company, but this page opens without a switch; the two hdy rows below
        // behave the same way.
        QTest::newRow("sentiment monitor") << R"({"go_detail": "find", "stock_code": "000001"})"
                                           << QStringList{"push /stocks/000001/sentiment"};
        // The tab is used twice: as a feed tab request before the page opens, and percent-encoded
        // in the page's query.
        QTest::newRow("sentiment detail with tab")
            << R"({"go_detail": "sjfx", "go_index": "7", "target_tab": "舆情监控"})"
            << QStringList{"feed-tab 舆情监控",
                           "push /sentiment/7?tab=%E8%88%86%E6%83%85%E7%9B%91%E6%8E%A7"};
        // The conversation request is raised before the move to the page that is to show it.
        QTest::newRow("ir conversation")
            << R"({"go_detail": "szirg", "agent_info": {"prompt": "问", "model_type": "ir", "plugin": "p", "stock_code": "1"}})"
            << QStringList{"ir 问", "go /app/ai"};
        // For this kind go_index carries the stock code.
        QTest::newRow("hdy list") << R"({"go_detail": "other_new/hdy_list", "go_index": "000001", "stock_name": "平安"})"
                                  << QStringList{"push /stocks/000001/interactions?name=%E5%B9%B3%E5%AE%89"};
        QTest::newRow("hdy detail") << R"({"go_detail": "hdy", "go_index": "hdy_1001", "stock_code": "000001"})"
                                    << QStringList{"push /interactions/hdy_1001"};
        QTest::newRow("feed tab first, top level over extras")
            << R"({"go_detail": "hdy", "go_index": "hdy_1", "target_tab": "announcement", "extras": {"target_tab": "policy"}})"
            << QStringList{"feed-tab announcement", "push /interactions/hdy_1"};
        // A tab of blanks counts as missing, so the one in extras is used.
        QTest::newRow("feed tab from extras")
            << R"({"go_detail": "ai_visual_list", "stock_code": "600519", "target_tab": " ", "extras": {"target_tab": "policy"}})"
            << QStringList{"feed-tab policy", "push /stocks/600519/reports"};
    }

    void executesEachKind()
    {
        QFETCH(QString, businessData);
        QFETCH(QStringList, events);
        GatewayFixture f;
        AppPushNavigationGateway gateway(f.navigation, f.home, f.stock.get());
        const PushParseResult parsed = PushPayloadParser::shared().parse(
            RawPushEnvelope{QStringLiteral("jpush"), QStringLiteral("m1"), {}, {}, Json::parse(businessData.toStdString())});
        // Has to hold before the action is dereferenced below.
        QVERIFY2(parsed.action, qPrintable(parsed.error));
        // True at once although no pushed page has closed.
        QVERIFY(QCoro::waitFor(gateway.execute(*parsed.action)));
        QCOMPARE(f.events, events);
    }

    // Hostile envelopes whose stock code cannot name a landing page: refused
    // by the parser, logged without their content, and nothing opens.
    void hostileEnvelopesOpenNothing_data()
    {
        QTest::addColumn<QString>("path");
        const QDir findings(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/findings"));
        const QStringList files = findings.entryList({QStringLiteral("push_*.json")}, QDir::Files, QDir::Name);
        // With no matching file there would be no rows and nothing would be checked, so a wrong or
        // unset directory variable has to fail here.
        QVERIFY(!files.isEmpty());
        for (const QString &file : files)
            QTest::newRow(qPrintable(file)) << findings.filePath(file);
    }

    void hostileEnvelopesOpenNothing()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::optional<Json> json = parseJson(QString::fromUtf8(file.readAll()));
        QVERIFY(json);
        RawPushEnvelope envelope = RawPushEnvelope::fromJson(*json);
        envelope.messageId = QStringLiteral("m-hostile");
        // A reference into the envelope that is read again after handle(), so the envelope must
        // not be moved from or changed in between.
        const Json &data = envelope.businessData;
        QVERIFY(!data.empty());

        const PushParseResult parsed = PushPayloadParser::shared().parse(envelope);
        QVERIFY2(!parsed.action, qPrintable(parsed.action ? parsed.action->deduplicationKey() : QString()));
        QVERIFY(!parsed.error.isEmpty());

        // The whole way of a live open: the coordinator with every gate open
        // and the real gateway as its executor.
        GatewayFixture f;
        // The gateway and the coordinator both write here, so the single expected line also shows
        // that the gateway logged nothing.
        QStringList log;
        AppPushNavigationGateway gateway(f.navigation, f.home, f.stock.get(), [&log](const QString &l) { log << l; });
        PushOpenCoordinator coordinator{PushOpenCoordinator::Options{
            {}, std::make_shared<test::InMemoryPushPendingStore>(), [] { return QStringLiteral("10001"); },
            [&log](const QString &l) { log << l; }}};
        // The executor is set and every gate opened before the message arrives. An empty event
        // list then means the message was refused, not that it is still waiting.
        coordinator.setExecutor(&gateway);
        coordinator.setAuthenticated(true);
        coordinator.setNavigationReady(true);
        coordinator.setStartupReady();
        QCoro::waitFor(coordinator.handle(envelope));
        // Gives work queued on the event loop a chance to run before the test concludes that
        // nothing happened.
        QCoreApplication::processEvents();
        QCOMPARE(f.events, QStringList());
        // A refused message is not kept for a later attempt.
        QCOMPARE(coordinator.queuedCount(), 0);
        QCOMPARE(log, QStringList{QStringLiteral("[PushNavigation] ignored invalid payload: ") + parsed.error});
        // The log line quotes no value of the payload but its kind.
        for (const auto &[key, value] : data.items()) {
            const QString text = jsonText(value);
            // The kind is exempt because the log line may name it. Empty texts are skipped because
            // every string contains the empty one.
            if (key != "go_detail" && !text.isEmpty())
                QVERIFY2(!log.first().contains(text), key.c_str());
        }
    }

    void refusedSwitchStillOpensTheReport()
    {
        GatewayFixture f(2); // a listed-company user may not switch
        QStringList log;
        AppPushNavigationGateway gateway(f.navigation, f.home, f.stock.get(), [&log](const QString &l) { log << l; });
        const PushParseResult parsed = PushPayloadParser::shared().parse(RawPushEnvelope{
            QStringLiteral("jpush"), {}, {}, {}, Json{{"go_detail", "report"}, {"go_index", "42"}, {"stock_code", "000001"}}});
        QVERIFY(QCoro::waitFor(gateway.execute(*parsed.action)));
        // No bind line: the switch is refused before a request is sent, and the report opens all
        // the same.
        QCOMPARE(f.events, QStringList{"push /reports/42"});
        QCOMPARE(log, QStringList{"[PushNavigation] switch stock failed: 上市公司用户不能切换公司"});
        QCOMPARE(f.stock->stockCode(), QStringLiteral("600519"));
    }

    void busySwitchIsLoggedLikeAFailure()
    {
        GatewayFixture f;
        QStringList log;
        AppPushNavigationGateway gateway(f.navigation, f.home, f.stock.get(), [&log](const QString &l) { log << l; });
        // A switch of the user's own that has not finished.
        f.bindGate = std::make_shared<QPromise<void>>();
        f.bindGate->start();
        StockSearchItem other;
        other.stockCode = QStringLiteral("000002");
        // Runs as far as the gate in the fixture's request function and stays suspended there, so
        // the context is still switching when the push arrives.
        auto running = f.stock->switchStock(other);
        QVERIFY(f.stock->isSwitching());
        const PushParseResult parsed = PushPayloadParser::shared().parse(RawPushEnvelope{
            QStringLiteral("jpush"), {}, {}, {}, Json{{"go_detail", "ai_visual_list"}, {"stock_code", "000001"}}});
        QVERIFY(QCoro::waitFor(gateway.execute(*parsed.action)));
        QCOMPARE(log.size(), 1);
        // Only the prefix is compared, which leaves the wording of the reason open.
        QVERIFY(log.first().startsWith(QStringLiteral("[PushNavigation] switch stock failed: ")));
        // The list also holds the bind line of the user's own switch, so it is searched and not
        // compared whole.
        QVERIFY(f.events.contains(QStringLiteral("push /stocks/000001/reports")));
        f.bindGate->finish();
        // Lets the released switch run to its end before the fixture it works on is destroyed.
        QCoro::waitFor(std::move(running));
    }
};

TVR_TEST_GUILESS_MAIN(TstAppPushNavigationGateway)
#include "tst_app_push_navigation_gateway.moc"
