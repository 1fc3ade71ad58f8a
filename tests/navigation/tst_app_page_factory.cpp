#include "common/auth_manager.h"
#include "common/app_toast.h"
#include "common/http_utils.h"
#include "common/preferences.h"
#include "fake_platform/fake_platform.h"
#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_route_payloads.h"
#include "navigation/app_session_controller.h"
#include "support/session_sandbox.h"
#include "views_models/market/stock_context.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// Records what the factory's flows ask of the navigation.
class RecordingNavigation final : public AppNavigation
{
public:
    QStringList gone;
    void go(const QString &location, const QVariant &) override { gone << location; }
    QCoro::Task<QVariant> push(QString, QVariant) override { co_return QVariant(); }
    QCoro::Task<QVariant> pushPage(AppPage, AppRouteSettings) override { co_return QVariant(); }
};

QVariant payload(const QString &kind)
{
    if (kind == QLatin1String("materials-12") || kind == QLatin1String("materials-13")
        || kind == QLatin1String("materials-12-no-files")) {
        WorkbenchMaterialSelectionRoutePayload p;
        p.preset.id = kind.contains(QLatin1String("13")) ? QStringLiteral("13") : QStringLiteral("12");
        p.preset.needFile = !kind.endsWith(QLatin1String("no-files"));
        p.returnSelection = true;
        return QVariant::fromValue(p);
    }
    if (kind.startsWith(QLatin1String("document-"))) {
        PushDocumentRoutePayload p;
        p.content.id = kind.mid(9);
        return QVariant::fromValue(p);
    }
    if (kind == QLatin1String("preview")) {
        ReportPreviewRoutePayload p;
        p.title = QStringLiteral("年报解读");
        p.extraParams = Json{{"type", 3}};
        return QVariant::fromValue(p);
    }
    if (kind == QLatin1String("instant"))
        return QVariant::fromValue(InstantNavigationRoutePayload{});
    return {};
}

QString fileOf(const AppPage &page)
{
    return page.component.toString().mid(AppPageFactory::kPagesRoot.size());
}

} // namespace

