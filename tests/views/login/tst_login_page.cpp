/*
 * Loads the real login page from the QML resources and checks it from the outside, through item
 * names, key presses and signals. One test walks a table of window sizes and looks at which layout
 * shows and how the phone field gates the send button. The other emits the view model's success
 * signal and follows it to the session state and the redirect. Both rely on one navigation
 * harness, built and registered with QML before the first page is created, so the redirect test
 * resets the navigator and the login state in its last lines.
 */
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "data/repositories/stock_repository.h"
#include "data/services/stock_service.h"
#include "navigation/app_page_factory.h"
#include "navigation/app_session_controller.h"
#include "navigation/native_app_navigation.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/login/login_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtTest>
#include <QTest>

using namespace tvr;

class TstLoginPage : public QObject
{
    Q_OBJECT

private:
    // Declared before the harness, so it is destroyed after it.
    test::SessionSandbox m_sandbox;
    std::unique_ptr<test::NavigationHarness> m_navigation;

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        m_navigation = std::make_unique<test::NavigationHarness>(false);
        m_navigation->registerForQml();
    }

    // The three layouts by width, each with every view key of the form.
    void layouts_data()
    {
        // The widths 599/600 and 899/900 sit on either side of the two layout switches. A default
        // QSizeF is invalid, which makes layouts() skip the card measurement for that row.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("layoutKey");
        QTest::addColumn<QSizeF>("cardSize");
        QTest::newRow("390 plain") << QSize(390, 844) << "login-plain-layout" << QSizeF();
        QTest::newRow("599 plain") << QSize(599, 844) << "login-plain-layout" << QSizeF();
        QTest::newRow("600 phone shell") << QSize(600, 844) << "login-phone-shell" << QSizeF();
        QTest::newRow("700 phone shell") << QSize(700, 900) << "login-phone-shell" << QSizeF();
        QTest::newRow("899 phone shell") << QSize(899, 900) << "login-phone-shell" << QSizeF();
        // The card is 56 narrower than the window at 900 (844) and stops growing at 880, as 1000
        // and 1280 show. Its height is 500 until the window is too low: 500 high leaves 460.
        QTest::newRow("900 desktop") << QSize(900, 800) << "login_desktop_card" << QSizeF(844, 500);
        QTest::newRow("1000x800 desktop") << QSize(1000, 800) << "login_desktop_card" << QSizeF(880, 500);
        QTest::newRow("1280 desktop") << QSize(1280, 800) << "login_desktop_card" << QSizeF(880, 500);
        QTest::newRow("1440 low window") << QSize(1440, 500) << "login_desktop_card" << QSizeF(880, 460);
    }

    void layouts()
    {
        QFETCH(QSize, size);
        QFETCH(QString, layoutKey);
        QFETCH(QSizeF, cardSize);

        // Locals die in reverse order: the page goes first, then the component, the engine and
        // last the window that shows it.
        QQuickWindow window;
        window.resize(size);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/login/LoginPage.qml")),
                                QQmlComponent::PreferSynchronous);
        QTRY_VERIFY(!component.isLoading());
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        std::unique_ptr<QObject> object(
            component.createWithInitialProperties({{QStringLiteral("location"), QStringLiteral("/login")}}));
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *page = qobject_cast<QQuickItem *>(object.get());
        // This sets the visual parent only; the unique_ptr still owns the page. Nothing resizes
        // the page with the window, so its size is set by hand, and the layout depends on it.
        page->setParentItem(window.contentItem());
        page->setSize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The layouts are made by a repeater: found in the item tree, not among QObject children.
        const auto find = [&](const QString &key) { return test::findItem(page, key); };
        QTRY_VERIFY(find(layoutKey));
        for (const QString &other : {QStringLiteral("login-plain-layout"), QStringLiteral("login-phone-shell"),
                                    QStringLiteral("login_desktop_card")}) {
            // Another layout may be absent or merely hidden; both pass.
            if (other != layoutKey)
                QVERIFY2(!find(other) || !find(other)->isVisible(), qPrintable(other));
        }
        for (const char *key : {"login_phone_input_container", "login_phone_input_inner",
                                "login_verification_input_container", "login_verification_input_inner",
                                "login-send-code-button", "login-submit-button", "login-terms-checkbox"})
            QVERIFY2(find(QString::fromLatin1(key)), key);
        if (cardSize.isValid()) {
            QCOMPARE(find(layoutKey)->width(), cardSize.width());
            QCOMPARE(find(layoutKey)->height(), cardSize.height());
        }

        // A valid number enables the send button; the field takes digits only.
        auto *send = find("login-send-code-button");
        QVERIFY(!send->isEnabled());
        auto *phone = find("login_phone_input_inner");
        phone->forceActiveFocus();
        // Fourteen keys are typed: the letter is dropped without using up a place, and of the
        // thirteen digits left, 1380013800012, the field keeps the first eleven, 13800138000.
        for (const QChar c : QStringLiteral("138a0013800012"))
            QTest::keyClick(&window, c.toLatin1());
        QCOMPARE(phone->property("text").toString(), QStringLiteral("13800138000"));
        QTRY_VERIFY(send->isEnabled());
        QVERIFY(find("login-phone-clear")->isVisible());
    }

    // The page's view model takes the installed services and starts with the
    // page; a login success goes through the session service to the redirect.
    void loginSuccessGoesThroughTheSessionService()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/login/LoginPage.qml")));
        std::unique_ptr<QObject> page(component.createWithInitialProperties(
            {{QStringLiteral("location"), QStringLiteral("/login?redirect=%2Freports%2F5")}}));
        QVERIFY2(page, qPrintable(component.errorString()));
        // The view model is a QObject descendant of the page, so it can be found by type, without
        // a name.
        auto *vm = page->findChild<LoginViewModel *>();
        QVERIFY(vm);
        QCOMPARE(vm->services(), &m_navigation->services);
        QVERIFY(vm->isStarted());

        QObject navigator;
        m_navigation->navigation.setNavigator(&navigator);
        QSignalSpy replaced(&m_navigation->navigation, &NativeAppNavigation::replaceAllRequested);
        // The signal is emitted directly, so no login request is needed. The checks below follow
        // without a wait, so the whole chain has to finish inside this emit.
        emit vm->loginSucceeded();
        QVERIFY(m_navigation->session.isLoggedIn());
        QVERIFY(m_navigation->pushCoordinator.isAuthenticated());
        // Exactly one request, whose third argument is the target with its %2F decoded to slashes.
        QCOMPARE(replaced.size(), 1);
        QCOMPARE(replaced.first().at(2).toString(), QStringLiteral("/reports/5"));
        // The navigator is a local of this test while the harness lives on, so it is taken out
        // before it goes.
        m_navigation->navigation.setNavigator(nullptr);
        m_navigation->session.setLoggedIn(false);
    }
};

TVR_TEST_MAIN(TstLoginPage)
#include "tst_login_page.moc"
