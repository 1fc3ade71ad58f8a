/*
 * Shows the profile page in a Quick window and checks its rows, texts, dialogs and theme sheet.
 * init() stores the user, the accepted agreement and a dark theme before each test; open() then
 * creates the page, replaces the cache measurement and only afterwards shows it. The theme
 * controller belongs to the test class and is handed to the page as a property, so a choice made
 * in the sheet can be read back from the same object. The dialog tests cancel and then check that
 * the stored login or consent is still there.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "common/user_agreement_store.h"
#include "design/theme_mode_controller.h"
#include "fake_platform/fake_platform.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/profile/profile_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

// The page outside a navigator (no entry transition), with a signed-in user.
class TstProfilePage : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    // Lent to the page as a plain pointer. cleanup() closes the screen before the next init()
    // replaces the controller, so an open page does not lose it.
    std::unique_ptr<ThemeModeController> m_theme;
    test::QuickScreen m_screen;

    QQuickItem *page() const { return m_screen.item(); }
    // Searches the page first and then the whole window, because Qt Quick popups such as dialogs
    // and sheets live in the window's overlay, outside the page's item tree.
    QQuickItem *find(const QString &key) const
    {
        if (QQuickItem *item = test::findItem(page(), key))
            return item;
        return test::findItem(m_screen.window->contentItem(), key);
    }
    ProfileViewModel *controller() const
    {
        return m_screen.root->property("controller").value<ProfileViewModel *>();
    }
    bool shown(const QString &key) const
    {
        QQuickItem *item = find(key);
        return item && item->isVisible();
    }
    void click(const QString &key)
    {
        QQuickItem *item = find(key);
        QVERIFY2(item && item->isVisible(), qPrintable(key));
        m_screen.click(item);
    }

    void open(int width)
    {
        // Tall enough for the whole page without scrolling.
        QVERIFY(m_screen.create(
            QSize(width, 1800), QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/profile/ProfilePage.qml")),
            {{QStringLiteral("location"), "/profile"}, {QStringLiteral("themeController"), QVariant::fromValue(m_theme.get())}}));
        // Before the first turn of the event loop: the initial load waits for it.
        ProfileViewModel::Dependencies deps;
        // A fixed 3 * 1024 * 1024 = 3145728 bytes gives "3.0 MB" in the subtitle, whatever the
        // machine's own cache holds.
        deps.cacheBytes = []() -> QCoro::Task<qint64> { co_return 3 * 1024 * 1024; };
        controller()->setDependencies(deps);
        QVERIFY(m_screen.showCreated());
        QVERIFY(controller());
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        // No scenario is loaded in this class; the user texts it compares come from the data
        // stored in init().
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    void init()
    {
        ToastController::instance().reset();
        m_theme = std::make_unique<ThemeModeController>(ThemeModeController::Dark);
        // The number is stored in full and shown masked: 13812345678 becomes 138****5678, with the
        // first three and last four digits kept.
        AuthManager::setAuth("tk", "sec", Json{{"uid", "7"}, {"user", {{"nickname", "小林"}}}, {"mobile", "13812345678"}});
        UserAgreementStore::setAgreementAccepted(true);
    }
    void cleanup()
    {
        m_screen.close();
    }

    void rowsByWindowWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        // The two widths lie on either side of the switch in layout: 1023 still has the cache and
        // update rows, 1024 no longer does.
        QTest::newRow("1023") << 1023 << true;
        QTest::newRow("1024") << 1024 << false;
    }
    void rowsByWindowWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        open(width);
        QCOMPARE(shown("profile-row-clear-cache"), narrow);
        QCOMPARE(shown("profile-row-check-update"), narrow);
        QVERIFY(shown("profile-row-feedback"));
        QVERIFY(shown("profile-row-about"));
        if (narrow) {
            QQuickItem *cache = find("profile-row-clear-cache");
            // Each y is relative to the row's parent, so this tells the order only while both rows
            // share one parent.
            QVERIFY(cache->y() < find("profile-row-feedback")->y());
            // Waited for, because the size arrives through a coroutine after the page is shown.
            QTRY_COMPARE(cache->property("subtitle").toString(), QStringLiteral("当前缓存 3.0 MB，清理不影响云端记录"));
        }
    }

    void userCardAndTexts()
    {
        open(390);
        QCOMPARE(find("profile-user-name")->property("text").toString(), QStringLiteral("小林"));
        QCOMPARE(find("profile-user-detail")->property("text").toString(), QStringLiteral("当前手机号：138****5678"));
        QCOMPARE(find("profile-row-account-security")->property("subtitle").toString(),
                 QStringLiteral("当前手机号：138****5678"));
        QCOMPARE(find("profile-theme-mode-value")->property("text").toString(), QStringLiteral("深色模式"));
        QVERIFY(shown("profile-agent-empty"));
    }

    void dismissingTheRevocationKeepsTheSwitchOn()
    {
        open(390);
        QTRY_VERIFY(find("privacy_authorization_switch")->property("checked").toBool());
        // Calls the page's handler by name and not through a tap on the switch. If the function
        // were renamed in the QML, no dialog would appear and the next wait would fail.
        QMetaObject::invokeMethod(page(), "handlePrivacyChange", Q_ARG(bool, false));
        QTRY_VERIFY(shown("profile-privacy-dialog-cancel"));
        click("profile-privacy-dialog-cancel");
        QTRY_VERIFY(!shown("profile-privacy-dialog-cancel"));
        // Cancelling must leave both sides alone: the switch on the page and the consent in the
        // store.
        QVERIFY(find("privacy_authorization_switch")->property("checked").toBool());
        QVERIFY(UserAgreementStore::isAgreementAccepted());
        QVERIFY(AuthManager::isLoggedIn() || !AuthManager::token().isEmpty());
    }

    void logoutAsksFirst()
    {
        open(390);
        click("profile-logout-button");
        QTRY_VERIFY(shown("profile-logout-dialog-text"));
        QCOMPARE(find("profile-logout-dialog-text")->property("text").toString(), QStringLiteral("确定要退出当前账号吗？"));
        click("profile-logout-dialog-cancel");
        QTRY_VERIFY(!shown("profile-logout-dialog-text"));
        // The token from init() is still stored, so neither opening nor cancelling the dialog has
        // signed the user out.
        QCOMPARE(AuthManager::token(), QStringLiteral("tk"));
    }

    void themeSheetMarksTheCurrentMode()
    {
        open(390);
        click("profile-row-theme-mode");
        QTRY_VERIFY(shown("theme-mode-light"));
        // The check mark follows the dark mode that init() gave the controller.
        QVERIFY(shown("theme-mode-check-dark"));
        QVERIFY(!shown("theme-mode-check-light"));
        click("theme-mode-light");
        // The controller is compared before the label, so a failure shows whether the choice or
        // its display went wrong.
        QTRY_COMPARE(m_theme->themeMode(), ThemeModeController::Light);
        QTRY_COMPARE(find("profile-theme-mode-value")->property("text").toString(), QStringLiteral("浅色模式"));
    }
};

TVR_TEST_MAIN(TstProfilePage)
#include "tst_profile_page.moc"
