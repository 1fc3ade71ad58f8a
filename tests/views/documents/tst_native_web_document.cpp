#include "fake_platform/fake_platform.h"
#include "support/quick_items.h"
#include "support/test_main.h"
#include "support/unsafe_addresses.h"
#include "views/app/app_qml_types.h"
#include "views/app/web_view_profile_provider.h"
#include "widgets/native_web_document_state.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;
using namespace tvr::fake;

namespace {

Reply htmlPage(const QByteArray &html)
{
    Reply reply = Reply::json(html);
    reply.headers.insert("Content-Type", "text/html; charset=utf-8");
    return reply;
}

// A page whose body is exactly `height` CSS pixels high.
QString pageOfHeight(const QString &height)
{
    return QStringLiteral("<html><head><title>t</title></head><body><div style=\"height:%1px\">"
                          "董事会办公室季度简报</div></body></html>")
        .arg(height);
}

} // namespace

// The document web view on the real web engine, offscreen, against pages
// served on loopback.
class TstNativeWebDocument : public QObject
{
    Q_OBJECT

    FakePlatform m_server;
    std::unique_ptr<WebViewProfileProvider> m_profiles;
    QList<QUrl> m_opened;
    QQmlEngine *m_engine = nullptr;

    struct Shown
    {
        std::unique_ptr<QQuickWindow> window;
        std::unique_ptr<QObject> object;
        QQuickItem *item = nullptr;
        QObject *state() const { return item->property("webState").value<QObject *>(); }
    };

