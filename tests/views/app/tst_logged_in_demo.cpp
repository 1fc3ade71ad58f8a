#include "app/my_app.h"
#include "common/app_toast.h"
#include "common/auth_manager.h"
#include "common/loading_dialog_service.h"
#include "common/preferences.h"
#include "common/task_launcher.h"
#include "common/user_agreement_store.h"
#include "data/repositories/auth_repository.h"
#include "data/services/feed_service.h"
#include "navigation/app_route_locations.h"
#include "navigation/native_app_navigation.h"
#include "navigation/routes/document_pages.h"
#include "support/demo_sign_in.h"
#include "support/loopback_api.h"
#include "support/quick_items.h"
#include "support/web_view_test_main.h"
#include "views/app/client_bootstrap.h"
#include "views_models/documents/pdf_document_loader.h"
#include "views_models/startup/startup_subscription_prompt_controller.h"
#include "widgets/frame_incubation_controller.h"
#include "widgets/pdf_document_keeper.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QSGRendererInterface>
#include <QQuickItem>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace tvr;

namespace {

const QString kCardsPath = QStringLiteral("/api/v2/feed/cards");

// The "tab" of each feed cards request.
QStringList cardTabsSent(const fake::FakePlatform &platform)
{
    QStringList tabs;
    for (const fake::RecordedRequest &request : platform.requestsTo(kCardsPath)) {
        const Json body = test::bodyJson(request);
        tabs << (body.contains("tab") ? toQString(body.at("tab").get<std::string>()) : QString());
    }
    return tabs;
}

// The pushed page's way back: a visible control named "…-back" on it.
QQuickItem *visibleBackControl(QQuickItem *page)
{
    for (QQuickItem *item : test::itemsBelow(page)) {
        if (item->objectName().endsWith(QLatin1String("-back")) && item->isVisible())
            return item;
    }
    return nullptr;
}

// The process's open files in `folder` (deleted ones included).
int filesOpenIn(const QString &folder)
{
    const QString prefix = QFileInfo(folder).absoluteFilePath() + QLatin1Char('/');
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    int open = 0;
    for (const QString &fd : descriptors.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(descriptors.filePath(fd)).symLinkTarget().startsWith(prefix))
            ++open;
    }
    return open;
}

} // namespace

