/*
 * Exercises the account security, cancellation, personal information, about and legal pages as the
 * route table builds them. Tests start a session first, because the harness takes the signed-in
 * state when it is made, then open a location, which the page factory turns into a component and
 * its properties for the shared screen. Clicks are judged by the signals the navigation emits, the
 * requests the fake platform recorded, the toasts shown and the stored token. The platform runs
 * for the whole class, while session, harness and screen are rebuilt per test.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "fake_platform/fake_platform.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

const QString kLogOffPath = QStringLiteral("/login/log_off");

} // namespace

// The account, personal-information and legal pages as their routes build
// them, against the fake platform on loopback.
class TstAccountPages : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;
    // Stands in for the page stack: the navigation only asks it to push.
    QObject m_navigator;
    QSize m_windowSize{390, 844};

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key) const { return m_screen.find(key); }

    // The session is signed in or not before the harness is made.
    void startSession(bool loggedIn, const Json &profile = Json::object())
    {
        // The order matters: the page goes before the harness whose services it uses, and the
        // stored session is wiped before a new one is written. The harness comes last, so that it
        // is built over the sign-in data it should find.
        m_screen.close();
        m_navigation.reset();
        m_sandbox.reset();
        if (loggedIn)
            AuthManager::setAuth("tk", "sec", profile);
        m_navigation = std::make_unique<test::NavigationHarness>(loggedIn);
        m_navigation->registerForQml();
        m_navigation->navigation.setNavigator(&m_navigator);
    }

    // Builds `location` through the route table, as the navigation would.
    bool open(const QString &location)
    {
        // The factory only describes the page, as a component URL and initial properties; show()
        // creates it.
        const AppPage built = m_navigation->factory.build(location);
        return show(built);
    }

    bool show(const AppPage &built) { return m_screen.showPage(m_windowSize, built.component, built.properties); }

    void click(QQuickItem *item) { m_screen.click(item); }

    // The glyph, size and colour of the right-most shown icon of a row: the
    // arrow of a row that leads on.
    static QStringList trailingIcon(QQuickItem *row)
    {
        QQuickItem *last = nullptr;
        // Scene positions start at 0, so -1 lets the first icon win. The comparison is strict, so
        // of two icons at the same x the earlier one stays.
        qreal lastX = -1;
        const auto items = test::itemsBelow(row);
        for (QQuickItem *item : items) {
            if (!item->property("glyph").isValid() || !item->isVisible())
                continue;
            // Icons can sit in different parents, so their own x values are not comparable; scene
            // coordinates are.
            const qreal x = item->mapToScene(QPointF()).x();
            if (x > lastX) {
                last = item;
                lastX = x;
            }
        }
        if (!last)
            return {};
        // The colour is written out with its alpha, so two icons match only if their opacity in
        // the colour is equal too.
        return {last->property("glyph").toString(), last->property("size").toString(),
                last->property("color").value<QColor>().name(QColor::HexArgb)};
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    void init()
    {
        // The platform and the toast controller outlive each test, so replies, recorded requests
        // and toasts left by one would upset the counts in the next.
        m_platform.clearReplies();
        m_platform.clearRequests();
        ToastController::instance().reset();
        m_windowSize = QSize(390, 844);
    }

    void cleanup()
    {
        m_screen.close();
        // Dropped only after the screen is closed, for the page still uses its services until
        // then.
        m_navigation.reset();
    }

    // The body is limited by the window's width, not the page's: beside the
    // desktop sidebar a page is narrower than its window.
    void subpageBodyFollowsTheWindow_data()
    {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("pageWidth");
        QTest::addColumn<qreal>("bodyWidth");
        // The expected width is the smaller of the page's width and a limit picked by the window.
        // In a 1440 window the limit is 1040, so a 1200 page gets 1040 and a 1000 page keeps 1000.
        // In a 1023 window the limit is 920, so a 1000 page gets 920. The 950 page in a 1024
        // window keeps its width, which shows that the wider limit already holds there.
        QTest::newRow("1440 window, 1000 page") << 1440 << 1000 << qreal(1000);
        QTest::newRow("1440 window, 1200 page") << 1440 << 1200 << qreal(1040);
        QTest::newRow("1024 window, 950 page") << 1024 << 950 << qreal(950);
        QTest::newRow("1023 window, 1000 page") << 1023 << 1000 << qreal(920);
        QTest::newRow("900 window, 800 page") << 900 << 800 << qreal(800);
        QTest::newRow("899 window") << 899 << 899 << qreal(899);
    }
    void subpageBodyFollowsTheWindow()
    {
        QFETCH(int, windowWidth);
        QFETCH(int, pageWidth);
        QFETCH(qreal, bodyWidth);
        startSession(true);
        m_windowSize = QSize(windowWidth, 844);
        QVERIFY(open(QStringLiteral("/profile/account-security")));
        // Narrows the page alone and leaves the window as it was, as a sidebar would.
        page()->setWidth(pageWidth);
        QCOMPARE(find("account-security-body")->width(), bodyWidth);
    }

    // The security page masks the stored profile's phone; its cancellation row opens the next page.
    void securityPage()
    {
        // Both numbers are given to show that "mobile" wins over "phone". Its spaces are dropped
        // before masking: 159 0000 1111 becomes 15900001111, of which the first three and last
        // four digits stay, giving 159****1111.
        startSession(true, Json{{"phone", "12812345678"}, {"mobile", "159 0000 1111"}});
        QVERIFY(open(QStringLiteral("/profile/account-security")));
        QCOMPARE(m_screen.root->property("title").toString(), QStringLiteral("账号与安全"));
        QCOMPARE(find("account-security-phone-value")->property("text").toString(), QStringLiteral("159****1111"));

        // The spy has to exist before the clicks, since it records only what is emitted after it
        // is made.
        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        click(find("account-security-phone"));
        // The phone row only shows its value; tapping it must not navigate.
        QCOMPARE(pushed.size(), 0);
        click(find("account-security-cancel-account"));
        QCOMPARE(pushed.size(), 1);
        // Argument 3 of pushRequested is the location; the legal page test reads the component and
        // properties from arguments 1 and 2.
        QCOMPARE(pushed.first().at(3).toString(), QStringLiteral("/profile/account-cancellation"));
    }

    // The cancellation row leads on with the same arrow as the rows of the
    // profile page that lead on.
    void cancellationRowArrowMatchesItsNeighbours()
    {
        startSession(true);
        QVERIFY(open(QStringLiteral("/profile/account-security")));
        // Made in the engine of the open screen, so both rows are drawn in the same environment.
        // The row is destroyed at the end of this test, before cleanup closes the screen.
        QQmlComponent rowComponent(m_screen.engine.get(),
                                   QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/profile/ProfileMenuRow.qml")));
        std::unique_ptr<QObject> made(rowComponent.createWithInitialProperties(
            {{QStringLiteral("title"), QStringLiteral("账号安全")}, {QStringLiteral("iconGlyph"), QStringLiteral("\ue897")}}));
        auto *profileRow = qobject_cast<QQuickItem *>(made.get());
        QVERIFY2(profileRow, qPrintable(rowComponent.errorString()));
        // The row needs a place in the scene and a width before its icons have positions that
        // trailingIcon can compare.
        profileRow->setParentItem(page());
        profileRow->setWidth(page()->width());
        const QStringList arrow = trailingIcon(profileRow);
        // Without this check, two rows with no icon at all would both give an empty list and pass
        // as equal.
        QCOMPARE(arrow.size(), 3);

        QCOMPARE(trailingIcon(find("account-security-cancel-account")), arrow);
    }

    // Two quick presses send one request; a refusal shows the server's
    // message, keeps the session and enables the button again.
    void cancellationRefused()
    {
        startSession(true);
        fake::Reply refused = fake::Reply::envelope(0, QStringLiteral("账号存在未完成的服务"));
        // The delay keeps the request in flight long enough to see the spinner and the disabled
        // button, and to press a second time.
        refused.delayMs = 150;
        m_platform.setReply("POST", kLogOffPath, refused);
        QVERIFY(open(QStringLiteral("/profile/account-cancellation")));
        QQuickItem *apply = find("account-cancellation-apply");
        QVERIFY(apply);
        for (int i = 0; i < 4; ++i)
            QVERIFY(find(QStringLiteral("account-cancellation-notice-%1").arg(i)));

        click(apply);
        QVERIFY(find("account-cancellation-spinner")->isVisible());
        QVERIFY(!apply->isEnabled());
        // This press falls on the disabled button while the first request is still waiting, so the
        // count below must stay at one.
        click(apply);
        QTRY_COMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Kind::Error,
                                                                      QStringLiteral("账号存在未完成的服务"))});
        QCOMPARE(m_platform.requestsTo(kLogOffPath).size(), 1);
        // Waited for, because the button may come back a moment after the toast appears.
        QTRY_VERIFY(apply->isEnabled());
        QVERIFY(!find("account-cancellation-spinner")->isVisible());
        QVERIFY(m_navigation->session.isLoggedIn());
        QCOMPARE(AuthManager::token(), QStringLiteral("tk"));
    }

    // Accepted: no dialog, no success toast; the session ends on "/login".
    void cancellationAccepted()
    {
        startSession(true);
        m_platform.setReply("POST", kLogOffPath, fake::Reply::envelope(1, QStringLiteral("注销成功")));
        QVERIFY(open(QStringLiteral("/profile/account-cancellation")));
        QSignalSpy replaced(&m_navigation->navigation, &NativeAppNavigation::replaceAllRequested);
        click(find("account-cancellation-apply"));
        QTRY_COMPARE(replaced.size(), 1);
        // In replaceAllRequested the location is argument 2, not 3 as in pushRequested.
        QCOMPARE(replaced.first().at(2).toString(), QStringLiteral("/login"));
        QVERIFY(!m_navigation->session.isLoggedIn());
        QVERIFY(AuthManager::token().isEmpty());
        QCOMPARE(m_platform.requestsTo(kLogOffPath).size(), 1);
        // The reply carries a message of its own, and it must not turn up as a toast.
        QVERIFY(test::shownToasts().isEmpty());
    }

    // Items without a path read "/" and are plain; "姓名" opens another profile page.
    void personalInfoPage()
    {
        startSession(true);
        QVERIFY(open(QStringLiteral("/profile/personal-info-collection")));
        QTRY_VERIFY(find("personal-info-group-0"));
        // May be null here: a list view creates only the delegates on or near the screen, and this
        // item belongs further down.
        QQuickItem *likes = find(QStringLiteral("personal-info-item-点赞记录"));
        if (!likes) {
            // The list draws what is on screen: bring the item into view.
            auto *list = qobject_cast<QQuickItem *>(find("personal-info-list"));
            // The last argument, 0, is ListView.Beginning, which puts the entry at index 1 at the
            // top of the view.
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 1), Q_ARG(int, 0));
            // The assignment sits inside the macro so that each retry looks the item up again
            // until the delegate exists.
            QTRY_VERIFY((likes = find(QStringLiteral("personal-info-item-点赞记录"))));
        }
        // Looked up in two steps because the name and path rows each hold an item called "value";
        // a search from the whole record could return the wrong one.
        QQuickItem *likesName = test::findItem(test::findItem(likes, "personal-info-name"), "value");
        QCOMPARE(test::findItem(test::findItem(likes, "personal-info-path"), "value")->property("text").toString(),
                 QStringLiteral("/"));
        QCOMPARE(likesName->property("font").value<QFont>().underline(), false);

        auto *list = qobject_cast<QQuickItem *>(find("personal-info-list"));
        // Back to the top, as the scrolling above may have dropped the delegate for this item. The
        // pointers to the other record are not used after this point.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        QQuickItem *name = nullptr;
        QTRY_VERIFY((name = find(QStringLiteral("personal-info-item-姓名"))));
        QQuickItem *link = test::findItem(test::findItem(name, "personal-info-name"), "value");
        QVERIFY(link->property("font").value<QFont>().underline());
        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        QTRY_VERIFY(link->isVisible());
        click(link);
        QTRY_COMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(3).toString(), QStringLiteral("/profile"));
    }

    void aboutPage()
    {
        startSession(true);
        QVERIFY(open(QStringLiteral("/profile/about")));
        QCOMPARE(m_screen.root->property("title").toString(), QStringLiteral("关于我们"));
        QVERIFY(find("about-us-phone")->property("text").toString().startsWith(QStringLiteral("联系电话：")));
        // The label with its colon is five characters long, so a longer text means that a number
        // follows it.
        QVERIFY(find("about-us-phone")->property("text").toString().size() > 5);
        QVERIFY(find("about-us-email")->property("text").toString().contains(QLatin1Char('@')));
    }

    // Both legal pages open without a session and load their text from the API host.
    void legalPagesOpenLoggedOut_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("service") << "/legal/service-agreement" << "/set_api/service" << "服务协议";
        QTest::newRow("privacy") << "/legal/privacy-policy" << "/set_api/privacy" << "隐私政策";
    }

    void legalPagesOpenLoggedOut()
    {
        QFETCH(QString, location);
        QFETCH(QString, path);
        QFETCH(QString, title);
        startSession(false);
        fake::Reply html = fake::Reply::json("<!DOCTYPE html><html><body><p>条款</p></body></html>");
        // Reply::json is used for its body only; the content type is replaced so that the text is
        // served as a web page.
        html.headers["Content-Type"] = "text/html; charset=utf-8";
        m_platform.setReply("GET", path, html);

        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        // Goes through the navigation rather than open(), since what is tested is that the route
        // is pushed while signed out and not turned away.
        m_navigation->navigation.pushAppRoute(location);
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(3).toString(), location);
        // The page is rebuilt from the signal's own arguments, so it is exactly what a page stack
        // would receive.
        const AppPage built{pushed.first().at(1).toUrl(), pushed.first().at(2).toMap()};
        QVERIFY(built.component.toString().endsWith(QLatin1String("profile/ProfileWebViewPage.qml")));
        QVERIFY(show(built));
        QCOMPARE(m_screen.root->property("title").toString(), title);
        // The request for the text is made some time after the page is shown, so the count is
        // waited for.
        QTRY_COMPARE(m_platform.requestsTo(path).size(), 1);
    }
};

TVR_TEST_MAIN_FUNCTION(TstAccountPages, argc, argv)
{
    // The legal pages open in the real web view.
    WebViewProfileProvider::prepareProcess();
    // Keep prepareProcess() above this line: it is process-wide set-up that comes before the
    // application object, and the hand-written body exists to give it that place.
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    // Declared after the application so that it is destroyed first, along with the screen and
    // harness it holds.
    TstAccountPages test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_account_pages.moc"