    Shown show(const QString &component, const QVariantMap &properties, QSize size = {400, 300})
    {
        Shown shown;
        shown.window = std::make_unique<QQuickWindow>();
        shown.window->resize(size);
        QQmlComponent c(m_engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/%1.qml").arg(component)));
        shown.object.reset(c.createWithInitialProperties(properties));
        if (!shown.object) {
            qWarning().noquote() << c.errorString();
            return shown;
        }
        shown.item = qobject_cast<QQuickItem *>(shown.object.get());
        shown.item->setParentItem(shown.window->contentItem());
        shown.item->setSize(size);
        shown.window->show();
        return shown;
    }

    static QObject *stateOf(QQuickItem *item)
    {
        QQuickItem *web = findItem(item, QStringLiteral("native-web-document"));
        return web ? web->property("webState").value<QObject *>() : nullptr;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
        m_profiles = std::make_unique<WebViewProfileProvider>(QString());
        m_profiles->setUrlOpener([this](const QUrl &address) {
            m_opened.append(address);
            return true;
        });
        AppQmlInstances instances;
        instances.webViewProfiles = m_profiles.get();
        AppQmlInstances::install(instances);
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    void init()
    {
        m_server.clearReplies();
        m_server.clearRequests();
        m_opened.clear();
    }

    // The address table of every opening path, on the view's state: anything
    // but a web address is never asked of the view, shows the unsupported
    // state at once (no progress that never ends) and is refused as a
    // navigation, in any frame, even by a page that is shown.
    void addressTable_data() { test::addDocumentAddressRows(); }

    void addressTable()
    {
        QFETCH(QString, address);
        QFETCH(bool, web);
        using State = NativeWebDocumentState;
        State state;
        QSignalSpy loads(&state, &State::loadRequested);
        state.classBegin();
        state.setUrl(address);
        state.componentComplete();
        const QUrl parsed(address.trimmed(), QUrl::TolerantMode);
        if (web) {
            QCOMPARE(loads.size(), 1);
            QCOMPARE(loads.first().first().toUrl(), parsed);
            QVERIFY(!state.unsupported());
            QVERIFY(state.progressVisible());
            QCOMPARE(state.navigationAction(parsed, true, State::Typed), State::AcceptNavigation);
            return;
        }
        QCOMPARE(loads.size(), 0);
        QVERIFY(state.unsupported());
        QVERIFY(!state.hasError());
        QVERIFY(!state.progressVisible());
        QCOMPARE(state.currentAddress(), QUrl());
        // The address the view was given is not trusted for being the current one.
        QCOMPARE(state.navigationAction(parsed, true, State::Typed), State::IgnoreNavigation);
        QCOMPARE(state.navigationAction(parsed, true, State::Reload), State::IgnoreNavigation);

        State shown;
        shown.classBegin();
        shown.setUrl(QStringLiteral("https://news.example.test/page.html"));
        shown.componentComplete();
        for (const int type : {State::LinkClicked, State::Typed, State::FormSubmitted, State::BackForward,
                               State::Reload, State::Other, State::Redirect}) {
            QCOMPARE(shown.navigationAction(parsed, true, type), State::IgnoreNavigation);
            QCOMPARE(shown.navigationAction(parsed, false, type), State::IgnoreNavigation);
        }
    }

    // A fallback that is not a web address is not tried: the error view.
    void fallbackThatIsNoWebAddressIsNotLoaded()
    {
        NativeWebDocumentState state;
        QSignalSpy loads(&state, &NativeWebDocumentState::loadRequested);
        state.classBegin();
        state.setUrl(QStringLiteral("https://news.example.test/page.html"));
        state.setFallbackUrl(QStringLiteral("file:///etc/passwd"));
        state.componentComplete();
        QCOMPARE(loads.size(), 1);
        state.handleLoadFailed();
        QCOMPARE(loads.size(), 1);
        QVERIFY(state.hasError());
        QVERIFY(!state.unsupported());
    }

    // In the view: the unsupported state instead of the page, and the web
    // engine is never given the address.
    void unsupportedAddressShowsTheUnsupportedState()
    {
        Shown shown = show(QStringLiteral("NativeWebDocument"), {{QStringLiteral("url"), QStringLiteral("file:///etc/passwd")}});
        QVERIFY(shown.item);
        QObject *state = shown.state();
        QVERIFY(state->property("unsupported").toBool());
        QQuickItem *unsupported = findItem(shown.item, QStringLiteral("native-web-document-unsupported"));
        QVERIFY(unsupported && unsupported->isVisible());
        QCOMPARE(findItem(unsupported, QStringLiteral("reserved-attachment-preview-message"))->property("text").toString(),
                 QStringLiteral("暂不支持打开该地址"));
        auto *view = findItem(shown.item, QStringLiteral("native-web-document-view"));
        QVERIFY(!view->isVisible());
        QVERIFY(!findItem(shown.item, QStringLiteral("native-web-document-progress"))->isVisible());
        QTest::qWait(300);
        QCOMPARE(view->property("url").toUrl(), QUrl());
    }

    // https first; on a failed main page the caller's http address once; then
    // the error view, whose retry starts again from https.
    void failedMainPageFallsBackOnceThenShowsTheError()
    {
        m_server.setReply("GET", QStringLiteral("/page.html"), htmlPage("<html><body>公告全文</body></html>"));
        QUrl https = m_server.baseUrl().resolved(QUrl(QStringLiteral("/page.html")));
        https.setScheme(QStringLiteral("https"));
        const QString http = m_server.baseUrl().resolved(QUrl(QStringLiteral("/page.html"))).toString();

        Shown shown = show(QStringLiteral("NativeWebDocument"),
                           {{QStringLiteral("url"), https.toString()}, {QStringLiteral("fallbackUrl"), http}});
        QVERIFY(shown.item);
        QObject *state = shown.state();
        // The TLS handshake fails against the plain server, then the http page loads.
        // The failed https load may itself report 100 % before it reports the failure.
        QTRY_VERIFY_WITH_TIMEOUT(state->property("currentAddress").toUrl() == QUrl(http)
                                     && state->property("progress").toInt() == 100,
                                 15000);
        QVERIFY(!state->property("hasError").toBool());
        QCOMPARE(m_server.requestsTo(QStringLiteral("/page.html")).size(), 1);

        // Both fail: the error view.
        m_server.setReply("GET", QStringLiteral("/gone.html"), Reply::hang());
        QUrl closed = QUrl(QStringLiteral("http://127.0.0.1:1/gone.html"));
        QUrl closedHttps = closed;
        closedHttps.setScheme(QStringLiteral("https"));
        shown.item->setProperty("fallbackUrl", closed.toString());
        shown.item->setProperty("url", closedHttps.toString());
        QTRY_VERIFY_WITH_TIMEOUT(state->property("hasError").toBool(), 15000);
        QCOMPARE(state->property("currentAddress").toUrl(), closed);
        QQuickItem *error = findItem(shown.item, QStringLiteral("document-error-state"));
        QVERIFY(error && error->isVisible());
        QCOMPARE(findItem(error, QStringLiteral("document-error-message"))->property("text").toString(),
                 QStringLiteral("页面加载失败，请检查网络后重试"));

        QSignalSpy loads(state, SIGNAL(loadRequested(QUrl)));
        QMetaObject::invokeMethod(state, "retry");
        QCOMPARE(loads.size(), 1);
        QCOMPARE(loads.first().first().toUrl(), closedHttps);
        QVERIFY(!state->property("hasError").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(state->property("hasError").toBool(), 15000);
        QCOMPARE(loads.size(), 2);
    }

    // A view that grows with its content reports the content's height, rounded
    // up; a change of less than a pixel is not reported again.
    void growingHtmlReportsItsHeight_data()
    {
        QTest::addColumn<QString>("height");
        QTest::addColumn<int>("reported");
        QTest::newRow("fraction rounds up") << QStringLiteral("640.2") << 641;
        QTest::newRow("just past the window snaps to it") << QStringLiteral("812") << 800;
        QTest::newRow("further past the window stays") << QStringLiteral("825") << 825;
    }

    void growingHtmlReportsItsHeight()
    {
        QFETCH(QString, height);
        QFETCH(int, reported);
        Shown shown = show(QStringLiteral("PlatformHtmlDocument"),
                           {{QStringLiteral("html"), pageOfHeight(height)}, {QStringLiteral("scrollable"), false}},
                           {400, 800});
        QVERIFY(shown.item);
        QSignalSpy heights(shown.item, SIGNAL(contentHeightReported(qreal)));
        QTRY_VERIFY_WITH_TIMEOUT(!heights.isEmpty(), 15000);
        QCOMPARE(heights.last().first().toReal(), qreal(reported));
        // The later measurements (after 100 and 500 ms) find the same height.
        QTest::qWait(700);
        QCOMPARE(heights.size(), 1);
    }

    // A page that pads its body keeps that padding inside the view's width:
    // a square as wide as the padded body is 400 - 2 * 20 high, not 400.
    void growingHtmlWithAPaddedBodyFitsTheViewWidth()
    {
        const QString html = QStringLiteral("<html><head><style>body{padding:0 20px;}</style></head><body>"
                                            "<div style=\"width:100%;aspect-ratio:1/1\"></div></body></html>");
        Shown shown = show(QStringLiteral("PlatformHtmlDocument"),
                           {{QStringLiteral("html"), html}, {QStringLiteral("scrollable"), false}}, {400, 800});
        QVERIFY(shown.item);
        QSignalSpy heights(shown.item, SIGNAL(contentHeightReported(qreal)));
        QTRY_VERIFY_WITH_TIMEOUT(!heights.isEmpty(), 15000);
        QCOMPARE(heights.last().first().toReal(), 360.0);
    }

    // New HTML reloads and measures again; a new tap handler reloads nothing.
    void htmlChangeReloadsAndTapHandlerDoesNot()
    {
        Shown shown = show(QStringLiteral("PlatformHtmlDocument"),
                           {{QStringLiteral("html"), pageOfHeight(QStringLiteral("300"))},
                            {QStringLiteral("scrollable"), false}});
        QVERIFY(shown.item);
        QSignalSpy heights(shown.item, SIGNAL(contentHeightReported(qreal)));
        QTRY_VERIFY_WITH_TIMEOUT(!heights.isEmpty(), 15000);
        QObject *state = stateOf(shown.item);
        QSignalSpy loads(state, SIGNAL(loadRequested(QUrl)));

        QObject::connect(shown.item, SIGNAL(tapped()), shown.item, SLOT(deleteLater()));
        QTest::qWait(50);
        QCOMPARE(loads.size(), 0);

        shown.item->setProperty("html", pageOfHeight(QStringLiteral("420")));
        QTRY_COMPARE(loads.size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(heights.last().first().toReal() == 420, 15000);
        // The earlier publication is released: one document served at a time.
        int published = 0;
        QMetaObject::invokeMethod(m_profiles->profile(*m_engine), "publishedHtmlCount", Q_RETURN_ARG(int, published));
        QCOMPARE(published, 1);
    }

    // A view that grows with its content leaves the wheel to the enclosing list.
    void growingViewLetsTheEnclosingFlickableScroll()
    {
        QQuickWindow window;
        window.resize(400, 300);
        QQmlComponent c(m_engine);
        c.setData("import QtQuick\nimport TvrTerminal\n"
                  "Flickable { width: 400; height: 300; contentHeight: 900\n"
                  "  PlatformHtmlDocument { objectName: 'doc'; width: 400; height: 900; scrollable: false\n"
                  "    html: '<html><body><div style=\"height:900px\">公告</div></body></html>' } }\n",
                  QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/widgets/Probe.qml")));
        std::unique_ptr<QObject> object(c.create());
        QVERIFY2(object, qPrintable(c.errorString()));
        auto *flickable = qobject_cast<QQuickItem *>(object.get());
        flickable->setParentItem(window.contentItem());
        window.show();
        QObject *state = stateOf(flickable);
        QVERIFY(state);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("progress").toInt(), 100, 15000);
        QTest::qWait(300);
        const QPoint at(200, 150);
        QWheelEvent wheel(at, window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(&window, &wheel);
        QTRY_VERIFY_WITH_TIMEOUT(flickable->property("contentY").toReal() > 0, 5000);
    }

    // Past 2 MB an address with the text in it is refused; our own scheme is not.
    void largeHtmlLoads()
    {
        QString html = QStringLiteral("<html><head><title>年度报告全文</title></head><body>");
        const QString paragraph = QStringLiteral("<p>公司治理与信息披露要点，第%1段。</p>");
        for (int i = 0; html.size() < 1'200'000; ++i)
            html += paragraph.arg(i);
        html += QStringLiteral("</body></html>");
        QVERIFY(QUrl::toPercentEncoding(html).size() > 2 * 1024 * 1024);
        Shown shown = show(QStringLiteral("PlatformHtmlDocument"), {{QStringLiteral("html"), html}});
        QVERIFY(shown.item);
        QObject *state = stateOf(shown.item);
        // The software web engine of a loaded machine takes tens of seconds for it.
        QTRY_COMPARE_WITH_TIMEOUT(state->property("progress").toInt(), 100, 60000);
        QVERIFY(!state->property("hasError").toBool());
        auto *view = findItem(shown.item, QStringLiteral("native-web-document-view"));
        QTRY_COMPARE(view->property("title").toString(), QStringLiteral("年度报告全文"));
    }

    // A preview: a tap anywhere is the caller's and no link is followed; in a
    // normal view, a link to another site or a new window goes to the system
    // (web addresses only), and a file address goes nowhere.
    void linksAndTaps()
    {
        const QString html = QStringLiteral(
            "<html><body style=\"margin:0\">"
            "<a id=\"other\" href=\"https://example.invalid/notice\" style=\"display:block;height:60px\">other</a>"
            "<a id=\"blank\" href=\"https://example.invalid/new\" target=\"_blank\" style=\"display:block;height:60px\">blank</a>"
            "<a id=\"file\" href=\"file:///etc/hosts\" style=\"display:block;height:60px\">file</a>"
            "<a id=\"script\" href=\"javascript:void(0)\" style=\"display:block;height:60px\">script</a>"
            "</body></html>");
        {
            Shown shown = show(QStringLiteral("PlatformHtmlDocument"),
                               {{QStringLiteral("html"), html}, {QStringLiteral("preview"), true}});
            QVERIFY(shown.item);
            QObject *state = stateOf(shown.item);
            QTRY_COMPARE_WITH_TIMEOUT(state->property("progress").toInt(), 100, 15000);
            QSignalSpy taps(shown.item, SIGNAL(tapped()));
            QSignalSpy loads(state, SIGNAL(loadRequested(QUrl)));
            QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, QPoint(30, 30));
            QTRY_COMPARE(taps.size(), 1);
            QTest::qWait(300);
            QVERIFY(m_opened.isEmpty());
            QCOMPARE(loads.size(), 0);
            QVERIFY(!state->property("hasError").toBool());
        }
        Shown shown = show(QStringLiteral("PlatformHtmlDocument"), {{QStringLiteral("html"), html}});
        QVERIFY(shown.item);
        QObject *state = stateOf(shown.item);
        QTRY_COMPARE_WITH_TIMEOUT(state->property("progress").toInt(), 100, 15000);
        const QUrl shownAddress = state->property("currentAddress").toUrl();
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, QPoint(30, 30));
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 1, 5000);
        QCOMPARE(m_opened.last(), QUrl(QStringLiteral("https://example.invalid/notice")));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, QPoint(30, 90));
        QTRY_COMPARE_WITH_TIMEOUT(m_opened.size(), 2, 5000);
        QCOMPARE(m_opened.last(), QUrl(QStringLiteral("https://example.invalid/new")));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, QPoint(30, 150));
        QTest::mouseClick(shown.window.get(), Qt::LeftButton, {}, QPoint(30, 210));
        QTest::qWait(500);
        QCOMPARE(m_opened.size(), 2);
        auto *view = findItem(shown.item, QStringLiteral("native-web-document-view"));
        QCOMPARE(view->property("url").toUrl(), shownAddress);
        QVERIFY(!state->property("hasError").toBool());
    }
};

TVR_TEST_MAIN_FUNCTION(TstNativeWebDocument, argc, argv)
{
    WebViewProfileProvider::prepareProcess();
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstNativeWebDocument test;
    return tvr::test::exec(&test, argc, argv);
}

#include "tst_native_web_document.moc"
