/*
 * Runs report downloads and report openings against a local fake HTTP server and checks what the
 * user is left with: the toast, the file on disk, the page pushed and the requests sent. The save
 * dialog answers by itself and the navigation only records, so a whole flow runs without a window.
 * The server has to be up before its base URL goes to HttpUtils and into the canned replies.
 * Before each test row the session, the sign-in, the toasts and the recorded requests start
 * afresh, while canned replies stay in place, so a test sets those it relies on.
 */
#include "support/shown_toasts.h"
#include "common/auth_manager.h"
#include "common/loading_dialog_service.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "common/toast_controller.h"
#include "fake_platform/fake_platform.h"
#include "support/answering_save_dialog.h"
#include "support/session_sandbox.h"
#include "navigation/app_navigation.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_payloads.h"
#include "support/test_main.h"
#include "views_models/documents/report_downloads.h"
#include "views_models/documents/view_report_view_model.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;
using tvr::test::shownToasts;
using tvr::test::toastText;

namespace {

// Records what is pushed; a push completes at once.
class RecordingNavigation final : public AppNavigation
{
public:
    // Locations given to push(), in call order; lastExtra keeps just the latest extra. Pages given
    // to pushPage() are recorded apart, in `pages`.
    QStringList pushed;
    QVariant lastExtra;

    // This and popToFirst() leave no record, so a test cannot notice a call to either.
    void go(const QString &, const QVariant &) override {}
    void popToFirst() override {}
    QCoro::Task<QVariant> push(QString location, QVariant extra) override
    {
        pushed << location;
        lastExtra = extra;
        co_return QVariant();
    }
    // The pushed page's file and, for a report, its title: the report lives only while its page does.
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings) override
    {
        // The entry is the component's file name, with the title added when the "report" property
        // holds a view model, as in "ViewReport.qml:纪要". A missing property or one of another type
        // gives a null pointer, and the file name then stands alone. The title is copied out here
        // because the report may be gone by the time a test looks.
        QString pushedPage = page.component.fileName();
        if (auto *report = page.properties.value("report").value<ViewReportViewModel *>())
            pushedPage += QLatin1Char(':') + report->title();
        pages << pushedPage;
        co_return QVariant();
    }
    QStringList pages;
};

} // namespace

