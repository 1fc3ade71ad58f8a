#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "data/repositories/report_repository.h"
#include "domain/models/document_file_types.h"
#include "fake_platform/fake_platform.h"
#include "support/answering_save_dialog.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/documents/view_report_view_model.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {

// Records the pages pushed; a push completes at once.
class PageRecordingNavigation final : public AppNavigation
{
public:
    // Pages in the order they were pushed; the size tells whether an open() call pushed at all.
    QList<AppPage> pages;

    void go(const QString &, const QVariant &) override {}
    void popToFirst() override {}
    QCoro::Task<QVariant> push(QString, QVariant) override { co_return QVariant(); }
    // The page is noted before the coroutine returns an empty result, so a caller awaiting the
    // push goes on at once instead of waiting for a page to close.
    QCoro::Task<QVariant> pushPage(AppPage page, AppRouteSettings) override
    {
        pages << page;
        co_return QVariant();
    }
};

// The defaulted texts stay null, so a test spells out just the fields it is about. Type 1 stands
// for HTML and 2 for Markdown in the tables below; 3 serves as an unknown type.
ReportDetail detailOf(int textType, const QString &title, const QString &html = {}, const QString &content = {},
                      const QString &url = {})
{
    ReportDetail detail;
    detail.id = QStringLiteral("r-1");
    detail.title = title;
    detail.textType = textType;
    detail.html = html;
    detail.content = content;
    detail.url = url;
    return detail;
}

} // namespace

class TstViewReportViewModel : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Must stay up for the whole class: HttpUtils is pointed at its address once, in initTestCase.
    fake::FakePlatform m_platform;
    // Receives the downloaded file and is removed together with the test object.
    QTemporaryDir m_dir;

