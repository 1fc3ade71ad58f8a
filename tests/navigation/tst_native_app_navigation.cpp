/*
 * Runs the navigation object against a plain QObject as navigator and watches the signals it
 * emits, so no QML is loaded. A location passes the login guard and the factory, then leaves as
 * replaceAllRequested or pushRequested. A push is a coroutine that stays suspended until
 * completePush is called with its id or the navigator goes away. The session decides whether the
 * guard lets a location through or turns it into the login route.
 */
#include "navigation/app_page_factory.h"
#include "navigation/app_route_payloads.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"
#include "navigation/routes/app_routes.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <optional>

using namespace tvr;

namespace {
// Members are built in the order they are declared, so session has to stand before factory and
// navigation, which take its address. The navigator comes last and is therefore destroyed first,
// while navigation still exists.
struct NavigationFixture
{
    explicit NavigationFixture(bool loggedIn)
        : session(loggedIn)
        , factory(AppRouteTable(appRouteRegistrations()), &session)
        , navigation(&factory, &session)
    {
        navigation.setNavigator(&navigator);
    }

    AppSessionController session;
    AppPageFactory factory;
    NativeAppNavigation navigation;
    QObject navigator;
};
} // namespace

class TstNativeAppNavigation : public QObject
{
    Q_OBJECT

private slots:
    // A page's own object goes with the page the navigator made for it, and
    // with nothing else.
    void pushedPageOwnsItsObject_data()
    {
        // pageMade says whether the navigator reacts to the push, alreadyOwned whether the object
        // has a parent beforehand, and ownedByPage what must follow from the two.
        QTest::addColumn<bool>("pageMade");
        QTest::addColumn<bool>("alreadyOwned");
        QTest::addColumn<bool>("ownedByPage");
        QTest::newRow("page made") << true << false << true;
        QTest::newRow("no page made") << false << false << false;
        QTest::newRow("owned elsewhere already") << true << true << false;
    }
    void pushedPageOwnsItsObject()
    {
        QFETCH(bool, pageMade);
        QFETCH(bool, alreadyOwned);
        QFETCH(bool, ownedByPage);
        NavigationFixture f(true);
        QObject first;
        QObject elsewhere;
        // A plain QObject accepts this as a dynamic property. It holds the page shown before the
        // push, which must not be taken for the new one.
        f.navigator.setProperty("currentItem", QVariant::fromValue<QObject *>(&first));
        auto *page = new QObject(&f.navigator);
        // The QPointer turns null when the object is deleted, which is how the deletion is seen
        // below.
        const QPointer<QObject> owned(new QObject(alreadyOwned ? &elsewhere : nullptr));
        // The connection is direct, so currentItem changes while the signal is being emitted and
        // is already new when pushPage goes on.
        QObject::connect(&f.navigation, &NativeAppNavigation::pushRequested, &f.navigator, [&] {
            if (pageMade)
                f.navigator.setProperty("currentItem", QVariant::fromValue<QObject *>(page));
        });
        // The task is held but not waited for: nothing here calls completePush, and ownership must
        // be settled by the time control returns.
        QCoro::Task<QVariant> pushing = f.navigation.pushPage({QUrl(QStringLiteral("qrc:/Page.qml")), {}, owned});
        QCOMPARE(owned->parent() == page, ownedByPage);
        QCOMPARE(owned->parent() == &elsewhere, alreadyOwned);
        // The page goes, and its object with it.
        delete page;
        QCOMPARE(owned.isNull(), ownedByPage);
        // Only the object without an owner is left to delete by hand; the one under elsewhere goes
        // with its parent.
        if (owned && !alreadyOwned)
            delete owned.data();
    }

    // The login guard holds for every way a page is opened by location.
    void loginGuard_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");