class TstAppPageFactory : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    void init()
    {
        m_sandbox.reset();
    }

    // Every row of the route table: the page it builds (the placeholder's page
    // name, the error page's message) from a location and a payload.
    void routeTable_data()
    {
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected"); // page name, error message, section or login location

        const QString home = QStringLiteral("home/HomePage.qml");
        const QString login = QStringLiteral("login/LoginPage.qml");
        const QString ph = QStringLiteral("app/PlaceholderPage.qml");
        const QString err = QStringLiteral("app/AppRouteErrorPage.qml");
        const auto row = [](const char *name, bool in, const char *loc, const char *extra, const QString &file,
                            const char *expected) {
            QTest::newRow(name) << in << QString::fromUtf8(loc) << QString::fromLatin1(extra) << file
                                << QString::fromUtf8(expected);
        };

        row("root logged in", true, "/", "", home, "feed");
        row("root logged out", false, "/", "", login, "/login");
        row("login", false, "/login?redirect=%2Freports%2F5", "", login, "/login?redirect=%2Freports%2F5");
        row("app feed", true, "/app/feed", "", home, "feed");
        row("app factor dashboard", true, "/app/factor-dashboard", "", home, "factor-dashboard");
        row("app unknown section", true, "/app/settings", "", err, "主导航地址无效");
        row("app camel-case section", true, "/app/factorDashboard", "", err, "主导航地址无效");
        row("app three segments", true, "/app/feed/x", "", err, "页面不存在");
        row("profile", true, "/profile", "", ph, "ProfilePage");
        row("account security", true, "/profile/account-security", "", ph, "AccountSecurityPage");
        row("account cancellation", true, "/profile/account-cancellation", "", ph, "AccountCancellationPage");
        row("message notifications", true, "/profile/message-notifications", "", ph, "NotificationSettingsPage");
        row("subscriptions", true, "/profile/subscriptions", "", ph, "NotificationSubscriptionSettingsPage");
        row("notifications", true, "/notifications", "", ph, "NotificationRecordsPage");
        row("conversation history", true, "/conversations/history", "", ph, "ConversationHistoryPage");
        row("feedback", true, "/profile/feedback", "", ph, "FeedbackReportPage");
        row("about", true, "/profile/about", "", ph, "AboutUsPage");
        row("personal info", true, "/profile/personal-info-collection", "", ph, "PersonalInfoCollectionPage");
        row("service agreement", false, "/legal/service-agreement", "", ph, "ProfileWebViewPage");
        row("privacy policy", false, "/legal/privacy-policy", "", ph, "ProfileWebViewPage");
        row("stock search", true, "/stocks/search", "", QStringLiteral("market/StockSearchPage.qml"), "/stocks/search");
        row("not found", true, "/not-found", "", err, "页面不存在");
        row("stock detail", true, "/stocks/current/600000", "", ph, "StockDetailPage");
        row("stock detail wins over interactions", true, "/stocks/current/interactions", "", ph, "StockDetailPage");
        row("stock detail long code", true, "/stocks/current/123456789012345678901234567890123", "", err,
            "股票代码无效");
        row("materials", true, "/workbench/materials/12", "materials-12", ph, "WorkbenchMaterialSelectionPage");
        row("materials without payload", true, "/workbench/materials/12", "", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials other type", true, "/workbench/materials/12", "materials-13", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials type without files", true, "/workbench/materials/12", "materials-12-no-files", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials id not numeric", true, "/workbench/materials/1a", "materials-12", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials wrong payload kind", true, "/workbench/materials/12", "preview", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("report preview", true, "/report-previews/r1/7/600000", "", ph, "ReportPreviewPage");
        row("report preview agent not numeric", true, "/report-previews/r1/x/600000", "", err, "报告智能体 ID 无效");
        row("report preview id too long", true,
            "/report-previews/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/7/600000",
            "", err, "报告预览 ID 无效");
        row("report preview bad code", true, "/report-previews/r1/7/123456789012345678901234567890123", "", err,
            "报告股票代码无效");
        row("document", true, "/documents/abc", "document-abc", ph, "PushDocumentPage");
        row("document other id", true, "/documents/abc", "document-abd", err, "文档缺少恢复数据，请从原入口重新打开");
        row("document without payload", true, "/documents/abc", "", err, "文档缺少恢复数据，请从原入口重新打开");
        row("document encoded slash", true, "/documents/a%2Fb", "document-a/b", err, "文档 ID 无效");
        row("interaction", true, "/interactions/hdy_12", "", ph, "PushHdyDetailPage");
        row("interaction bad id", true, "/interactions/12", "", err, "互动易详情 ID 无效");
        row("interaction list", true, "/stocks/600000/interactions?name=%E6%B5%A6%E5%8F%91", "", ph,
            "PushHdyListPage");
        row("sentiment", true, "/sentiment/42?tab=news", "", ph, "PushSentimentDetailPage");
        row("sentiment bad id", true, "/sentiment/4x", "", err, "舆情详情 ID 无效");
        row("sentiment monitor", true, "/stocks/600000/sentiment", "", ph, "PushSentimentMonitorPage");
        row("report", true, "/reports/5", "", ph, "PushReportDetailPage");
        row("report bad id", true, "/reports/r5", "", err, "报告 ID 无效");
        row("report list", true, "/stocks/600000/reports", "", ph, "PushReportListPage");
        row("comparables", true, "/stocks/600000/comparables?name=x", "", ph, "ComparableCompanyPage");
        row("unknown stock page", true, "/stocks/600000/other", "", err, "页面不存在");
        row("unknown", true, "/nowhere", "", err, "页面不存在");
    }

    void routeTable()
    {
        QFETCH(bool, loggedIn);
        QFETCH(QString, location);
        QFETCH(QString, extra);
        QFETCH(QString, file);
        QFETCH(QString, expected);

        AppSessionController session(loggedIn);
        AppPageFactory factory({}, &session, nullptr);
        const AppPage page = factory.build(location, payload(extra));
        QCOMPARE(fileOf(page), file);
        const QVariantMap &p = page.properties;
        if (file.endsWith(QLatin1String("HomePage.qml")))
            QCOMPARE(p.value("section").toString(), expected);
        else if (file.endsWith(QLatin1String("LoginPage.qml")) || file.endsWith(QLatin1String("StockSearchPage.qml")))
            QCOMPARE(p.value("location").toString(), expected);
        else if (file.endsWith(QLatin1String("AppRouteErrorPage.qml")))
            QCOMPARE(p.value("message").toString(), expected);
        else
            QCOMPARE(p.value("pageName").toString(), expected);
    }

    // What the pages are built from travels with them.
    void pageArguments()
    {
        AppSessionController session(true);
        AppPageFactory factory({}, &session, nullptr);

        auto args = factory.build("/stocks/600000/interactions?name=%E6%B5%A6%E5%8F%91").properties["arguments"].toMap();
        QCOMPARE(args["stockCode"].toString(), "600000");
        QCOMPARE(args["stockName"].toString(), QString::fromUtf8("浦发"));

        args = factory.build("/stocks/60%2000%2F1/reports").properties["arguments"].toMap();
        QCOMPARE(args["stockCode"].toString(), "60 00/1");

        AppPage preview = factory.build("/report-previews/r1/7/600000");
        QCOMPARE(preview.properties["title"].toString(), QString::fromUtf8("查阅"));
        preview = factory.build("/report-previews/r1/7/600000", payload("preview"));
        QCOMPARE(preview.properties["title"].toString(), QString::fromUtf8("年报解读"));
        QCOMPARE(preview.properties["arguments"].toMap()["extraParams"].toMap()["type"].toInt(), 3);

        QCOMPARE(factory.build("/app/database").properties["homeTab"].toInt(), 2);
        QCOMPARE(factory.build("/app/factor-dashboard").properties["homeTab"].toInt(), 5);
        QVERIFY(factory.build("/legal/privacy-policy").properties["arguments"].toMap()["url"].toString().endsWith(
            "/set_api/privacy"));
        QCOMPARE(factory.build("/sentiment/42?tab=news").properties["arguments"].toMap()["tab"].toString(), "news");
    }

    void loginSuccessGoesToSafeRedirect_data()
    {
        QTest::addColumn<QString>("loginLocation");
        QTest::addColumn<QString>("landing");
        QTest::newRow("redirect to a report") << "/login?redirect=%2Freports%2F5" << "/reports/5";
        QTest::newRow("redirect keeps its query") << "/login?redirect=%2Freports%2F5%3Ftab%3Da" << "/reports/5?tab=a";
        QTest::newRow("redirect to login") << "/login?redirect=%2Flogin" << "/app/feed";
        QTest::newRow("no redirect") << "/login" << "/app/feed";
        QTest::newRow("relative redirect") << "/login?redirect=app%2Ffeed" << "/app/feed";
        QTest::newRow("absolute address keeps only its path")
            << "/login?redirect=https%3A%2F%2Fevil.example%2Freports%2F5" << "/reports/5";
    }

    void loginSuccessGoesToSafeRedirect()
    {
        QFETCH(QString, loginLocation);
        QFETCH(QString, landing);
        AppSessionController session(false);
        QList<bool> authenticated;
        AppPageFactory factory([&](bool a) { authenticated << a; }, &session, nullptr);
        RecordingNavigation navigation;
        factory.setNavigation(&navigation);

        factory.completeLogin(loginLocation);

        QCOMPARE(authenticated, QList<bool>{true});
        QVERIFY(session.isLoggedIn());
        QCOMPARE(navigation.gone, QStringList{landing});
    }

    void logoutEndsOnLoginAfterTheNotice()
    {
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json{{"stock_code", "600000"}}));
        AppSessionController session(true);
        StockContext stock(std::make_shared<StockRepository>(std::make_shared<StockService>()));
        stock.syncFromAuth();
        QCOMPARE(stock.stockCode(), "600000");
        QList<bool> authenticated;
        AppPageFactory factory([&](bool a) { authenticated << a; }, &session, &stock);
        RecordingNavigation navigation;
        factory.setNavigation(&navigation);
        QString tokenAtNotice;
        factory.setLogoutNotice([&]() -> QCoro::Task<void> {
            tokenAtNotice = AuthManager::token();
            co_return;
        });

        QCoro::waitFor(factory.runLogout());

        QCOMPARE(tokenAtNotice, "t");
        QVERIFY(AuthManager::token().isEmpty());
        QVERIFY(!Preferences::instance().contains(AuthManager::kExpireKey));
        QCOMPARE(authenticated, QList<bool>{false});
        QVERIFY(!session.isLoggedIn());
        QCOMPARE(navigation.gone, QStringList{"/login"});
        QVERIFY(stock.stockCode().isEmpty());
    }

    // A server that never answers delays the logout by the notice's time-out only.
    void logoutAgainstSilentServer()
    {
        fake::FakePlatform platform;
        QVERIFY(platform.start());
        QVERIFY(HttpUtils::setApiHost(platform.baseUrl().toString()));
        platform.setReply("POST", "/login/app_logout", fake::Reply::hang());
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json{{"uid", "1"}}));
        AppSessionController session(true);
        AppPageFactory factory([](bool) {}, &session, nullptr);
        RecordingNavigation navigation;
        factory.setNavigation(&navigation);
        factory.setLogoutNoticeTimeout(std::chrono::milliseconds(200));

        QCoro::waitFor(factory.runLogout());

        QCOMPARE(platform.requestsTo("/login/app_logout").size(), 1);
        QCOMPARE(navigation.gone, QStringList{"/login"});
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
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json::object()));
        ToastController::instance().reset();
        AppSessionController session(true);
        AppPageFactory factory([](bool) {}, &session, nullptr);
        RecordingNavigation navigation;
        factory.setNavigation(&navigation);

        QCOMPARE(QCoro::waitFor(factory.runAccountCancellation()), cancelled);
        QCOMPARE(session.isLoggedIn(), !cancelled);
        QCOMPARE(AuthManager::token().isEmpty(), cancelled);
        QCOMPARE(navigation.gone, cancelled ? QStringList{"/login"} : QStringList{});
        auto &toasts = ToastController::instance();
        QCOMPARE(toasts.rowCount(), toast.isEmpty() ? 0 : 1);
        if (!toast.isEmpty())
            QCOMPARE(toasts.data(toasts.index(0), ToastController::MessageRole).toString(), toast);
    }

    // Revoking consent ends the server session with the credentials it had and
    // waits for that before clearing the session and closing the application.
    void privacyRevocationWaitsForTheNoticeThenCloses()
    {
        QCoro::waitFor(AuthManager::persistAuth("t", "s", {}, Json::object()));
        AppSessionController session(true);
        AppPageFactory factory([](bool) {}, &session, nullptr);
        RecordingNavigation navigation;
        factory.setNavigation(&navigation);
        QStringList steps;
        factory.setLogoutNotice([&]() -> QCoro::Task<void> {
            steps << "notice-begin:" + AuthManager::token() + "/" + AuthManager::tokenSecret();
            co_await QCoro::sleepFor(std::chrono::milliseconds(20));
            steps << "notice-end:" + AuthManager::token();
        });
        factory.setCloseApplication([&] { steps << "close:" + AuthManager::token() + navigation.gone.join(','); });

        QCoro::waitFor(factory.runPrivacyRevocation());

        QCOMPARE(steps, (QStringList{"notice-begin:t/s", "notice-end:t", "close:/login"}));
        QVERIFY(!session.isLoggedIn());
    }
};

QTEST_GUILESS_MAIN(TstAppPageFactory)
#include "tst_app_page_factory.moc"