// The server and the temporary folder last for the whole run, so files saved by one row are still
// there for the next, and a row that checks for a file needs a name of its own.
class TstReportDownloads : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    QTemporaryDir m_dir;

    // Builds a successful link reply whose address points at the fake server. The parts are joined
    // without JSON escaping, so path and title must hold no quotes or backslashes. The data
    // functions may call it because Qt Test runs them after initTestCase(), when the server has
    // its address.
    QByteArray linkReply(const char *path, const char *title = "") const
    {
        return "{\"state\":1,\"data\":{\"download_url\":\"" + m_platform.baseUrl().toString().toUtf8() + path
            + "\",\"title\":\"" + title + "\"}}";
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // Qt Test calls this before each data row as well as before each plain test. The toast
    // controller is a single shared instance, so without its reset a toast from an earlier row
    // would upset the exact list comparisons.
    void init()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        ToastController::instance().reset();
        m_platform.clearRequests();
    }

    // The rows go down the order of preference: the link's own name, the last segment of the
    // address, the cleaned fallback, and last the fixed word "report".
    void fileNames_data()
    {
        QTest::addColumn<QString>("linkName");
        QTest::addColumn<QString>("uri");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QString>("name");
        // The link's name wins over y.pdf in the address and loses its outer spaces.
        QTest::newRow("link name") << " 年报.pdf " << "https://b.test/x/y.pdf" << "t" << "年报.pdf";
        QTest::newRow("last path segment, decoded") << "" << "https://b.test/x/%E5%B9%B4%E6%8A%A5.docx" << "t"
                                                    << "年报.docx";
        // The address has no last segment, so the fallback is used: outer spaces go, "/" and ":"
        // each become "_", and the three spaces shrink to one, giving "a_b_c d".
        QTest::newRow("fallback cleaned") << "" << "https://b.test/" << " a/b:c   d " << "a_b_c d";
        QTest::newRow("fallback of a slash") << "" << "https://b.test/" << "/" << "_";
        // A fallback of spaces alone counts as empty, not as a name made of spaces.
        QTest::newRow("nothing at all") << "" << "https://b.test/" << "  " << "report";
    }

    void fileNames()
    {
        QFETCH(QString, linkName);
        QFETCH(QString, uri);
        QFETCH(QString, fallback);
        QFETCH(QString, name);
        QCOMPARE(resolveReportDownloadFileName(linkName, QUrl(uri), fallback), name);
    }

    // `shown` holds the finished toast text except for the word "success", which outcomes() turns
    // into the real text, since that one names a target path made from the row's tag.
    void outcomes_data()
    {
        QTest::addColumn<QByteArray>("link");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("shown");
        QTest::newRow("saved") << linkReply("/files/r.pdf", "季度报告.pdf") << false << "success";
        QTest::newRow("cancelled") << linkReply("/files/r.pdf") << true << toastText(ToastController::Info, "已取消下载");
        // The link is granted and the user picks a target, so the failure comes from fetching the
        // file itself; the toast carries the HTTP status.
        QTest::newRow("file missing") << linkReply("/files/missing.pdf") << false
                                      << toastText(ToastController::Error, "文件下载失败：404");
        // With state 0 the server's own message is shown as it stands.
        QTest::newRow("link refused") << QByteArray("{\"state\":0,\"msg\":\"报告已删除\"}") << false
                                      << toastText(ToastController::Error, "报告已删除");
        // The request succeeds but brings no download_url, which has to end in an error toast and
        // not in a fetch of an empty address.
        QTest::newRow("no address") << QByteArray("{\"state\":1,\"data\":{}}") << false
                                    << toastText(ToastController::Error, "报告下载地址为空");
    }

    void outcomes()
    {
        QFETCH(QByteArray, link);
        QFETCH(bool, cancel);
        QFETCH(QString, shown);
        m_platform.setReply("POST", ReportService::kDownloadPath, fake::Reply::json(link));
        // The content does not matter here: the test checks that the target exists, not what is in
        // it.
        m_platform.setReply("GET", "/files/r.pdf", fake::Reply::json("%PDF-1.7 报告"));
        m_platform.setReply("GET", "/files/missing.pdf", fake::Reply::httpStatus(404));
        test::AnsweringSaveDialog dialog;
        // The row's tag goes into the name because m_dir is shared: a file left by "saved" under a
        // common name would make the other rows see a target that should not exist.
        const QString target = m_dir.filePath(QStringLiteral("saved-%1.pdf").arg(QTest::currentDataTag()));
        // An unset answer is how the fake dialog cancels.
        if (!cancel)
            dialog.answer = target;
        QObject context;
        // waitFor() runs an event loop until the task has ended, so the checks below see the final
        // state.
        QCoro::waitFor(downloadReportFile(&context, QStringLiteral("fallback"), QStringLiteral("r-1"),
                                          std::make_shared<ReportRepository>(std::make_shared<ReportService>()), &dialog));
        const QString expected = shown == QLatin1String("success")
            ? toastText(ToastController::Success, QStringLiteral("已保存到 ") + target)
            : shown;
        QCOMPARE(shownToasts(), QStringList{expected});
        // In each outcome but success nothing may be left at the target, not even after the failed
        // fetch in "file missing".
        QCOMPARE(QFile::exists(target), shown == QLatin1String("success"));
        QVERIFY(m_platform.requestsTo(ReportService::kDownloadPath).first().body.contains("\"report_id\":\"r-1\""));
    }

    // The demo's Office report: its link names the bucket, the address is
    // signed, and the signed file arrives whole where the user chose.
    void demoReportDownloadsEndToEnd()
    {
        QVERIFY(m_platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        OssUrlSigning::setHosts({});
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("demo.docx"));
        QObject context;
        QCoro::waitFor(downloadReportFile(&context, QStringLiteral("简报"), QStringLiteral("r-9003"),
                                          std::make_shared<ReportRepository>(std::make_shared<ReportService>()), &dialog));
        QCOMPARE(shownToasts(), QStringList{toastText(ToastController::Success, QStringLiteral("已保存到 ") + *dialog.answer)});
        // The suggested name is the report's own, not the "简报" passed as the fallback.
        QCOMPARE(dialog.suggestedName, QStringLiteral("同业估值对比简报.docx"));
        // 524288 bytes is 512 * 1024; a transfer cut short would show up here.
        QCOMPARE(QFileInfo(*dialog.answer).size(), 524288);
        // One signing and one fetch: neither step may be repeated for a single download.
        QCOMPARE(m_platform.requestsTo(OssUrlSigning::kSignPath).size(), 1);
        QCOMPARE(m_platform.requestsTo(QStringLiteral("/bucket/reports/r-9003.docx")).size(), 1);
    }

    // The ids are checked in the order report, agent, company. The first row leaves all three
    // blank and still expects the report warning, which fixes that order. An id of spaces alone
    // counts as missing.
    void openingNeedsEveryId_data()
    {
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("agentId");
        QTest::addColumn<QString>("stockCode");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no report id") << " " << "" << "" << "当前报告缺少详情标识";
        QTest::newRow("no agent") << "r-1" << "" << "600519" << "当前报告缺少智能体标识";
        QTest::newRow("no company") << "r-1" << "7" << " " << "当前报告缺少股票代码";
    }

    void openingNeedsEveryId()
    {
        QFETCH(QString, reportId);
        QFETCH(QString, agentId);
        QFETCH(QString, stockCode);
        QFETCH(QString, warning);
        RecordingNavigation navigation;
        QCoro::waitFor(openReport(&navigation, agentId, QStringLiteral("年报"), reportId, stockCode));
        QCOMPARE(shownToasts(), QStringList{toastText(ToastController::Warning, warning)});
        QVERIFY(navigation.pushed.isEmpty());
    }

    // The preview page of the trimmed ids opens, carrying the title, the extra
    // parameters and the ask-AI hook.
    void openingPushesThePreview()
    {
        // The ids go in with stray spaces, " 7 ", " r-1 " and "600519 ", and must come out trimmed
        // in the pushed location.
        RecordingNavigation navigation;
        QString asked;
        QCoro::waitFor(openReport(&navigation, QStringLiteral(" 7 "), QStringLiteral("年报解读"), QStringLiteral(" r-1 "),
                                  QStringLiteral("600519 "), Json{{"type", 3}},
                                  [&asked](const QString &title) { asked = title; }));
        QCOMPARE(navigation.pushed,
                 QStringList{AppRouteLocations::reportPreview(QStringLiteral("r-1"), QStringLiteral("7"),
                                                              QStringLiteral("600519"))});
        // If the extra held another type, value() would give a default payload, and the title
        // check below would fail on an empty string.
        const auto payload = navigation.lastExtra.value<ReportPreviewRoutePayload>();
        QCOMPARE(payload.title.value_or(QString()), QStringLiteral("年报解读"));
        QCOMPARE(payload.extraParams.value("type", 0), 3);
        QVERIFY(payload.onAskAiWithTitle);
        // Only the lambda above writes `asked`, so this call proves that the payload carries the
        // caller's own hook.
        payload.onAskAiWithTitle(QStringLiteral("年报解读"));
        QCOMPARE(asked, QStringLiteral("年报解读"));
        QVERIFY(shownToasts().isEmpty());
    }

    // Without a navigation service the report is loaded under a modal
    // spinner, then shown, downloaded or refused.
    void openingDirectly_data()
    {
        // An empty `page` means that nothing is pushed and an empty `shown` that no toast appears.
        // "{{file}}" is filled in by the test with an address on the fake server.
        QTest::addColumn<QByteArray>("detail");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Markdown report") << QByteArray("{\"state\":1,\"data\":{\"name\":\"纪要\",\"text_type\":2,\"content\":\"# x\"}}")
                                         << "ViewReport.qml:纪要" << "";
        // Content of spaces alone counts as no content, so a warning takes the place of an empty
        // page.
        QTest::newRow("nothing to show") << QByteArray("{\"state\":1,\"data\":{\"text_type\":2,\"content\":\" \"}}") << ""
                                         << toastText(ToastController::Warning, "没有数据");
        QTest::newRow("refused") << QByteArray("{\"state\":0,\"msg\":\"报告不存在\"}") << ""
                                 << toastText(ToastController::Error, "报告不存在");
        // text_type is 2 as in the Markdown row, but the detail gives a .docx address in place of
        // content, so the report goes to the download, where the dialog cancels.
        QTest::newRow("Office file") << QByteArray("{\"state\":1,\"data\":{\"text_type\":2,\"url\":\"{{file}}\"}}") << ""
                                     << toastText(ToastController::Info, "已取消下载");
    }

    void openingDirectly()
    {
        QFETCH(QByteArray, detail);
        QFETCH(QString, page);
        QFETCH(QString, shown);
        const QByteArray file = m_platform.baseUrl().toString().toUtf8() + "/files/r.docx";
        // Rows without the placeholder pass through unchanged.
        detail.replace("{{file}}", file);
        m_platform.setReply("POST", ReportService::kDetailPath, fake::Reply::json(detail));
        m_platform.setReply("POST", ReportService::kDownloadPath, fake::Reply::json(linkReply("/files/r.docx")));
        LoadingDialogService loading;
        // A list rather than a flag, so that a second request for the detail would also fail the
        // comparison with {true}.
        QList<bool> spinnerWhileAsked;
        // The handler samples the spinner at the moment the server gets the detail request. The
        // server outlives this row, so `loading` is the receiver: the connection ends with it, and
        // later rows cannot reach the locals captured here.
        connect(&m_platform, &fake::FakePlatform::requestReceived, &loading, [&](const QString &path) {
            if (path == ReportService::kDetailPath)
                spinnerWhileAsked << loading.isVisible();
        });
        RecordingNavigation root;
        test::AnsweringSaveDialog dialog; // cancels
        QObject context;
        DirectReportOpening direct{&context, &root, std::make_shared<ReportRepository>(std::make_shared<ReportService>()), &dialog, &loading};
        // The null navigation is what sends openReport() down the direct path, using the services
        // gathered in `direct`.
        QCoro::waitFor(openReport(nullptr, QStringLiteral("7"), QStringLiteral("查阅"), QStringLiteral("r-1"),
                                  QStringLiteral("600519"), Json::object(), {}, direct));
        QCOMPARE(spinnerWhileAsked, QList<bool>{true});
        QVERIFY(!loading.isVisible());
        QCOMPARE(root.pages, page.isEmpty() ? QStringList() : QStringList{page});
        QCOMPARE(shownToasts(), shown.isEmpty() ? QStringList() : QStringList{shown});
        // After the replacement only the Office row contains "r.docx", so the dialog is asked once
        // there and never in the others.
        QCOMPARE(dialog.asked, detail.contains("r.docx") ? 1 : 0);
    }

    // A closing that is not the dialog's own leaves it shown.
    void loadingDialogClosesOnlyItsOwnOpening()
    {
        LoadingDialogService loading;
        QSignalSpy changes(&loading, &LoadingDialogService::visibleChanged);
        // Each open() hands out its own number, and close() acts by that number. With two
        // openings, closing the first succeeds once but leaves the dialog up for the second.
        const int first = loading.open();
        const int second = loading.open();
        QVERIFY(loading.close(first));
        QVERIFY(!loading.close(first));
        QVERIFY(loading.isVisible());
        QVERIFY(loading.close(second));
        QVERIFY(!loading.isVisible());
        // Two changes: shown by the first opening and hidden by the last closing. The second
        // opening and the first closing leave the visibility as it was, so they signal nothing.
        QCOMPARE(changes.size(), 2);
    }

    // The detail's title names the file; a view that went away hears nothing.
    void detailTitleAndGoneContext()
    {
        // The link has no title and its address ends in "/", so neither can name the file and the
        // detail's title is used. That title wins over the caller's "标题" and is trimmed from " 研报
        // " to "研报".
        m_platform.setReply("POST", ReportService::kDownloadPath, fake::Reply::json(linkReply("/files/")));
        m_platform.setReply("GET", "/files/", fake::Reply::json("x"));
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("detail.pdf"));
        ReportDetail detail;
        detail.id = QStringLiteral("r-2");
        detail.title = QStringLiteral(" 研报 ");
        QObject context;
        QCoro::waitFor(downloadReportDetailFile(&context, detail, QStringLiteral("标题"),
                                                std::make_shared<ReportRepository>(std::make_shared<ReportService>()), &dialog));
        QCOMPARE(dialog.suggestedName, QStringLiteral("研报"));

        // Clears what the first download showed, so the final toast check speaks for the second
        // one alone.
        ToastController::instance().reset();
        auto *gone = new QObject;
        // A QCoro task starts running at the call and stops at its first wait, so `gone` is still
        // alive when the download begins and is deleted while the link is being fetched.
        auto task = downloadReportFile(gone, QStringLiteral("x"), QStringLiteral("r-3"),
                                       std::make_shared<ReportRepository>(std::make_shared<ReportService>()), &dialog);
        delete gone; // before the link arrives
        QCoro::waitFor(std::move(task));
        QVERIFY(shownToasts().isEmpty());
        QVERIFY(m_platform.requestsTo("/files/").size() == 1); // only the first download fetched the file
    }
};

TVR_TEST_MAIN(TstReportDownloads)
#include "tst_report_downloads.moc"
