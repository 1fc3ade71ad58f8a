/*
 * Drives ReportPreviewViewModel through whole loads against a local fake HTTP server and checks
 * the requests it sends, the message, spinner and retry states it shows, and when it asks to be
 * closed. A test signs in first, then creates the services and the view model, starts it and waits
 * for the load or the close request. Before each row the replies are reset to a working Markdown
 * report and an accepted company switch, so a test replaces only the reply it is about. The
 * signed-in user is bound to 000001, and a report of another company brings the switch into play.
 */
#include "app/app_services.h"
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "data/services/report_service.h"
#include "fake_platform/fake_platform.h"
#include "navigation/app_route_payloads.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/documents/report_preview_view_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// Where a company switch is sent; the tests look for it ahead of the detail request.
const QString kBindPath = QStringLiteral("/set_api/set_bind_company");

// Wraps `data` in a successful reply. It is inserted as it is, so it must already be valid JSON.
QByteArray reportDetailReply(const QByteArray &data)
{
    return "{\"state\":1,\"data\":" + data + "}";
}

// The name differs on purpose from the title "查阅" in arguments(), so a test can tell the loaded
// report's title from the one the page was opened with.
const QByteArray kMarkdownDetail = reportDetailReply(R"({"id":"r-1","name":"年报解读","text_type":2,"content":"# 要点"})");

} // namespace

