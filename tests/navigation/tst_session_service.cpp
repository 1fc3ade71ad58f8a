/*
 * Runs the flows that begin or end a session against real service objects and checks everything
 * they should leave behind: the token and stored keys, the push queue, the signed-in flag, the
 * quote poll and the page landed on. Most tests store credentials first, build a SessionFixture,
 * wait for one flow to finish and compare the recorded navigation. The credentials live in the
 * static AuthManager rather than in the fixture, so they must be set before the stock context
 * reads its company from them. Server answers come from a scripted repository or from a fake
 * platform set as the API host.
 */
#include "app/app_services.h"
#include "app/my_app.h"
#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "data/repositories/auth_repository.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_session_controller.h"
#include "navigation/home_navigation_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/push_open_coordinator.h"
#include "navigation/session_service.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "state/stock_context.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QtTest>

using namespace tvr;

namespace {

// Shared by the scripted 403 and the request counts, so both refer to the same endpoint.
const QString kQuotePath = QStringLiteral("/market/get_trend_and_quotes");

// Records what the session flows ask of the navigation.
class RecordingSessionNavigation final : public AppNavigation
{
public:
    // Locations in call order. Tests compare the whole list, so a second, unwanted navigation
    // fails them just as a wrong target does.
    QStringList gone;
    void go(const QString &location, const QVariant &) override { gone << location; }
    // Pushes and pops leave no entry in `gone`. They finish at once with an empty result, so a
    // flow that awaits one is not held up.
    QCoro::Task<QVariant> push(QString, QVariant) override { co_return QVariant(); }
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
    void popToFirst() override {}
};

// Notes the message id of each push action it is given and reports success, so an empty list means
// that no queued open was carried out.
class RecordingSessionExecutor final : public PushActionExecutor
{
public:
    QStringList executed;
    QCoro::Task<bool> execute(PushAction action) override
    {
        executed << action.envelope().messageId;
        co_return true;
    }
};

// Builds an open whose payload is the same for each call. Only the id differs, and it is what the
// recording executor reads back as messageId.
RawPushEnvelope pushOpen(const QString &id)
{
    return RawPushEnvelope{QStringLiteral("jpush"), id, {}, {}, Json{{"go_detail", "report"}, {"go_index", "42"}}};
}

// An account repository that answers every request with `reply` and records the paths.
std::shared_ptr<AuthRepository> scriptedAuthRepository(Json reply, QStringList *paths)
{
    // The reply is copied into the handler, but `paths` is kept as a bare pointer. The caller's
    // list has to outlive the repository, which the tests ensure by declaring it before the
    // fixture.
    return std::make_shared<AuthRepository>(
        AuthService([reply, paths](HttpRequest request) -> QCoro::Task<HttpResult> {
            *paths << request.url;
            co_return HttpResult::fromEnvelope(reply);
        }));
}

// The session service over its own services, push queue, session flag and a recording navigation.
struct SessionFixture
{
    // `loggedIn` sets the session flag and the coordinator only. AuthManager is not touched, so a
    // test that needs a token or a bound company has to store it before building the fixture.
    explicit SessionFixture(bool loggedIn = true, AppServices::Repositories repositories = {})
        : services(std::move(repositories))
        , session(loggedIn)
        , service(&services, &coordinator, &session, &navigation)
    {
        // The coordinator keeps a signed-in flag of its own, which has to start out equal to the
        // session's.
        coordinator.setAuthenticated(loggedIn);
    }

    // The order of these members matters: the service holds the addresses of the other four, so it
    // is declared last to be built after them and destroyed before them.
    AppServices services;
    PushOpenCoordinator coordinator;
    AppSessionController session;
    RecordingSessionNavigation navigation;
    SessionService service;
};

} // namespace