private slots:
    // The server has to be started before its address is handed on. If a check fails here, Qt Test
    // runs none of the test functions.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    // The sandbox is reset before the sign-in is set, so each test starts signed in. The toast
    // list must be empty too, since openInApp counts its rows from zero.
    void init()
    {
        m_sandbox.reset();
        AuthManager::setAuth(QStringLiteral("tk"), QStringLiteral("sec"), Json::object());
        ToastController::instance().reset();
    }

    // The file name offered when the link names none.
    void fallbackFileName_data()
    {
        QTest::addColumn<int>("textType");
        QTest::addColumn<QString>("detailTitle");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        // The report's own title wins over the page title: a/b becomes a_b, and type 1 adds .html.
        QTest::newRow("slash in an HTML title") << 1 << "a/b" << "查阅" << "a_b.html";
        // A title of one space counts as missing, and the page title is empty, so the fixed name
        // report is left.
        QTest::newRow("Markdown without any title") << 2 << " " << "" << "report.md";
        QTest::newRow("page title when the report has none") << 2 << "" << "查阅" << "查阅.md";
        // Outer whitespace goes, and each inner run, tab and newline included, shrinks to a single
        // space.
        QTest::newRow("runs of whitespace") << 1 << "  年报 \t 解读\n2024 " << "" << "年报 解读 2024.html";
        // Each reserved character becomes its own underscore, so the name is not empty and does
        // not fall back to report. The unknown type 3 gets .md.
        QTest::newRow("only reserved characters") << 3 << "<>|" << "" << "___.md";
    }

    void fallbackFileName()
    {
        QFETCH(int, textType);
        QFETCH(QString, detailTitle);
        QFETCH(QString, title);
        ViewReportViewModel vm({detailOf(textType, detailTitle), title});
        QTEST(vm.fallbackFileName(), "name");
    }

    // Which body a report shows and which action its page offers.
    void bodyAndAction_data()
    {
        QTest::addColumn<int>("textType");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("body");
        QTest::addColumn<QString>("documentType");
        QTest::addColumn<QString>("typeHint");
        QTest::addColumn<int>("action");
        // Enum values travel through the table as int, and bodyAndAction casts its results the
        // same way before comparing.
        const int open = int(DocumentDetailActionType::OpenInBrowser);
        const int download = int(DocumentDetailActionType::Download);
        const int none = int(DocumentDetailActionType::None);
        const QString pdf = QStringLiteral("https://b.test/r.pdf");
        QTest::newRow("HTML over a web address") << 1 << "<p>x</p>" << "" << "https://b.test/reports/9"
                                                 << int(ViewReportViewModel::HtmlBody) << "" << "" << open;
        // Same body as the row above; the PDF address alone turns the action from opening into
        // downloading.
        QTest::newRow("HTML beside its PDF") << 1 << "<p>x</p>" << "" << pdf << int(ViewReportViewModel::HtmlBody)
                                             << "" << "" << download;
        // Both texts are present: type 2 shows the Markdown, while the HTML still gives the page
        // something to open.
        QTest::newRow("Markdown; the HTML only opens") << 2 << "<p>x</p>" << "# x" << ""
                                                       << int(ViewReportViewModel::MarkdownBody) << "" << "markdown"
                                                       << open;
        // The body is shown, but with neither HTML nor an address there is no action to offer.
        QTest::newRow("Markdown text only") << 2 << "" << "# x" << "" << int(ViewReportViewModel::MarkdownBody) << ""
                                            << "markdown" << none;
        // HTML of one space counts as none, so the address becomes the body and type 1 fills in
        // the document type.
        QTest::newRow("PDF address") << 1 << " " << "" << pdf << int(ViewReportViewModel::UrlBody) << "html" << ""
                                     << download;
        QTest::newRow("Markdown file address") << 2 << "" << "" << "https://b.test/r.md"
                                               << int(ViewReportViewModel::UrlBody) << "markdown" << "markdown"
                                               << open;
        QTest::newRow("blank HTML") << 1 << " \n" << "" << "" << int(ViewReportViewModel::EmptyBody) << "" << ""
                                    << none;
        QTest::newRow("blank Markdown") << 2 << "" << "  " << "" << int(ViewReportViewModel::EmptyBody) << ""
                                        << "markdown" << none;
        // Content is present, so this is reported as unsupported and not as empty.
        QTest::newRow("unknown text type") << 3 << "" << "x" << "" << int(ViewReportViewModel::UnsupportedBody) << ""
                                           << "" << none;
    }

    void bodyAndAction()
    {
        QFETCH(int, textType);
        QFETCH(QString, html);
        QFETCH(QString, content);
        QFETCH(QString, url);
        ViewReportViewModel vm({detailOf(textType, QStringLiteral("t"), html, content, url), QString()});
        QTEST(int(vm.bodyKind()), "body");
        QTEST(vm.documentType(), "documentType");
        QTEST(vm.typeHint(), "typeHint");
        // Markdown does not count as inline content: the "Markdown text only" row expects false
        // here.
        QCOMPARE(vm.hasInlineContent(), !html.trimmed().isEmpty());
        QTEST(int(resolveDocumentDetailActionType(vm.hasInlineContent(), vm.documentType(), vm.url())), "action");
    }

    // The ask-AI bar exists only with a callback; the titled one is preferred.
    void askAi()
    {
        ViewReportViewModel without({detailOf(2, QStringLiteral("年报"))});
        QCOMPARE(without.askAiLabel(), QString());
        without.askAi(); // nothing to call

        int plain = 0;
        QString titled;
        // The report has no title of its own, so the titled callback has to receive the page
        // title.
        ViewReportViewModel::Setup setup{detailOf(2, QString()), QStringLiteral("查阅")};
        setup.onAskAi = [&plain] { ++plain; };
        ViewReportViewModel onlyPlain(setup);
        QCOMPARE(onlyPlain.askAiLabel(), QStringLiteral("问AI"));
        onlyPlain.askAi();
        QCOMPARE(plain, 1);

        setup.onAskAiWithTitle = [&titled](const QString &title) { titled = title; };
        ViewReportViewModel both(setup);
        both.askAi();
        // The plain callback was not run a second time: the titled one replaces it.
        QCOMPARE(plain, 1);
        QCOMPARE(titled, QStringLiteral("查阅"));
    }

    // Opening in the app pushes the web-view page of the report, or warns when there is nothing to open.
    void openInApp()
    {
        PageRecordingNavigation navigation;
        ViewReportViewModel::Setup setup{detailOf(2, QStringLiteral(" 年报 "), QStringLiteral("<p>x</p>"), QString(),
                                                  QStringLiteral("https://b.test/r"))};
        setup.navigator = &navigation;
        ViewReportViewModel withHtml(setup);
        QCoro::waitFor(withHtml.open());
        QCOMPARE(navigation.pages.size(), 1);
        // The check covers just the end of the path, so it does not depend on the module prefix.
        QVERIFY(navigation.pages.first().component.toString().endsWith(QLatin1String("documents/DocumentWebViewPage.qml")));
        QCOMPARE(navigation.pages.first().properties.value("title").toString(), QStringLiteral("年报"));
        QCOMPARE(navigation.pages.first().properties.value("html").toString(), QStringLiteral("<p>x</p>"));
        QCOMPARE(navigation.pages.first().properties.value("url").toString(), QStringLiteral("https://b.test/r"));
        QCOMPARE(ToastController::instance().rowCount(), 0);

        // HTML and address are blank while Markdown is present, which shows that Markdown alone
        // cannot be opened this way.
        setup.detail = detailOf(2, QStringLiteral("年报"), QStringLiteral(" "), QStringLiteral("# x"), QStringLiteral(" "));
        ViewReportViewModel nothing(setup);
        QCoro::waitFor(nothing.open());
        QCOMPARE(navigation.pages.size(), 1);
        QCOMPARE(ToastController::instance().rowCount(), 1);
        const QModelIndex shown = ToastController::instance().index(0);
        QCOMPARE(ToastController::instance().data(shown, ToastController::MessageRole).toString(),
                 QStringLiteral("没有可以展示的数据"));
        QCOMPARE(ToastController::instance().data(shown, ToastController::KindRole).toInt(),
                 int(ToastController::Warning));
    }

    // `downloading` holds exactly while the download runs; the fallback name is offered.
    void downloading()
    {
        // The address ends in a slash and so names no file, which forces the fallback name
        // a_b.html.
        const QByteArray fileUrl = m_platform.baseUrl().toString().toUtf8() + "/files/";
        // A download takes two requests: this POST answers with an address, and the GET below
        // serves the bytes from the same server.
        m_platform.setReply("POST", ReportService::kDownloadPath,
                            fake::Reply::json("{\"state\":1,\"data\":{\"download_url\":\"" + fileUrl + "\"}}"));
        m_platform.setReply("GET", "/files/", fake::Reply::json("<p>x</p>"));
        test::AnsweringSaveDialog dialog;
        dialog.answer = m_dir.filePath(QStringLiteral("r.html"));
        ViewReportViewModel::Setup setup{detailOf(1, QStringLiteral("a/b"), QStringLiteral("<p>x</p>"))};
        setup.repository = std::make_shared<ReportRepository>(std::make_shared<ReportService>());
        setup.saveDialog = &dialog;
        ViewReportViewModel vm(setup);
        QSignalSpy changes(&vm, &ViewReportViewModel::downloadingChanged);
        vm.download();
        // The flag is set before download() returns, which is what lets the second call below be
        // ignored.
        QVERIFY(vm.isDownloading());
        vm.download(); // ignored while one runs
        QTRY_VERIFY(!vm.isDownloading());
        // One signal for the start and one for the end; the ignored call adds neither a signal nor
        // a second question to the dialog.
        QCOMPARE(changes.size(), 2);
        QCOMPARE(dialog.asked, 1);
        QCOMPARE(dialog.suggestedName, QStringLiteral("a_b.html"));
        QVERIFY(QFile::exists(*dialog.answer));
    }
};

// The moc include that follows is required because the Q_OBJECT class is defined in a source file;
// without it the meta-object code would be missing at link time.
TVR_TEST_MAIN(TstViewReportViewModel)
#include "tst_view_report_view_model.moc"