// The server and the folder are shared by the whole run, while each test creates its own services
// and view model.
class TstReportPreviewViewModel : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QTemporaryDir m_dir;

    // Signs in as a user of `userType` bound to 000001, with `agentName` selected.
    void signIn(int userType, const QString &agentName = QStringLiteral("市值管理助手"))
    {
        // The agent's id is the "7" that arguments() and updateAgentId() use. The list is stored
        // first and the selection made after it, so the id names an agent this user has.
        const QList<CommonAgent> agents{CommonAgent{QStringLiteral("7"), agentName}};
        const Json profile{{"user_type", userType}, {"stock_code", "000001"}, {"stock_name", "甲公司"}};
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"), agents, profile));
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("7")));
    }

    // The company here is 600519 while signIn() binds 000001. A test that is not about switching
    // must set stockCode to 000001, or a bind request precedes its detail request.
    static ReportPreviewViewModel::Arguments arguments(Json extraParams = Json::object())
    {
        ReportPreviewViewModel::Arguments args;
        args.reportId = QStringLiteral("r-1");
        args.agentId = QStringLiteral("7");
        args.stockCode = QStringLiteral("600519");
        args.title = QStringLiteral("查阅");
        args.extraParams = std::move(extraParams);
        return args;
    }

    // Keeps the event loop running while it polls, which lets the replies arrive.
    static void waitLoaded(ReportPreviewViewModel &vm)
    {
        QTRY_VERIFY(!vm.isLoading());
    }

    // The paths of the requests, in the order the server received them.
    QStringList requestPaths() const
    {
        // Paths beginning with /quote or /market are left out, so that such requests cannot upset
        // an exact comparison with the expected list.
        QStringList paths;
        for (const auto &request : m_platform.requests()) {
            if (!request.path.startsWith(QLatin1String("/quote")) && !request.path.startsWith(QLatin1String("/market")))
                paths << request.path;
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // The defaults go in after clearReplies(), which would otherwise remove them. A test that sets
    // the same path again replaces the default for its own row only.
    void init()
    {
        m_sandbox.reset();
        ToastController::instance().reset();
        m_platform.clearReplies();
        m_platform.clearRequests();
        m_platform.setReply("POST", ReportService::kDetailPath, fake::Reply::json(kMarkdownDetail));
        m_platform.setReply("POST", kBindPath, fake::Reply::envelope(1, QString()));
    }

    // The bound company follows the report's before the detail is asked for;
    // a user who may not switch, or one already bound to it, just loads.
    void companyBeforeDetail_data()
    {
        QTest::addColumn<int>("userType");
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("boundAfter");
        // The path list fixes the order as well as the content: the bind request must reach the
        // server before the detail request.
        QTest::newRow("another company") << 1 << "600519" << QStringList{kBindPath, ReportService::kDetailPath}
                                         << "600519";
        // A user of type 2 may not switch: no bind request is sent and the binding stays at
        // 000001, yet the report is still loaded.
        QTest::newRow("listed-company user") << 2 << "600519" << QStringList{ReportService::kDetailPath} << "000001";
        // The code is compared without its outer spaces, so " 000001 " matches the bound company
        // and no switch is made.
        QTest::newRow("already bound") << 1 << " 000001 " << QStringList{ReportService::kDetailPath} << "000001";
    }

    void companyBeforeDetail()
    {
        QFETCH(int, userType);
        QFETCH(QString, stockCode);
        QFETCH(QStringList, paths);
        QFETCH(QString, boundAfter);
        signIn(userType);
        AppServices services;
        auto args = arguments(Json{{"company_name", " 云岭酿造 "}});
        args.stockCode = stockCode;
        ReportPreviewViewModel vm(&services, args);
        // The refused switch is only logged. Qt Test fails the row if an expected message never
        // comes, so this also proves that the switch was tried and turned down; it has to be set
        // up before start().
        if (userType == 2)
            QTest::ignoreMessage(QtDebugMsg, "[ReportPreview] switch stock failed: 上市公司用户不能切换公司");
        vm.start();
        waitLoaded(vm);
        QCOMPARE(requestPaths(), paths);
        QCOMPARE(services.stockContext()->stockCode(), boundAfter);
        if (paths.first() == kBindPath) {
            const Json sent = Json::parse(m_platform.requestsTo(kBindPath).first().body.toStdString());
            QCOMPARE(sent.dump().find("云岭酿造") != std::string::npos, true);
            // The name comes from the extra parameter " 云岭酿造 " and is trimmed before it is kept.
            QCOMPARE(services.stockContext()->stockName(), QStringLiteral("云岭酿造"));
        }
        QVERIFY(!vm.error());
        QVERIFY(vm.report());
        QCOMPARE(vm.report()->bodyKind(), ViewReportViewModel::MarkdownBody);
    }

    // The research assistant's version wins over the caller's own values.
    void researchAssistantParameters()
    {
        // The selected agent's name is the only part of the sign-in that differs from the other
        // tests, and it brings in the fixed parameters checked below.
        signIn(1, QStringLiteral("投研助手"));
        AppServices services;
        auto args = arguments(Json{{"version", "v1"}, {"from", "feed"}, {"type", 3}});
        args.stockCode = QStringLiteral("000001");
        ReportPreviewViewModel vm(&services, args);
        vm.start();
        waitLoaded(vm);
        const Json sent = Json::parse(m_platform.requestsTo(ReportService::kDetailPath).first().body.toStdString());
        // The caller's "v1" and "feed" are replaced by "v4" and "tyzs", while `type`, which the
        // assistant does not set, passes through as 3. A missing key would read as the default and
        // fail the comparison.
        QCOMPARE(sent.value("version", ""), "v4");
        QCOMPARE(sent.value("from", ""), "tyzs");
        QCOMPARE(sent.value("type", 0), 3);
        QCOMPARE(sent.value("id", ""), "r-1");
    }

    // What a failed or empty load shows; a retry loads again and shows the report.
    void failuresAndRetry_data()
    {
        // `reply` is used only with status 200; for any other status the server answers with the
        // bare status.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused with a message") << QByteArray(R"({"state":0,"msg":"报告不存在"})") << 200
                                                << "报告不存在";
        // With no message from the server, a fixed text stands in. A message of spaces alone, two
        // rows further down, is treated the same way.
        QTest::newRow("refused without a message") << QByteArray(R"({"state":0})") << 200 << "报告详情加载失败";
        QTest::newRow("server error") << QByteArray() << 500 << "请求失败: 500";
        QTest::newRow("blank message") << QByteArray(R"({"state":0,"msg":" "})") << 200 << "报告详情加载失败";
        // A message that contains a file path is not shown to the user; a general text takes its
        // place.
        QTest::newRow("message naming a path") << QByteArray(R"({"state":0,"msg":"missing /srv/reports/r-1"})") << 200
                                               << "报告加载失败，请稍后重试";
        // The server accepts the request, but the HTML is only spaces, so the load ends in a
        // message and without a report object.
        QTest::newRow("nothing to show") << reportDetailReply(R"({"text_type":1,"html":"  "})") << 200
                                         << "没有可展示的报告内容";
    }

    void failuresAndRetry()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(QString, message);
        signIn(1);
        AppServices services;
        auto args = arguments();
        args.stockCode = QStringLiteral("000001");
        m_platform.setReply("POST", ReportService::kDetailPath,
                            status == 200 ? fake::Reply::json(reply) : fake::Reply::httpStatus(status));
        ReportPreviewViewModel vm(&services, args);
        // The route is marked ready beforehand, so that showsReport() depends on the load alone.
        vm.setRouteReady(true);
        vm.start();
        waitLoaded(vm);
        QCOMPARE(vm.message(), message);
        QVERIFY(!vm.showsReport());
        QVERIFY(!vm.showsSpinner());
        QVERIFY(vm.canRetry());
        QVERIFY(!vm.report());

        // The good reply must be in place before retry(), which sends its request anew.
        m_platform.setReply("POST", ReportService::kDetailPath, fake::Reply::json(kMarkdownDetail));
        vm.retry();
        // Checked without waiting: retry() has to switch to loading at once, which brings the
        // spinner back and blocks a second retry meanwhile.
        QVERIFY(vm.isLoading());
        QVERIFY(vm.showsSpinner());
        QVERIFY(!vm.canRetry());
        waitLoaded(vm);
        QVERIFY(vm.showsReport());
        // One request for the failed load and one for the retry.
        QCOMPARE(m_platform.requestsTo(ReportService::kDetailPath).size(), 2);
        QCOMPARE(vm.report()->title(), QStringLiteral("年报解读"));
    }

    // A loaded report waits for the page's transition; covering the page later does not hide it.
    void reportWaitsForTheRoute()
    {
        signIn(1);
        AppServices services;
        auto args = arguments();
        args.stockCode = QStringLiteral("000001");
        ReportPreviewViewModel vm(&services, args);
        vm.start();
        waitLoaded(vm);
        // The load is over and the report exists, but it stays hidden behind the spinner until the
        // route is ready.
        QVERIFY(vm.report());
        QVERIFY(!vm.showsReport());
        QVERIFY(vm.showsSpinner());
        vm.setRouteReady(true);
        QVERIFY(vm.showsReport());
        QVERIFY(!vm.showsSpinner());
        // Readiness counts once: after the report has been shown, taking it back changes nothing.
        vm.setRouteReady(false);
        QVERIFY(vm.showsReport());
    }

    // The route payload's extra parameters and ask-AI hook reach the request and the report.
    void routePayload()
    {
        signIn(1);
        AppServices services;
        // Built without arguments and filled through its setters, the way QML creates an object.
        // Everything must be set before componentComplete(), which starts the load here in place
        // of start().
        ReportPreviewViewModel vm;
        vm.setServices(&services);
        vm.setReportId(QStringLiteral("r-1"));
        vm.setAgentId(QStringLiteral("7"));
        vm.setStockCode(QStringLiteral("000001"));
        vm.setTitle(QStringLiteral("查阅"));
        QString asked;
        ReportPreviewRoutePayload payload;
        payload.extraParams = Json{{"type", 3}};
        payload.onAskAiWithTitle = [&asked](const QString &title) { asked = title; };
        vm.setRoutePayload(QVariant::fromValue(payload));
        vm.componentComplete();
        waitLoaded(vm);
        const Json sent = Json::parse(m_platform.requestsTo(ReportService::kDetailPath).first().body.toStdString());
        QCOMPARE(sent.value("type", 0), 3);
        QCOMPARE(vm.report()->askAiLabel(), QStringLiteral("问AI"));
        // The hook gets the loaded report's title "年报解读", not the "查阅" the page was opened with.
        vm.report()->askAi();
        QCOMPARE(asked, QStringLiteral("年报解读"));
    }

    // An Office report goes to the save dialog with its message showing, and
    // the page is asked to close whether the user saves or cancels.
    void officeReportClosesThePage_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }

    void officeReportClosesThePage()
    {
        QFETCH(bool, save);
        signIn(1);
        AppServices services;
        auto args = arguments();
        args.stockCode = QStringLiteral("000001");
        // The same address serves as the detail's file url and as the download link, so one canned
        // file covers both.
        const QByteArray fileUrl = m_platform.baseUrl().toString().toUtf8() + "/files/r-1.docx";
        m_platform.setReply("POST", ReportService::kDetailPath,
                            fake::Reply::json(reportDetailReply("{\"name\":\"纪要\",\"text_type\":2,\"url\":\"" + fileUrl + "\"}")));
        m_platform.setReply("POST", ReportService::kDownloadPath,
                            fake::Reply::json("{\"state\":1,\"data\":{\"download_url\":\"" + fileUrl + "\"}}"));
        m_platform.setReply("GET", "/files/r-1.docx", fake::Reply::json("PK office"));

        // The row's tag keeps the two targets apart in the shared folder; otherwise the file from
        // "saved" would still be there when "cancelled" checks that none exists.
        const QString target = m_dir.filePath(QStringLiteral("office-%1.docx").arg(QTest::currentDataTag()));
        ReportPreviewViewModel vm(&services, args);
        QSignalSpy closing(&vm, &ReportPreviewViewModel::closeRequested);
        QString shownWhileAsked;
        // Starts as true so that the check for false below fails if the dialog is never asked for;
        // shownWhileAsked starts empty for the same reason.
        bool retryWhileAsked = true;
        SaveFileDialogService *dialog = services.saveFileDialog();
        // Reads the view model while the dialog is open, as the message and the retry state of
        // that moment cannot be seen afterwards, and then answers for the user.
        connect(dialog, &SaveFileDialogService::dialogRequested, this,
                [&](int requestId, const QString &, const QString &suggested, const QUrl &, const QStringList &) {
                    shownWhileAsked = vm.message();
                    retryWhileAsked = vm.canRetry();
                    // The link reply has no title, so the name is taken from the last segment of
                    // the address.
                    QCOMPARE(suggested, QStringLiteral("r-1.docx"));
                    if (save)
                        dialog->answer(requestId, QUrl::fromLocalFile(target));
                    else
                        dialog->cancel(requestId);
                },
                Qt::QueuedConnection); // the host answers after the dialog was shown
        vm.start();
        // The close request marks the end of the whole flow, dialog and download included, so the
        // file can be checked right after it.
        QTRY_COMPARE(closing.size(), 1);
        QCOMPARE(shownWhileAsked, QStringLiteral("Office 文件已转为下载"));
        QVERIFY(!retryWhileAsked);
        QVERIFY(!vm.report());
        QCOMPARE(QFile::exists(target), save);
        // Retry was refused while the dialog was open and is offered again once the flow is over,
        // whether the user saved or cancelled.
        QVERIFY(vm.canRetry());
    }
};

TVR_TEST_MAIN(TstReportPreviewViewModel)
#include "tst_report_preview_view_model.moc"