class TstSessionService : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    void init()
    {
        // Runs before each data row. Credentials, preferences and toasts are process-wide, so a
        // token or message left by one row would show up in the next.
        m_sandbox.reset();
        ToastController::instance().reset();
    }

    void loginSuccessGoesToSafeRedirect_data()
    {
        QTest::addColumn<QString>("loginLocation");
        QTest::addColumn<QString>("landing");
        // The redirect is percent-encoded: %2Freports%2F5 decodes to /reports/5.
        QTest::newRow("redirect to a report") << "/login?redirect=%2Freports%2F5" << "/reports/5";
        // %3F and %3D decode to ? and =, so the inner query belongs to the target and has to
        // survive.
        QTest::newRow("redirect keeps its query") << "/login?redirect=%2Freports%2F5%3Ftab%3Da" << "/reports/5?tab=a";
        // Following this one would put a user who has just signed in back on the login page, so
        // the landing is the feed, as it is without a redirect.
        QTest::newRow("redirect to login") << "/login?redirect=%2Flogin" << "/app/feed";
        QTest::newRow("no redirect") << "/login" << "/app/feed";
        // The decoded value app/feed has no leading slash, yet the landing still has to be an
        // absolute path.
        QTest::newRow("relative redirect") << "/login?redirect=app%2Ffeed" << "/app/feed";
        // Scheme and host are dropped and the path /reports/5 remains, so a link can't lead out of
        // the application.
        QTest::newRow("absolute address keeps only its path")
            << "/login?redirect=https%3A%2F%2Fevil.example%2Freports%2F5" << "/reports/5";
    }

    void loginSuccessGoesToSafeRedirect()
    {
        QFETCH(QString, loginLocation);
        QFETCH(QString, landing);
        // Starts signed out, so both flags checked below can only have been raised by
        // completeLogin().
        SessionFixture f(false);

        f.service.completeLogin(loginLocation);

        QVERIFY(f.coordinator.isAuthenticated());
        QVERIFY(f.session.isLoggedIn());
        QCOMPARE(f.navigation.gone, QStringList{landing});
    }

    // A login after a logout binds the new profile's company and polls its quote again.
    void loginAfterLogoutPollsTheNewCompany()
    {
        // Set before the fixture is built, because the stock context takes its company from this
        // profile.
        AuthManager::setAuth("t", "s", Json{{"stock_code", "600000"}});
        SessionFixture f;
        StockContext *stock = f.services.stockContext();
        f.service.endSession();
        // Without this check the last one would prove nothing: a poll that had never stopped would
        // pass it too.
        QVERIFY(!stock->isPolling());
        // completeLogin() receives only a location, so the new profile has to be in AuthManager
        // before the call.
        AuthManager::setAuth("t2", "s2", Json{{"stock_code", "000001"}});
        f.service.completeLogin("/login");
        QCOMPARE(stock->stockCode(), "000001");
        QVERIFY(stock->isPolling());
    }

    void logoutEndsOnLoginAfterTheNotice()
    {
        // persistAuth() writes to storage as well as to memory, which gives the later check on the
        // stored expiry key something to find removed.
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json{{"stock_code", "600000"}}));
        SessionFixture f;
        StockContext *stock = f.services.stockContext();
        QCOMPARE(stock->stockCode(), "600000");
        QString tokenAtNotice;
        // Reads the token while the notice runs. It must still be "t" then, because the server can
        // only be told which session ends while the credentials exist.
        f.service.setLogoutNotice([&]() -> QCoro::Task<void> {
            tokenAtNotice = AuthManager::token();
            co_return;
        });

        QCoro::waitFor(f.service.runLogout());

        QCOMPARE(tokenAtNotice, "t");
        QVERIFY(AuthManager::token().isEmpty());
        QVERIFY(!Preferences::instance().contains(AuthManager::kExpireKey));
        QVERIFY(!f.coordinator.isAuthenticated());
        QVERIFY(!f.session.isLoggedIn());
        QCOMPARE(f.navigation.gone, QStringList{"/login"});
        QVERIFY(stock->stockCode().isEmpty());
        QVERIFY(!stock->isPolling());
        // The company bound at the start had a quote load of its own, and its loading flag must
        // not outlive the session.
        QVERIFY(!stock->isLoadingQuote());
    }

    // A server that never answers delays the logout by the notice's time-out only.
    void logoutAgainstSilentServer()
    {
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        // The port is known only once the platform has started, and the host has to be set before
        // the fixture sends anything.
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        platform.setReply("POST", "/login/app_logout", fake::Reply::hang());
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json{{"uid", "1"}}));
        SessionFixture f;
        // No notice is installed here, so the service's own one posts to the hanging endpoint. 200
        // ms keeps the test short.
        f.service.setLogoutNoticeTimeout(std::chrono::milliseconds(200));

        QCoro::waitFor(f.service.runLogout());

        // Exactly one request shows that the notice was tried and then given up, not skipped.
        QCOMPARE(platform.requestsTo("/login/app_logout").size(), 1);
        QCOMPARE(f.navigation.gone, QStringList{"/login"});
        // Checks the current and the legacy keys one by one, and the message names the key that
        // was left behind. The vault is a separate store and is checked after the loop.
        for (const QString &key : {AuthManager::kTokenKey, AuthManager::kTokenSecretKey, AuthManager::kExpireKey,
                                   AuthManager::kUserProfileKey, AuthManager::kCommonAgentsKey, AuthManager::kAgentIdKey,
                                   AuthManager::kLegacyTokenKey, AuthManager::kLegacyTokenSecretKey})
            QVERIFY2(!Preferences::instance().contains(key), qPrintable(key));
        QVERIFY(m_sandbox.vault().isEmpty());
    }

    void accountCancellation_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QString>("toast");
        // State 1 means accepted and 0 refused. The server's message becomes the toast, and an
        // empty one shows no toast.
        QTest::newRow("accepted") << QByteArray("{\"state\":1,\"msg\":\"\"}") << true << "";
        QTest::newRow("refused") << QByteArray("{\"state\":0,\"msg\":\"存在未完成订单\"}") << false << "存在未完成订单";
    }

    void accountCancellation()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, cancelled);
        QFETCH(QString, toast);
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        platform.setReply("POST", "/login/log_off", fake::Reply::json(reply));
        // An empty profile binds no company, so no quote request mixes with the cancellation.
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json::object()));
        SessionFixture f;
        // Attached before the flow starts, since the signal is emitted while it runs.
        QSignalSpy finished(&f.service, &SessionService::accountCancellationFinished);

        QCOMPARE(QCoro::waitFor(f.service.runAccountCancellation()), cancelled);
        // Each expectation follows from `cancelled`: a refusal has to leave flag, queue state,
        // token and page exactly as they were.
        QCOMPARE(f.session.isLoggedIn(), !cancelled);
        QCOMPARE(f.coordinator.isAuthenticated(), !cancelled);
        QCOMPARE(AuthManager::token().isEmpty(), cancelled);
        QCOMPARE(f.navigation.gone, cancelled ? QStringList{"/login"} : QStringList{});
        // The signal comes once in both cases, and its argument carries the outcome.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), cancelled);
        auto &toasts = ToastController::instance();
        QCOMPARE(toasts.rowCount(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QCOMPARE(toasts.data(toasts.index(0), ToastController::MessageRole).toString(), toast);
    }

    // The cancellation asks the application's account repository, not one of its own.
    void accountCancellationUsesTheServicesRepository()
    {
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json::object()));
        QStringList paths;
        AppServices::Repositories repositories;
        repositories.auth = scriptedAuthRepository(Json{{"state", 1}}, &paths);
        SessionFixture f(true, repositories);

        QVERIFY(QCoro::waitFor(f.service.runAccountCancellation()));
        // One entry means one request, and it went through the repository handed to AppServices.
        QCOMPARE(paths, QStringList{"/login/log_off"});
    }

    // Revoking consent ends the server session with the credentials it had and
    // waits for that before clearing the session and closing the application.
    void privacyRevocationWaitsForTheNoticeThenCloses()
    {
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json::object()));
        SessionFixture f;
        QStringList steps;
        // Suspends for 20 ms between its two entries. A flow that started the notice without
        // awaiting it would record "close" ahead of "notice-end".
        f.service.setLogoutNotice([&]() -> QCoro::Task<void> {
            steps << "notice-begin:" + AuthManager::token() + "/" + AuthManager::tokenSecret();
            const auto noticeTime = std::chrono::milliseconds(20);
            co_await QCoro::sleepFor(noticeTime);
            steps << "notice-end:" + AuthManager::token();
        });
        // Joins the token and the visited locations at closing time. With the token cleared and
        // the login page opened this gives "close:" + "" + "/login".
        f.service.setCloseApplication([&] { steps << "close:" + AuthManager::token() + f.navigation.gone.join(','); });

        QCoro::waitFor(f.service.runPrivacyRevocation());

        QCOMPARE(steps, (QStringList{"notice-begin:t/s", "notice-end:t", "close:/login"}));
        QVERIFY(!f.session.isLoggedIn());
    }

    // Every flow that ends a session drops the push opens queued for it: the
    // next user never has them carried out.
    void everyEndOfSessionDropsQueuedPushOpens_data()
    {
        // The text selects the branch in the test body; a value that matches neither comparison
        // there runs the account cancellation.
        QTest::addColumn<QString>("flow");
        QTest::newRow("logout") << "logout";
        QTest::newRow("privacy revocation") << "privacy revocation";
        QTest::newRow("account cancellation") << "account cancellation";
    }

    void everyEndOfSessionDropsQueuedPushOpens()
    {
        QFETCH(QString, flow);
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json{{"stock_code", "600000"}}));
        QStringList paths;
        AppServices::Repositories repositories;
        repositories.auth = scriptedAuthRepository(Json{{"state", 1}}, &paths);
        SessionFixture f(true, repositories);
        // Logout and revocation both await the notice. This one completes at once, so neither
        // needs a server.
        f.service.setLogoutNotice([]() -> QCoro::Task<void> { co_return; });
        f.service.setCloseApplication([] {});
        // Navigation is not ready yet, so the opens wait in the queue.
        QCoro::waitFor(f.coordinator.handle(pushOpen("m1")));
        QCoro::waitFor(f.coordinator.handle(pushOpen("m2")));
        // Makes the later count of 0 meaningful: both opens really were waiting.
        QCOMPARE(f.coordinator.queuedCount(), 2);

        if (flow == QLatin1String("logout"))
            QCoro::waitFor(f.service.runLogout());
        else if (flow == QLatin1String("privacy revocation"))
            QCoro::waitFor(f.service.runPrivacyRevocation());
        else
            QVERIFY(QCoro::waitFor(f.service.runAccountCancellation()));

        QCOMPARE(f.coordinator.queuedCount(), 0);
        QVERIFY(f.services.stockContext()->stockCode().isEmpty());
        QVERIFY(!f.services.stockContext()->isPolling());
        // The next user signs in and every gate opens: nothing of the old session runs.
        RecordingSessionExecutor executor;
        // Executor, startup, navigation and login are all in place before restorePending() is
        // awaited, so an open that had survived would have no gate left to hold it back.
        f.coordinator.setExecutor(&executor);
        f.coordinator.setStartupReady();
        f.coordinator.setNavigationReady(true);
        f.service.completeLogin("/login");
        QCoro::waitFor(f.coordinator.restorePending());
        QVERIFY(executor.executed.isEmpty());
    }

    // A 403 ends the session like a logout: the bound company is forgotten and
    // its quote poll stops, so no further refused request goes out.
    void authErrorEndsTheSessionAndItsQuotePoll()
    {
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        platform.setReply("POST", kQuotePath, fake::Reply::httpStatus(403));
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json{{"stock_code", "600000"}}));
        // MyApp takes both objects by reference, so they are declared first and destroyed after
        // it.
        PushOpenCoordinator coordinator;
        HomeNavigationController home;
        MyApp app(coordinator, home);
        StockContext *stock = app.stockContext();
        // Polls every 10 ms, always within trading hours.
        stock->setPollInterval(std::chrono::milliseconds(10));
        // 2:00 UTC is 10:00 in Beijing, inside the morning session.
        stock->setClock([] { return QDateTime(QDate(2024, 3, 4), QTime(2, 0), QTimeZone::utc()); });
        // A plain QObject will do as navigator, because the test only listens to the
        // replaceAllRequested signal.
        QObject navigator;
        app.navigation()->setNavigator(&navigator);
        QSignalSpy replaced(app.navigation(), &NativeAppNavigation::replaceAllRequested);
        QCoro::waitFor(coordinator.handle(pushOpen("m1")));
        QCOMPARE(coordinator.queuedCount(), 1);
        QCOMPARE(stock->stockCode(), "600000");

        // The first quote load (at construction) is refused.
        QTRY_VERIFY(!app.sessionController()->isLoggedIn());
        QCOMPARE(replaced.size(), 1);
        // The third argument of the signal is the location.
        QCOMPARE(replaced.first().at(2).toString(), QStringLiteral("/login"));
        QVERIFY(stock->stockCode().isEmpty());
        QVERIFY(!stock->isLoadingQuote());
        QVERIFY(!stock->isPolling());
        QVERIFY(!coordinator.isAuthenticated());
        QCOMPARE(coordinator.queuedCount(), 0);

        const qsizetype sent = platform.requestsTo(kQuotePath).size();
        QCOMPARE(sent, 1);
        // Even a poll timer that fires sends nothing for the forgotten company.
        auto *timer = stock->findChild<QTimer *>();
        QVERIFY(timer);
        // Fires the signal by hand, since a stopped timer never would.
        for (int i = 0; i < 3; ++i)
            QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        // Five poll intervals of 10 ms, enough for a late request to reach the server before it is
        // counted.
        QTest::qWait(50);
        QCOMPARE(platform.requestsTo(kQuotePath).size(), sent);
        // The login page was opened once, so neither the refusal nor the extra ticks led to a
        // second navigation.
        QCOMPARE(replaced.size(), 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstSessionService)
#include "tst_session_service.moc"