        // Seven cases for each of the three ways give 21 rows, with the way at the front of the
        // row name.
        for (const char *way : {"initial", "go", "push"}) {
            const QByteArray w(way);
            // The location is escaped as a whole inside the redirect value. Its own "?" and "="
            // become %3F and %3D, so its query cannot mix with that of the login route.
            QTest::newRow(w + " protected while logged out")
                << QString::fromLatin1(way) << false << "/reports/5?tab=a"
                << "/login?redirect=%2Freports%2F5%3Ftab%3Da";
            // The root is protected as well, and it is still recorded as the redirect.
            QTest::newRow(w + " root while logged out") << QString::fromLatin1(way) << false << "/"
                                                       << "/login?redirect=%2F";
            QTest::newRow(w + " privacy policy is public") << QString::fromLatin1(way) << false
                                                           << "/legal/privacy-policy" << "/legal/privacy-policy";
            QTest::newRow(w + " service agreement is public") << QString::fromLatin1(way) << false
                                                              << "/legal/service-agreement"
                                                              << "/legal/service-agreement";
            // Login must not be guarded by itself, or it would be wrapped in a redirect to login.
            QTest::newRow(w + " login stays login") << QString::fromLatin1(way) << false << "/login" << "/login";
            QTest::newRow(w + " logged in") << QString::fromLatin1(way) << true << "/reports/5?tab=a"
                                            << "/reports/5?tab=a";
            QTest::newRow(w + " relative location is normalised") << QString::fromLatin1(way) << true
                                                                  << "app/feed?x=1#y" << "/app/feed?x=1#y";
        }
    }

    void loginGuard()
    {
        QFETCH(QString, way);
        QFETCH(bool, loggedIn);
        QFETCH(QString, location);
        QFETCH(QString, shown);
        NavigationFixture f(loggedIn);
        QSignalSpy replaced(&f.navigation, &NativeAppNavigation::replaceAllRequested);
        QSignalSpy pushed(&f.navigation, &NativeAppNavigation::pushRequested);

        if (way == QLatin1String("initial"))
            f.navigation.showInitialRoute(location);
        else if (way == QLatin1String("go"))
            f.navigation.go(location);
        else
            f.navigation.pushAppRoute(location);

        // Only a push emits pushRequested; the first route and go() both replace the whole stack.
        QSignalSpy &spy = way == QLatin1String("push") ? pushed : replaced;
        // pushRequested carries the push id as its first argument, which moves the others up by
        // one: component 1 and location 3, against 0 and 2.
        const int locationArg = way == QLatin1String("push") ? 3 : 2;
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.first().at(locationArg).toString(), shown);
        const QUrl component = spy.first().at(way == QLatin1String("push") ? 1 : 0).toUrl();
        // The location alone is not enough; the component must be the login page too.
        if (shown.startsWith(QLatin1String("/login")))
            QVERIFY(component.toString().endsWith("login/LoginPage.qml"));
    }

    void pushCompletesWithWhatThePageReturns()
    {
        NavigationFixture f(true);
        QSignalSpy pushed(&f.navigation, &NativeAppNavigation::pushRequested);
        std::optional<QVariant> result;
        const QString location = QStringLiteral("/reports/5");
        // Captures live in the lambda object, not in the coroutine frame, so pushAndKeep needs a
        // name and must outlive the task. A temporary would leave dangling references after the
        // first suspension.
        auto pushAndKeep = [&]() -> QCoro::Task<void> { result = co_await f.navigation.push(location); };
        // A QCoro task starts running at once, up to its first suspension, so the signal is
        // already out on the next line.
        auto task = pushAndKeep();
        QCOMPARE(pushed.count(), 1);
        QVERIFY(!result);
        // The id comes with the signal, and the page side has to hand it back to finish this push.
        const int id = pushed.first().at(0).toInt();
        f.navigation.completePush(id + 100, QStringLiteral("someone else's")); // not ours: ignored
        QVERIFY(!result);
        f.navigation.completePush(id, QStringLiteral("picked"));
        // Lets the resumed coroutine store its result before that is read.
        QCoro::waitFor(task);
        QCOMPARE(result->toString(), "picked");
        QCOMPARE(f.navigation.pendingPushCount(), 0);
    }

    void withoutNavigatorNothingIsShown()
    {
        // Built by hand because NavigationFixture sets a navigator in its constructor.
        AppSessionController session(true);
        AppPageFactory factory(AppRouteTable(appRouteRegistrations()), &session);
        NativeAppNavigation navigation(&factory, &session);
        QSignalSpy replaced(&navigation, &NativeAppNavigation::replaceAllRequested);
        QSignalSpy pushed(&navigation, &NativeAppNavigation::pushRequested);

        navigation.go("/app/feed");
        // The push has to finish by itself with an invalid QVariant; if it stayed pending, waitFor
        // would block here.
        const QVariant result = QCoro::waitFor(navigation.push("/reports/5"));
        QVERIFY(!result.isValid());
        QCOMPARE(replaced.count(), 0);
        QCOMPARE(pushed.count(), 0);
    }

    void navigatorGoingAwayCompletesPendingPushes()
    {
        NavigationFixture f(true);
        std::optional<QVariant> result;
        const QString location = QStringLiteral("/reports/5");
        auto pushAndKeep = [&]() -> QCoro::Task<void> { result = co_await f.navigation.push(location); };
        auto task = pushAndKeep();
        // Nobody is left to call completePush, so the pending push has to be finished now or its
        // caller would wait for good.
        f.navigation.setNavigator(nullptr);
        QCoro::waitFor(task);
        // Two things are checked: the coroutine did get an answer, and that answer is an invalid
        // QVariant.
        QVERIFY(result && !result->isValid());
    }

    void instantPayloadReplacesWithoutTransition()
    {
        NavigationFixture f(true);
        QSignalSpy replaced(&f.navigation, &NativeAppNavigation::replaceAllRequested);
        // The payload's type alone asks for the instant change; it shows in the signal's fourth
        // argument.
        f.navigation.go("/app/feed", QVariant::fromValue(InstantNavigationRoutePayload{}));
        f.navigation.go("/app/feed", QVariant());
        QCOMPARE(replaced.count(), 2);
        QCOMPARE(replaced.at(0).at(3).toBool(), true);
        QCOMPARE(replaced.at(1).at(3).toBool(), false);
    }
};

TVR_TEST_GUILESS_MAIN(TstNativeAppNavigation)
#include "tst_native_app_navigation.moc"
