/*
 * Checks how a location string and an optional payload become an AppPage, that is, a QML component
 * with a property map. The table-driven cases build one page each through a factory made from the
 * registered routes and a session, then compare the component's file and one telling property.
 * Other cases look closely at the properties a page receives, and at a route table put together
 * from registrations local to the test. Two helpers keep the expectations short: one turns a text
 * key from the table into a typed payload, the other cuts a component down to its path below the
 * pages root.
 */
#include "common/http_utils.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_route_payloads.h"
#include "navigation/app_session_controller.h"
#include "navigation/routes/app_routes.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

// Builds the payload that a short key in the table stands for, since a data row can hold text more
// easily than a typed payload. An empty or unknown key falls through to an invalid QVariant, which
// is how rows without a payload are expressed.
QVariant payload(const QString &kind)
{
    if (kind.startsWith(QLatin1String("materials-"))) {
        // Preset 3 of agent 12 (13 for "materials-13"); "materials-preset-12" is
        // preset 12 of agent 3, which a path of 12 must not match.
        WorkbenchMaterialSelectionRoutePayload p;
        const bool swapped = kind == QLatin1String("materials-preset-12");
        p.preset.id = swapped ? QStringLiteral("12") : QStringLiteral("3");
        // Read from left to right: the swapped key gives 3, a key containing "13" gives 13, and
        // the rest give 12. "materials-12" and "materials-12-no-files" therefore share agent 12
        // and differ only in needFile.
        p.preset.agentId = swapped ? 3 : kind.contains(QLatin1String("13")) ? 13 : 12;
        p.preset.needFile = !kind.endsWith(QLatin1String("no-files"));
        // pageArguments() reads this flag back from the page's routePayload.
        p.returnSelection = true;
        return QVariant::fromValue(p);
    }
    if (kind.startsWith(QLatin1String("document-"))) {
        PushDocumentRoutePayload p;
        // The prefix "document-" is nine characters long, so "document-a/b" leaves the id "a/b",
        // slash included.
        p.content.id = kind.mid(9);
        return QVariant::fromValue(p);
    }
    if (kind == QLatin1String("preview")) {
        ReportPreviewRoutePayload p;
        p.title = QStringLiteral("年报解读");
        // A JSON number and not a string, so that pageArguments() can tell whether the type
        // survives the trip through the page.
        p.extraParams = Json{{"type", 3}};
        return QVariant::fromValue(p);
    }
    if (kind == QLatin1String("instant"))
        return QVariant::fromValue(InstantNavigationRoutePayload{});
    return {};
}

// Cuts the root off by its length alone, without comparing the prefix. A component outside the
// root comes out as a wrongly cut path and fails the comparison.
QString fileOf(const AppPage &page)
{
    return page.component.toString().mid(AppPageFactory::kPagesRoot.size());
}

} // namespace

// QtTest runs each private slot as a test and pairs routeTable() with routeTable_data() by name.
// Every test makes its own session and factory, so between tests only the sandbox and a static
// list in the last one live on.
class TstAppPageFactory : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;