// The whole client as the demo runs it: the demo user logged in with the SMS
// code against the fake platform, then the home screen at desktop size. What
// it sends is read from the platform's request log.
class TstLoggedInDemo : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;

    QQuickItem *find(ClientBootstrap &bootstrap, const QString &name) const
    {
        return bootstrap.window() ? test::findItem(bootstrap.window()->contentItem(), name) : nullptr;
    }
    qsizetype sent(const QString &path) const { return m_api.platform.requestsTo(path).size(); }
    static bool selected(QQuickItem *option) { return option && option->property("selected").toBool(); }

    // One client at phone size for the tests of pushed pages, started once.
    std::unique_ptr<ClientBootstrap> m_client;

    bool startClient()
    {
        if (m_client)
            return true;
        m_client = std::make_unique<ClientBootstrap>(ClientBootstrap::Options{QStringLiteral("/"), QSize(390, 844)});
        QSignalSpy entered(m_client.get(), &ClientBootstrap::applicationEntered);
        m_client->start();
        return entered.wait(20000) || entered.size() == 1;
    }
    QQuickItem *navigator() const { return find(*m_client, QStringLiteral("root-navigator")); }
    int depth() const { return navigator()->property("depth").toInt(); }
    QQuickItem *topPage() const { return navigator()->property("currentItem").value<QQuickItem *>(); }
    // The client on its first page, whatever an earlier test left open.
    bool startedAtHome()
    {
        if (!startClient())
            return false;
        m_client->app()->navigation()->popToFirst();
        return QTest::qWaitFor([this] { return navigator() && depth() == 1 && settled(); }, 20000);
    }
    int pdfPageCount() const
    {
        QQuickItem *viewer = find(*m_client, QStringLiteral("pdf-document-viewer"));
        QObject *document = viewer ? viewer->findChild<QObject *>(QStringLiteral("pdf-document")) : nullptr;
        return document ? document->property("pageCount").toInt() : 0;
    }
    int pdfPagesDrawn() const
    {
        int drawn = 0;
        for (QQuickItem *item : test::itemsBelow(find(*m_client, QStringLiteral("pdf-document-viewer")))) {
            if (item->inherits("QQuickImage") && item->property("status").toInt() == 1) // Image.Ready
                ++drawn;
        }
        return drawn;
    }
    // The top page once its push transition ended.
    bool settled() const
    {
        return navigator() && !navigator()->property("busy").toBool() && topPage() && topPage()->isVisible();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_api.start());
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        // The demo's generating report stays generating: its completion would reload the feed.
        m_api.platform.setReply("POST", QStringLiteral("/agent_output/get_report_html"),
                                {{QStringLiteral("id"), QStringLiteral("r-9001")}},
                                fake::Reply::json(R"({"state":2,"msg":"报告生成中"})"));
        QCOMPARE(test::signInAsDemoUser().nextStep, LoginNextStep::NavigateHome);
        QCOMPARE(AuthManager::commonAgents().size(), 3);
    }

    // The first desktop load asks for each thing once and shows the agent
    // chip; the category chosen on the desktop survives the way into the
    // phone layout and back, and the crossings ask for no cards.
    void desktopLoadAndBreakpointCrossings()
    {
        m_api.platform.clearRequests();
        ClientBootstrap bootstrap({QStringLiteral("/"), QSize(1440, 900)});
        QSignalSpy entered(&bootstrap, &ClientBootstrap::applicationEntered);
        bootstrap.start();
        QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, 20000);
        // The software renderer's loop draws on the UI thread: rows and parts
        // made ahead of view are paced by the window's frames, not by Qt's controller.
        QCOMPARE(bootstrap.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        QTRY_VERIFY(dynamic_cast<FrameIncubationController *>(bootstrap.engine()->incubationController()));

        QTRY_VERIFY_WITH_TIMEOUT(find(bootstrap, QStringLiteral("desktop-home-market_value-option")), 20000);
        QTRY_VERIFY(find(bootstrap, QStringLiteral("desktop-market-board"))
                    && find(bootstrap, QStringLiteral("desktop-market-board"))->property("viewModel")
                           .value<QObject *>()->property("hasQuotes").toBool());
        QTRY_COMPARE(cardTabsSent(m_api.platform), QStringList{"all"});
        QCOMPARE(sent(FeedService::kMarketQuotesPath), 1);
        QCOMPARE(find(bootstrap, QStringLiteral("desktop-current-agent-name"))->property("text").toString(),
                 QStringLiteral("市值管理助手"));

        // A category chosen in the desktop header.
        // (Tapped: the offscreen window lays the header out late.)
        QVERIFY(QMetaObject::invokeMethod(find(bootstrap, QStringLiteral("desktop-home-market_value-option")), "tapped"));
        QTRY_COMPARE(cardTabsSent(m_api.platform), (QStringList{"all", "market_value"}));
        QVERIFY(selected(find(bootstrap, QStringLiteral("desktop-home-market_value-option"))));

        // Into the phone layout: the chips show the same category, no cards are asked for.
        QTRY_VERIFY(find(bootstrap, QStringLiteral("functional-home-feed"))->property("count").toInt() > 0);
        const qsizetype cardsBefore = cardTabsSent(m_api.platform).size();
        bootstrap.window()->resize(390, 844);
        QTRY_VERIFY(find(bootstrap, QStringLiteral("mobile-home-market_value-option")));
        QTRY_VERIFY(selected(find(bootstrap, QStringLiteral("mobile-home-market_value-option"))));
        const qsizetype quotes = sent(FeedService::kMarketQuotesPath);

        // And back: the header is built anew with the same choice.
        bootstrap.window()->resize(1440, 900);
        QTRY_VERIFY(find(bootstrap, QStringLiteral("desktop-home-market_value-option")));
        QTRY_VERIFY(selected(find(bootstrap, QStringLiteral("desktop-home-market_value-option"))));
        // The sidebar's board shows its quotes again, asking at most once.
        QTRY_VERIFY(find(bootstrap, QStringLiteral("desktop-market-board"))
                    && find(bootstrap, QStringLiteral("desktop-market-board"))->property("viewModel")
                           .value<QObject *>()->property("hasQuotes").toBool());
        QVERIFY(sent(FeedService::kMarketQuotesPath) <= quotes + 1);
        QCOMPARE(cardTabsSent(m_api.platform).mid(cardsBefore), QStringList{});
    }

    // Every pushed page shows a way back and answers each form of the system
    // back action; the first page stays.
    void pushedPagesGoBack_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("input");
        const QString pdfReport = AppRouteLocations::reportPreview("r-4020", "202", "600519");
        const QString markdownReport = AppRouteLocations::reportPreview("r-4010", "202", "600519");
        QTest::newRow("pdf report, Escape") << pdfReport << "escape";
        QTest::newRow("pdf report, back control") << pdfReport << "control";
        QTest::newRow("markdown report, mouse back") << markdownReport << "mouse";
        QTest::newRow("markdown report, Alt+Left") << markdownReport << "alt-left";
        QTest::newRow("markdown report, Backspace") << markdownReport << "backspace";
        QTest::newRow("document in the web view, back key") << "web-view-page" << "back-key";
        QTest::newRow("stock detail, Backspace") << AppRouteLocations::currentStock("600519") << "backspace";
        QTest::newRow("stock search, Escape") << AppRouteLocations::stockSearch << "escape";
        QTest::newRow("conversation history, mouse back") << AppRouteLocations::conversationHistory << "mouse";
        QTest::newRow("notifications, Alt+Left") << AppRouteLocations::notifications << "alt-left";
        QTest::newRow("about, back key") << AppRouteLocations::about << "back-key";
        QTest::newRow("push report list, Escape") << AppRouteLocations::reportList("600519") << "escape";
        QTest::newRow("unknown route, Escape") << "/no-such-page" << "escape";
    }

    void pushedPagesGoBack()
    {
        QFETCH(QString, location);
        QFETCH(QString, input);
        QVERIFY(startedAtHome());
        NativeAppNavigation *navigation = m_client->app()->navigation();
        QQuickItem *home = topPage();
        // The first page has nowhere to go back to.
        QTest::keyClick(m_client->window(), Qt::Key_Escape);
        QCOMPARE(depth(), 1);

        if (location == QLatin1String("web-view-page"))
            launchTask(navigation->pushPage(documentWebViewPage(QStringLiteral("文档"), {}, QStringLiteral("<p>文档</p>"))),
                       QStringLiteral("test page"));
        else
            navigation->pushAppRoute(location);
        QTRY_VERIFY_WITH_TIMEOUT(depth() == 2 && settled(), 20000);
        QQuickItem *page = topPage();
        QTRY_VERIFY_WITH_TIMEOUT(visibleBackControl(page), 20000);

        QWindow *window = m_client->window();
        if (input == QLatin1String("control"))
            QVERIFY(QMetaObject::invokeMethod(visibleBackControl(page), "clicked"));
        else if (input == QLatin1String("escape"))
            QTest::keyClick(window, Qt::Key_Escape);
        else if (input == QLatin1String("alt-left"))
            QTest::keyClick(window, Qt::Key_Left, Qt::AltModifier);
        else if (input == QLatin1String("backspace"))
            QTest::keyClick(window, Qt::Key_Backspace);
        else if (input == QLatin1String("back-key"))
            QTest::keyClick(window, Qt::Key_Back);
        else if (input == QLatin1String("mouse"))
            QTest::mouseClick(window, Qt::BackButton, {}, QPoint(window->width() / 2, window->height() / 2));
        QTRY_COMPARE(depth(), 1);
        QCOMPARE(topPage(), home);
    }

    void toastsLeaveTheTitleClear_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::newRow("home") << QString() << "app-top-bar";
        QTest::newRow("profile") << QStringLiteral("/profile") << "profile-title";
        QTest::newRow("account security") << AppRouteLocations::accountSecurity << "account-security-title";
    }

    // At phone width a toast stays clear of the screen's title bar.
    void toastsLeaveTheTitleClear()
    {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QVERIFY(startedAtHome());
        if (!location.isEmpty()) {
            m_client->app()->navigation()->pushAppRoute(location);
            QTRY_VERIFY_WITH_TIMEOUT(depth() == 2 && settled(), 20000);
        }
        QQuickItem *titleItem = nullptr;
        QTRY_VERIFY((titleItem = find(*m_client, title)) && titleItem->isVisible());

        const QString id = AppToast::info(QStringLiteral("已复制到剪贴板"));
        const auto cleanup = qScopeGuard([&id] { ToastController::instance().dismiss(id); });
        QQuickItem *toast = nullptr;
        QTRY_VERIFY((toast = find(*m_client, QStringLiteral("app_toast_") + id)));
        // Its entry slide over.
        QTRY_COMPARE(toast->property("appear").toReal(), 1.0);
        QQuickItem *surface = test::findItem(toast, QStringLiteral("app_toast_surface"));
        QVERIFY(surface);
        const QRectF toastBounds = surface->mapRectToScene(QRectF(QPointF(), surface->size()));
        const QRectF titleBounds = titleItem->mapRectToScene(QRectF(QPointF(), titleItem->size()));
        QVERIFY2(!toastBounds.intersects(titleBounds),
                 qPrintable(QStringLiteral("toast from %1 to %2, title from %3 to %4")
                                .arg(toastBounds.top()).arg(toastBounds.bottom())
                                .arg(titleBounds.top()).arg(titleBounds.bottom())));
    }

    // A PDF report closed leaves no file of it open once its document is let
    // go, and its pages print no warning.
    void pdfReportsLeaveNoFileOpen()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("PdfMultiPageView|TableView")));
        QVERIFY(startedAtHome());
        NativeAppNavigation *navigation = m_client->app()->navigation();
        PdfDocumentKeeper *keeper = PdfDocumentKeeper::create(nullptr, nullptr);
        for (int i = 0; i < 3; ++i) {
            navigation->pushAppRoute(AppRouteLocations::reportPreview("r-4020", "202", "600519"));
            QTRY_VERIFY_WITH_TIMEOUT(depth() == 2 && settled(), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(pdfPageCount() == 3, 20000);
            QVERIFY(filesOpenIn(PdfDocumentLoader::cacheFolder()) > 0);
            // Its first page drawn, as the user sees it.
            QTRY_VERIFY_WITH_TIMEOUT(pdfPagesDrawn() > 0, 20000);
            navigation->pop();
            QTRY_COMPARE(depth(), 1);
            QTRY_VERIFY(settled());
        }
        QTRY_COMPARE_WITH_TIMEOUT(keeper->keptCount(), 0, PdfDocumentKeeper::kGraceMs * 3);
        QTRY_COMPARE(filesOpenIn(PdfDocumentLoader::cacheFolder()), 0);
    }

    // Backspace edits a focused text field, and a modal dialog over the page
    // keeps the page; Escape then goes back.
    void backKeysLeaveTextFieldsAndDialogs()
    {
        QVERIFY(startedAtHome());
        m_client->app()->navigation()->pushAppRoute(AppRouteLocations::stockSearch);
        QTRY_VERIFY_WITH_TIMEOUT(depth() == 2 && settled(), 20000);
        QQuickItem *field = nullptr;
        for (QQuickItem *item : test::itemsBelow(topPage())) {
            if (item->inherits("QQuickTextInput") && item->isVisible())
                field = item;
        }
        QVERIFY(field);
        field->forceActiveFocus();
        QTRY_VERIFY(field->hasActiveFocus());
        QTest::keyClick(m_client->window(), Qt::Key_Backspace);
        QTest::keyClick(m_client->window(), Qt::Key_Backspace);
        QCOMPARE(depth(), 2);

        LoadingDialogService *dialog = m_client->app()->services()->loadingDialog();
        const int id = dialog->open();
        QTRY_VERIFY(find(*m_client, QStringLiteral("loading-dialog-spinner")));
        QTRY_VERIFY(find(*m_client, QStringLiteral("loading-dialog-spinner"))->isVisible());
        QTest::keyClick(m_client->window(), Qt::Key_Escape);
        QTest::keyClick(m_client->window(), Qt::Key_Left, Qt::AltModifier);
        QTest::mouseClick(m_client->window(), Qt::BackButton, {}, QPoint(20, 20));
        QCOMPARE(depth(), 2);
        dialog->close(id);
        QTRY_VERIFY(!find(*m_client, QStringLiteral("loading-dialog-spinner")));

        QTest::keyClick(m_client->window(), Qt::Key_Escape);
        QTRY_COMPARE(depth(), 1);
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstLoggedInDemo)
#include "tst_logged_in_demo.moc"
