/*
 * Loads the preview page, the report view and the loading dialog host from their QML and checks
 * what they show. initTestCase() starts the loopback platform, signs in and registers one
 * navigation harness, which the tests share through the members. A test that loads a report
 * scripts the platform's reply first, creates the page through create(), and then waits with QTRY
 * macros, because the reply arrives through the event loop. Engines and windows are local to a
 * test, and C++ objects handed to QML are declared before the item that uses them, so they outlive
 * it.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/loading_dialog_service.h"
#include "common/toast_controller.h"
#include "data/services/report_service.h"
#include "navigation/app_route_payloads.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/loopback_api.h"
#include "support/web_view_test_main.h"
#include "views_models/documents/report_preview_view_model.h"
#include "views_models/documents/view_report_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

const QString kPreviewModule = QStringLiteral("qrc:/qt/qml/TvrTerminal/");

// A missing item counts as not shown, so findItem()'s result can be passed in directly, whether
// the page hides the item or never made it. isVisible() is also false when an ancestor is hidden.
bool previewShown(QQuickItem *item)
{
    return item && item->isVisible();
}

} // namespace

class TstReportPreviewPage : public QObject
{
    Q_OBJECT

private:
    // Declared before m_navigation, so the harness is destroyed first, while the platform still
    // exists.
    test::LoopbackApi m_api;
    std::unique_ptr<test::NavigationHarness> m_navigation;

    // An item of the module's file with its initial properties.
    std::unique_ptr<QQuickItem> create(QQmlEngine &engine, const QString &file, const QVariantMap &properties)
    {
        // A qrc address loads synchronously, so the component can create its object on the next
        // line without waiting for a status change.
        QQmlComponent component(&engine, QUrl(kPreviewModule + file));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
        if (!object)
            qWarning().noquote() << component.errorString();
        // Ownership moves to the item pointer. After a failed creation release() gives null, the
        // cast keeps it null, and the caller's QVERIFY stops the test with the error already
        // printed.
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(object.release()));
    }

    // The ids inside the location repeat the separate values: r-1, 7 and 600519. The invalid
    // QVariant stands for a route opened without a payload; a test that needs one overwrites that
    // key with insert().
    static QVariantMap pageArguments()
    {
        return {{QStringLiteral("location"), QStringLiteral("/report-previews/r-1/7/600519")},
                {QStringLiteral("reportId"), QStringLiteral("r-1")},
                {QStringLiteral("agentId"), QStringLiteral("7")},
                {QStringLiteral("stockCode"), QStringLiteral("600519")},
                {QStringLiteral("title"), QStringLiteral("查阅")},
                {QStringLiteral("routePayload"), QVariant()}};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        // Bound to the report's company already: nothing to switch.
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        // Built after the sign-in and registered before a test makes its engine, so the pages find
        // these services. The first test checks this by comparing the view model's services
        // pointer with the harness's.
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->services.setNavigation(&m_navigation->navigation);
        m_navigation->registerForQml();
    }

    // The toast controller is a singleton and init() runs before each data row too. Without the
    // reset, a warning from one row of viewReportBodies() would be counted in the next.
    void init() { ToastController::instance().reset(); }

    // The loaded report waits for the page's place on the navigator; there it
    // replaces the page's own app bar.
    void reportAfterTheRouteIsActive()
    {
        // Set before the page exists, so the page's first request already meets this reply. Type 2
        // with content is what ends in the Markdown view below.
        m_api.platform.setReply("POST", ReportService::kDetailPath,
                                fake::Reply::json(R"({"state":1,"data":{"name":"年报解读","text_type":2,"content":"要点"}})"));
        QQuickWindow window;
        window.resize(390, 844);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent stackComponent(&engine);
        // The wrapper function gives C++ something to invoke by name. StackView.Immediate skips
        // the push transition, so the page becomes the active one without an animation.
        stackComponent.setData("import QtQuick\nimport QtQuick.Controls\n"
                               "StackView { function open(item) { return push(item, {}, StackView.Immediate) } }",
                               QUrl());
        std::unique_ptr<QObject> stackObject(stackComponent.create());
        QVERIFY2(stackObject, qPrintable(stackComponent.errorString()));
        auto *stack = qobject_cast<QQuickItem *>(stackObject.get());
        stack->setParentItem(window.contentItem());
        stack->setSize(window.size());

        // The route's payload reaches the view model through the page unchanged.
        QString asked;
        // The payload carries two things to trace: type 3 must turn up in the request body, and
        // the callback must receive the report's title. The callback writes to a local by
        // reference, which is declared earlier than the page and so outlives it.
        ReportPreviewRoutePayload payload;
        payload.extraParams = Json{{"type", 3}};
        payload.onAskAiWithTitle = [&asked](const QString &title) { asked = title; };
        QVariantMap arguments = pageArguments();
        arguments.insert(QStringLiteral("routePayload"), QVariant::fromValue(payload));
        // Empties the request log, so that first() further down is this page's own request.
        m_api.platform.clearRequests();
        std::unique_ptr<QQuickItem> page = create(engine, QStringLiteral("views/documents/ReportPreviewPage.qml"),
                                                  arguments);
        QVERIFY(page);
        // The page first goes straight into the window, not into the stack, to show how it behaves
        // with no navigator around it.
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *vm = page->findChild<ReportPreviewViewModel *>();
        QVERIFY(vm);
        QCOMPARE(vm->services(), &m_navigation->services);
        // Once loading has ended and the report is there, the reply can no longer be the reason
        // for the spinner; only the route's state is left.
        QTRY_VERIFY(!vm->isLoading());
        QVERIFY(vm->report());
        // Not on a navigator yet: the spinner stays.
        QVERIFY(previewShown(findItem(page.get(), "report-preview-spinner")));
        QVERIFY(!findItem(page.get(), "view-report"));
        QVERIFY(!previewShown(findItem(page.get(), "report-preview-error")));

        // A function declared in QML without types takes and returns var, so both the argument and
        // the result have to be passed as QVariant.
        QVariant pushed;
        QVERIFY(QMetaObject::invokeMethod(stack, "open", Q_RETURN_ARG(QVariant, pushed),
                                          Q_ARG(QVariant, QVariant::fromValue<QObject *>(page.get()))));
        QTRY_VERIFY(findItem(page.get(), "view-report"));
        QVERIFY(!previewShown(findItem(page.get(), "report-preview-spinner")));
        QVERIFY(!page->findChild<QObject *>("report-preview-app-bar")->property("visible").toBool());
        QQuickItem *report = findItem(page.get(), "view-report");
        // The title comes from the name in the reply, not from the "查阅" that the route passed in.
        QCOMPARE(report->property("title").toString(), QStringLiteral("年报解读"));
        QCOMPARE(report->property("downloadTooltip").toString(), QStringLiteral("下载报告"));
        QCOMPARE(report->property("askAiLabel").toString(), QStringLiteral("问AI"));
        // Emitting the signal by name stands in for a press. The next line compares without
        // waiting, so the title must reach the payload's callback during this call.
        QVERIFY(QMetaObject::invokeMethod(report, "askAiPressed"));
        QCOMPARE(asked, QStringLiteral("年报解读"));
        const Json sent = test::bodyJson(m_api.platform.requestsTo(ReportService::kDetailPath).first());
        QCOMPARE(sent.value("type", 0), 3);
        QTRY_VERIFY(findItem(report, "markdown-view"));
        QCOMPARE(findItem(report, "markdown-view")->property("markdown").toString(), QStringLiteral("要点"));
        stackObject.reset(); // a navigator leaves the pages it did not create to their owner
    }

    // A failed load shows its message and "重新加载"; the retry shows the report.
    void failureAndRetry()
    {
        // A state of 0 makes the load fail, and msg is the text the page has to show word for
        // word.
        m_api.platform.setReply("POST", ReportService::kDetailPath,
                                fake::Reply::json(R"({"state":0,"msg":"报告不存在"})"));
        QQuickWindow window;
        window.resize(390, 844);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        std::unique_ptr<QQuickItem> page = create(engine, QStringLiteral("views/documents/ReportPreviewPage.qml"),
                                                  pageArguments());
        QVERIFY(page);
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *vm = page->findChild<ReportPreviewViewModel *>();
        // No navigator is used here, so the test itself declares the route ready, which the
        // stack's push brought about in the first test.
        vm->setRouteReady(true);
        QTRY_VERIFY(previewShown(findItem(page.get(), "report-preview-error")));
        QCOMPARE(findItem(page.get(), "report-preview-message")->property("text").toString(),
                 QStringLiteral("报告不存在"));
        QQuickItem *retry = findItem(page.get(), "report-preview-retry");
        QVERIFY(retry->isEnabled());

        // The new reply must be in place before the click, since the click sends the next request.
        // It has no name; only the body is checked.
        m_api.platform.setReply("POST", ReportService::kDetailPath,
                                fake::Reply::json(R"({"state":1,"data":{"text_type":2,"content":"x"}})"));
        QVERIFY(QMetaObject::invokeMethod(retry, "clicked"));
        QTRY_VERIFY(findItem(page.get(), "markdown-view"));
        QVERIFY(!previewShown(findItem(page.get(), "report-preview-error")));
    }

    // The body each kind of report shows, and the page's actions reaching the view model.
    void viewReportBodies_data()
    {
        // The rows fix which source wins. In "html" both HTML and an address are given and the
        // HTML is shown; in "blank" a single space counts as no HTML; in "address" type 2 has no
        // content, so the address is used; type 3 is unsupported even with content.
        QTest::addColumn<int>("textType");
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("body");
        QTest::newRow("html") << 1 << "<p>x</p>" << "" << "https://b.test/r" << "view-report-html";
        QTest::newRow("markdown") << 2 << "" << "# x" << "" << "markdown-view";
        QTest::newRow("blank") << 1 << " " << "" << "" << "view-report-empty";
        QTest::newRow("unsupported") << 3 << "" << "x" << "" << "view-report-unsupported";
        QTest::newRow("address") << 2 << "" << "" << "https://b.test/r.md" << "view-report-url";
    }

    void viewReportBodies()
    {
        QFETCH(int, textType);
        QFETCH(QString, html);
        QFETCH(QString, content);
        QFETCH(QString, url);
        QFETCH(QString, body);
        ReportDetail detail;
        detail.textType = textType;
        detail.html = html;
        detail.content = content;
        detail.url = url;
        // Outlives the page, as its owner does.
        const auto report = std::make_unique<ViewReportViewModel>(ViewReportViewModel::Setup{detail, QStringLiteral("查阅")});
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // No window is needed: the test only looks items up in the tree and reads their
        // properties.
        std::unique_ptr<QQuickItem> page = create(engine, QStringLiteral("views/documents/ViewReport.qml"),
                                                  {{QStringLiteral("report"), QVariant::fromValue(report.get())}});
        QVERIFY(page);
        QTRY_VERIFY(findItem(page.get(), body));
        if (body == QLatin1String("view-report-html")) {
            QQuickItem *document = findItem(page.get(), "platform-html-document");
            QVERIFY(document);
            QCOMPARE(document->property("html").toString(), html);
            QCOMPARE(document->property("scrollable").toBool(), true);
            QCOMPARE(document->property("preview").toBool(), false);
        }
        if (body == QLatin1String("view-report-url")) {
            // Compares only the end of the source, so the check names the QML file without
            // depending on the module's prefix.
            QVERIFY(findItem(page.get(), body)->property("source").toString().endsWith(
                QLatin1String("widgets/PlatformUrlDocument.qml")));
            // A Markdown report at an address: the text view with the Markdown hint.
            QQuickItem *document = findItem(page.get(), "platform-url-document");
            QVERIFY(document);
            QCOMPARE(document->property("url").toString(), url);
            QCOMPARE(document->property("typeHint").toString(), QStringLiteral("markdown"));
        }

        // "open in the app" with neither HTML nor an address warns.
        QVERIFY(QMetaObject::invokeMethod(page.get(), "openRequested"));
        // Works out the expected number of warnings from the row. "html" and "address" have
        // something to open and give 0; "blank" trims to nothing and gives 1, as do "markdown" and
        // "unsupported", whose content alone does not count.
        const bool nothingToOpen = html.trimmed().isEmpty() && url.trimmed().isEmpty();
        QCOMPARE(ToastController::instance().rowCount(), nothingToOpen ? 1 : 0);
    }

    // The modal spinner follows the service; the back key does not close it.
    void loadingDialogHost()
    {
        // Declared before the engine and the host, so it outlives the QML that refers to it.
        LoadingDialogService service;
        QQuickWindow window;
        window.resize(390, 844);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(kPreviewModule + QStringLiteral("views/app/LoadingDialogHost.qml")));
        std::unique_ptr<QObject> object(component.createWithInitialProperties(
            {{QStringLiteral("service"), QVariant::fromValue(&service)}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *host = qobject_cast<QQuickItem *>(object.get());
        host->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Nothing of the dialog exists until it is asked for.
        QVERIFY(!host->findChild<QObject *>(QStringLiteral("loading-dialog")));
        // The id ties this request to its close() below.
        const int id = service.open();
        QTRY_VERIFY(host->findChild<QObject *>(QStringLiteral("loading-dialog")));
        // A QPointer turns null when its object is destroyed. The last check therefore proves that
        // the dialog is gone, not merely hidden.
        QPointer<QObject> dialog = host->findChild<QObject *>(QStringLiteral("loading-dialog"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QTest::keyClick(&window, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Back);
        // The pointer is tested first, so a dialog destroyed by a key fails the check instead of
        // being dereferenced.
        QVERIFY(dialog && dialog->property("visible").toBool());
        service.close(id);
        QTRY_VERIFY(!dialog);
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstReportPreviewPage)
#include "tst_report_preview_page.moc"