private slots:
    // QtTest calls this before each test function, and again before each data row, so that no row
    // sees the session left by an earlier one.
    void init()
    {
        m_sandbox.reset();
    }

    // A leading U+FEFF is part of the id: decoding the location keeps it, so
    // the payload of the same id still matches.
    void idWithLeadingByteOrderMark()
    {
        // The flag is the login state, as routeTable() passes it. The session is declared before
        // the factory because the factory is given its address; locals are destroyed in reverse
        // order, so the session outlives it.
        AppSessionController session(true);
        AppPageFactory factory(AppRouteTable(appRouteRegistrations()), &session);
        PushDocumentRoutePayload p;
        // U+FEFF is EF BB BF in UTF-8, the three escapes in the location below. If decoding
        // dropped it, the path would yield "abc", the payload id would no longer match and the
        // error page would be built.
        p.content.id = QString(QChar(0xFEFF)) + QStringLiteral("abc");
        const AppPage page = factory.build(QStringLiteral("/documents/%EF%BB%BFabc"), QVariant::fromValue(p));
        QCOMPARE(fileOf(page), QStringLiteral("push/PushDocumentPage.qml"));
    }

    // Every row of the route table: the page it builds (the placeholder's page
    // name, the error page's message) from a location and a payload.
    void routeTable_data()
    {
        // Names and types here must match the QFETCH calls in routeTable(), and the order must
        // match the values streamed by the row helper below.
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected"); // page name, error message, section or login location

        const QString home = QStringLiteral("home/HomePage.qml");
        const QString login = QStringLiteral("login/LoginPage.qml");
        const QString err = QStringLiteral("app/AppRouteErrorPage.qml");
        // Location and expectation are read as UTF-8 because the expected messages are Chinese;
        // the payload key is plain ASCII, so Latin-1 is enough.
        const auto row = [](const char *name, bool in, const char *loc, const char *extra, const QString &file,
                            const char *expected) {
            QTest::newRow(name) << in << QString::fromUtf8(loc) << QString::fromLatin1(extra) << file
                                << QString::fromUtf8(expected);
        };

        // The same location leads to two pages: home with the section "feed" when logged in, login
        // when logged out.
        row("root logged in", true, "/", "", home, "feed");
        row("root logged out", false, "/", "", login, "/login");
        // The expected text equals the input: the page receives the location with its query still
        // escaped, "%2Freports%2F5" and not "/reports/5".
        row("login", false, "/login?redirect=%2Freports%2F5", "", login, "/login?redirect=%2Freports%2F5");
        row("app feed", true, "/app/feed", "", home, "feed");
        row("app factor dashboard", true, "/app/factor-dashboard", "", home, "factor-dashboard");
        // An unknown section has its own message, while the three-segment path below fits no route
        // and gets the general "not found" one. Section names are matched in their dashed form, so
        // the camel-case spelling counts as unknown too.
        row("app unknown section", true, "/app/settings", "", err, "主导航地址无效");
        row("app camel-case section", true, "/app/factorDashboard", "", err, "主导航地址无效");
        row("app three segments", true, "/app/feed/x", "", err, "页面不存在");
        row("profile", true, "/profile", "", QStringLiteral("profile/ProfilePage.qml"), "/profile");
        row("account security", true, "/profile/account-security", "",
            QStringLiteral("profile/AccountSecurityPage.qml"), "/profile/account-security");
        row("account cancellation", true, "/profile/account-cancellation", "",
            QStringLiteral("profile/AccountCancellationPage.qml"), "/profile/account-cancellation");
        row("message notifications", true, "/profile/message-notifications", "",
            QStringLiteral("profile/NotificationSettingsPage.qml"), "/profile/message-notifications");
        row("notifications", true, "/notifications", "",
            QStringLiteral("notifications/NotificationRecordsPage.qml"), "/notifications");
        row("subscriptions", true, "/profile/subscriptions", "",
            QStringLiteral("profile/NotificationSubscriptionSettingsPage.qml"), "/profile/subscriptions");
        row("conversation history", true, "/conversations/history", "",
            QStringLiteral("chat/ConversationHistoryPage.qml"), "/conversations/history");
        row("feedback", true, "/profile/feedback", "", QStringLiteral("profile/FeedbackReportPage.qml"),
            "/profile/feedback");
        row("about", true, "/profile/about", "", QStringLiteral("profile/AboutUsPage.qml"), "/profile/about");
        row("personal info", true, "/profile/personal-info-collection", "",
            QStringLiteral("profile/PersonalInfoCollectionPage.qml"), "/profile/personal-info-collection");
        // Both legal pages are built in a logged-out session. They share one QML file, so only the
        // location tells them apart here; pageArguments() checks their addresses and titles.
        row("service agreement", false, "/legal/service-agreement", "",
            QStringLiteral("profile/ProfileWebViewPage.qml"), "/legal/service-agreement");
        row("privacy policy", false, "/legal/privacy-policy", "",
            QStringLiteral("profile/ProfileWebViewPage.qml"), "/legal/privacy-policy");
        row("stock search", true, "/stocks/search", "", QStringLiteral("market/StockSearchPage.qml"), "/stocks/search");
        row("not found", true, "/not-found", "", err, "页面不存在");
        row("stock detail", true, "/stocks/current/600000", "",
            QStringLiteral("market/StockDetailPage.qml"), "/stocks/current/600000");
        // This path has the shape of a stock detail ("/stocks/current/600000") and also of an
        // interaction list ("/stocks/600000/interactions"). The detail page must win, with
        // "interactions" taken as the code.
        row("stock detail wins over interactions", true, "/stocks/current/interactions", "",
            QStringLiteral("market/StockDetailPage.qml"), "/stocks/current/interactions");
        // The code has 33 characters and is refused with the stock code message, so the route
        // itself did match.
        row("stock detail long code", true, "/stocks/current/123456789012345678901234567890123", "", err,
            "股票代码无效");
        // The number in the path is compared with the payload's agentId: 12 against 12 here. The
        // rows below break one condition each and all expect the same message: no payload, agent
        // 13, agent 3, a preset that needs no files, a path id that is not a number, and a payload
        // of another type.
        row("materials", true, "/workbench/materials/12", "materials-12",
            QStringLiteral("workbench/WorkbenchMaterialSelectionPage.qml"), "/workbench/materials/12");
        row("materials without payload", true, "/workbench/materials/12", "", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials other type", true, "/workbench/materials/12", "materials-13", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials matched on the preset id", true, "/workbench/materials/12", "materials-preset-12", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials type without files", true, "/workbench/materials/12", "materials-12-no-files", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials id not numeric", true, "/workbench/materials/1a", "materials-12", err,
            "生成类型素材参数无效，请从交付物重新打开");
        row("materials wrong payload kind", true, "/workbench/materials/12", "preview", err,
            "生成类型素材参数无效，请从交付物重新打开");
        // Three variables follow the prefix: report id, agent id and stock code. Each is checked
        // separately and has its own message, as the next rows show; a payload is not required.
        row("report preview", true, "/report-previews/r1/7/600000", "",
            QStringLiteral("documents/ReportPreviewPage.qml"), "/report-previews/r1/7/600000");
        row("report preview agent not numeric", true, "/report-previews/r1/x/600000", "", err, "报告智能体 ID 无效");
        row("report preview id too long", true,
            "/report-previews/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/7/600000",
            "", err, "报告预览 ID 无效");
        row("report preview bad code", true, "/report-previews/r1/7/123456789012345678901234567890123", "", err,
            "报告股票代码无效");
        const QString push = QStringLiteral("push/");
        row("document", true, "/documents/abc", "document-abc", push + "PushDocumentPage.qml", "/documents/abc");
        // One letter differs between path and payload. A mismatch gives the same message as a
        // payload that is absent.
        row("document other id", true, "/documents/abc", "document-abd", err, "文档缺少恢复数据，请从原入口重新打开");
        row("document without payload", true, "/documents/abc", "", err, "文档缺少恢复数据，请从原入口重新打开");
        // The payload id equals the decoded path id, "a/b", so this is no mismatch: the slash
        // makes the id itself invalid, hence the other message.
        row("document encoded slash", true, "/documents/a%2Fb", "document-a/b", err, "文档 ID 无效");
        row("interaction", true, "/interactions/hdy_12", "", push + "PushHdyDetailPage.qml", "/interactions/hdy_12");
        // Only the prefix is missing compared with the accepted "hdy_12" above.
        row("interaction bad id", true, "/interactions/12", "", err, "互动易详情 ID 无效");
        row("interaction list", true, "/stocks/600000/interactions?name=%E6%B5%A6%E5%8F%91", "",
            push + "PushHdyListPage.qml", "/stocks/600000/interactions?name=%E6%B5%A6%E5%8F%91");
        row("sentiment", true, "/sentiment/42?tab=news", "", push + "PushSentimentDetailPage.qml", "/sentiment/42?tab=news");
        // A leading digit is not enough: "4x" is refused as a whole.
        row("sentiment bad id", true, "/sentiment/4x", "", err, "舆情详情 ID 无效");
        row("sentiment monitor", true, "/stocks/600000/sentiment", "", push + "PushSentimentMonitorPage.qml", "/stocks/600000/sentiment");
        row("report", true, "/reports/5", "", push + "PushReportDetailPage.qml", "/reports/5");
        row("report bad id", true, "/reports/r5", "", err, "报告 ID 无效");
        row("report list", true, "/stocks/600000/reports", "", push + "PushReportListPage.qml", "/stocks/600000/reports");
        row("comparables", true, "/stocks/600000/comparables?name=x", "",
            QStringLiteral("market/ComparableCompanyPage.qml"), "/stocks/600000/comparables?name=x");
        // The code is well formed, but no route ends in "other", so the general message applies
        // and not one about the code.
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
        AppPageFactory factory(AppRouteTable(appRouteRegistrations()), &session);
        const AppPage page = factory.build(location, payload(extra));
        QCOMPARE(fileOf(page), file);
        const QVariantMap &p = page.properties;
        // The file decides which property the expectation is compared with: section for home,
        // location for most real pages, message for the error page. Whatever matches no branch is
        // compared by pageName, the property placeholder pages carry, so a new real page needs an
        // entry in this chain.
        if (file.endsWith(QLatin1String("HomePage.qml")))
            QCOMPARE(p.value("section").toString(), expected);
        else if (file.endsWith(QLatin1String("LoginPage.qml")) || file.endsWith(QLatin1String("StockSearchPage.qml"))
                 || file.endsWith(QLatin1String("ReportPreviewPage.qml"))
                 || file.endsWith(QLatin1String("ConversationHistoryPage.qml"))
                 || file.endsWith(QLatin1String("ComparableCompanyPage.qml"))
                 || file.endsWith(QLatin1String("StockDetailPage.qml"))
                 || file.endsWith(QLatin1String("NotificationRecordsPage.qml"))
                 || file.endsWith(QLatin1String("FeedbackReportPage.qml"))
                 || file.endsWith(QLatin1String("NotificationSubscriptionSettingsPage.qml"))
                 || file.startsWith(QLatin1String("profile/")) || file.startsWith(QLatin1String("push/"))
                 || file.endsWith(QLatin1String("WorkbenchMaterialSelectionPage.qml")))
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
        AppPageFactory factory(AppRouteTable(appRouteRegistrations()), &session);

        // The location property keeps its escapes, as the table shows, but stockName arrives
        // decoded: six escaped bytes become two characters.
        auto args = factory.build("/stocks/600000/interactions?name=%E6%B5%A6%E5%8F%91").properties;
        QCOMPARE(args["stockCode"].toString(), "600000");
        QCOMPARE(args["stockName"].toString(), QString::fromUtf8("浦发"));

        // A code may carry a market suffix; the dot and the letters come through unchanged.
        args = factory.build("/stocks/000001.SZ/reports").properties;
        QCOMPARE(args["stockCode"].toString(), "000001.SZ");
        // Decoded, a code that only escapes carried is no stock code.
        args = factory.build("/stocks/60%2000%2F1/reports").properties;
        // The segment decodes to "60 00/1". Getting the stock code message shows that the escaped
        // slash did not split the path into further segments, and that the check sees the decoded
        // text.
        QCOMPARE(args["message"].toString(), QStringLiteral("股票代码无效"));

        // A document page is built from the content its opener handed over.
        PushDocumentRoutePayload document;
        // Must equal the id in the path below, or the error page would be built instead.
        document.content.id = QStringLiteral("abc-1");
        document.content.title = QString::fromUtf8("年度报告");
        document.content.html = QStringLiteral("<p>x</p>");
        args = factory.build("/documents/abc-1", QVariant::fromValue(document)).properties;
        QCOMPARE(args["documentTitle"].toString(), document.content.title);
        QCOMPARE(args["html"].toString(), document.content.html);
        QCOMPARE(args["url"].toString(), QString());

        AppPage preview = factory.build("/report-previews/r1/7/600000");
        // The title used when no payload supplies one; the second build of the same location
        // replaces it with the payload's.
        QCOMPARE(preview.properties["title"].toString(), QString::fromUtf8("查阅"));
        QCOMPARE(preview.properties["reportId"].toString(), "r1");
        QCOMPARE(preview.properties["agentId"].toString(), "7");
        QCOMPARE(preview.properties["stockCode"].toString(), "600000");
        // Reading a missing key of a non-const map inserts an invalid QVariant, so this holds
        // whether the key is absent or present without a value.
        QVERIFY(!preview.properties["routePayload"].isValid());
        preview = factory.build("/report-previews/r1/7/600000", payload("preview"));
        QCOMPARE(preview.properties["title"].toString(), QString::fromUtf8("年报解读"));
        // The payload travels whole: the extra parameters keep their JSON types.
        const auto carried = preview.properties["routePayload"].value<ReportPreviewRoutePayload>();
        // The fallback 0 differs from the expected 3, so a lost key cannot pass unnoticed.
        QCOMPARE(carried.extraParams.value("type", 0), 3);

        // The material page gets the generation type and the mode whole.
        const AppPage materials = factory.build("/workbench/materials/12", payload("materials-12"));
        // If the property held another type, value() would return a default-constructed payload,
        // and the comparisons with the preset chosen in payload() would show it.
        const auto chosen = materials.properties["routePayload"].value<WorkbenchMaterialSelectionRoutePayload>();
        QCOMPARE(chosen.preset.id, "3");
        QCOMPARE(chosen.preset.agentId, 12);
        QVERIFY(chosen.returnSelection);

        AppPage comparables = factory.build("/stocks/600519/comparables?name=%E4%BA%91%E5%B2%AD%E9%85%BF%E9%80%A0");
        QCOMPARE(comparables.properties["stockCode"].toString(), "600519");
        QCOMPARE(comparables.properties["name"].toString(), QString::fromUtf8("云岭酿造"));
        // Without a query the name is empty and the page is still built.
        QCOMPARE(factory.build("/stocks/600519/comparables").properties["name"].toString(), QString());
        QCOMPARE(factory.build("/stocks/current/600519").properties["stockCode"].toString(), "600519");

        // The section is also handed over as a number: "database" gives 2 and "factor-dashboard"
        // gives 5.
        QCOMPARE(factory.build("/app/database").properties["homeTab"].toInt(), 2);
        QCOMPARE(factory.build("/app/factor-dashboard").properties["homeTab"].toInt(), 5);
        const AppPage privacy = factory.build("/legal/privacy-policy");
        // Compared with what apiHost() returns at run time, so the check does not depend on one
        // fixed host.
        QCOMPARE(privacy.properties["url"].toString(), HttpUtils::apiHost() + "/set_api/privacy");
        QCOMPARE(privacy.properties["title"].toString(), QString::fromUtf8("隐私政策"));
        const AppPage service = factory.build("/legal/service-agreement");
        QCOMPARE(service.properties["url"].toString(), HttpUtils::apiHost() + "/set_api/service");
        QCOMPARE(service.properties["title"].toString(), QString::fromUtf8("服务协议"));
        QCOMPARE(factory.build("/sentiment/42?tab=news").properties["tab"].toString(), "news");
        QCOMPARE(factory.build("/stocks/600000/sentiment").properties["tab"].toString(), QString());
    }

    // A feature adds a route with a row in its own registration; the narrowest
    // row wins whatever the order, a second row for a pattern is
    // refused, and a failing row yields the error page instead of an exception.
    void rowsFromFeatureRegistrations()
    {
        // Static, so that the row builders below can use it without capturing it. Static storage
        // also outlasts the call, hence the clear() before use.
        static QStringList built;
        built.clear();
        const QList<AppRouteRegistration> registrations{
            [](AppRouteTable &table) {
                // variable(0) counts the variable segments from zero, so the name after the colon
                // plays no part in reading it.
                table.add("/things/:id/parts", [](const AppRouteRequest &r) {
                    built << "parts:" + r.variable(0);
                    return placeholderPage(r.location, "PartsPage", "parts");
                });
            },
            [](AppRouteTable &table) {
                // "/things/featured/parts" fits this row and the one registered before it. This
                // one must win because its literal segment comes first, not because of its
                // position in the table.
                table.add("/things/featured/:part", [](const AppRouteRequest &r) {
                    built << "featured:" + r.variable(0) + ":" + r.queryValue("q");
                    return placeholderPage(r.location, "FeaturedPage", "featured");
                });
                // Has the same shape as "/things/:id/parts"; another variable name does not make
                // it another pattern. If it were accepted, "duplicate" would turn up in the list.
                // The return type is spelled out because "return {}" gives the compiler nothing to
                // deduce from.
                table.add("/things/:other/parts", [](const AppRouteRequest &) -> AppPage {
                    built << "duplicate";
                    return {};
                });
                // The return type is needed here too: a body that only throws would be deduced as
                // void.
                table.add("/broken", [](const AppRouteRequest &) -> AppPage { throw std::runtime_error("broken"); });
            },
        };
        AppSessionController session(true);
        AppPageFactory factory(AppRouteTable(registrations), &session);
        // Four add() calls leave three rows, since the repeated pattern is dropped.
        QCOMPARE(factory.routes().rows().size(), 3);

        QCOMPARE(factory.build("/things/featured/parts?q=a%20b").properties["pageName"].toString(), "FeaturedPage");
        QCOMPARE(factory.build("/things/a%2Fb/parts").properties["pageName"].toString(), "PartsPage");
        // Checks which builders ran, in what order and with what values: "a%20b" arrives as "a b",
        // and "a%2Fb" as the single variable "a/b".
        QCOMPARE(built, (QStringList{"featured:parts:a b", "parts:a/b"}));
        // Three ways to the same page: a builder that throws, a path with no row, and "/login",
        // which the application's own table knows but this one does not. The error page keeps the
        // location that was asked for.
        for (const char *location : {"/broken", "/things", "/login"}) {
            const AppPage page = factory.build(location);
            QCOMPARE(fileOf(page), "app/AppRouteErrorPage.qml");
            QCOMPARE(page.properties["message"].toString(), QString::fromUtf8("页面不存在"));
            QCOMPARE(page.properties["location"].toString(), QString::fromLatin1(location));
        }
    }
};

// The generated moc code is included after this because the Q_OBJECT class is defined in a source
// file, and that code needs the complete class before it.
TVR_TEST_GUILESS_MAIN(TstAppPageFactory)
#include "tst_app_page_factory.moc"
