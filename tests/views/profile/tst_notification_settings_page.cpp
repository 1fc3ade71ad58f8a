/*
 * Drives the notification settings page in a Quick window, with a fake platform behind its
 * requests and a push SDK whose permission answers the tests release by hand. The SDK queues one
 * open question per check and the tests resolve the questions by index, which lets them finish
 * overlapping checks in whatever order a case needs. init() puts a new scripted SDK into the
 * JPushService singleton and keeps a plain pointer to it, so the page has to be opened after that.
 * Results are read from the texts and visibility of items, the shown toasts and the recorded
 * requests.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/jpush_service.h"
#include "common/toast_controller.h"
#include "fake_platform/fake_platform.h"
#include "platform/desktop_push_sdk.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/profile/notification_settings_view_model.h"

#include <QCoroFuture>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

namespace {

QString settingsScenario(const char *name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// The system's notification state as the test hands it out, one answer per
// question, in any order.
class ScriptedPushSdk final : public PushSdk
{
public:
    // 1 on, 0 off, -1 the platform cannot tell.
    QList<std::shared_ptr<QPromise<int>>> questions;
    bool opens = true;
    int openCalls = 0;

    void initialize() override {}
    QCoro::Task<bool> setAlias(QString) override { co_return true; }
    QCoro::Task<bool> deleteAlias() override { co_return true; }
    // Each call gets a promise of its own and suspends on it, so several checks can be open at
    // once and an older one can be answered after a newer one.
    QCoro::Task<std::optional<bool>> notificationEnabled() override
    {
        // Shared between this coroutine and the list, so the promise stays alive while either
        // still needs it.
        auto promise = std::make_shared<QPromise<int>>();
        questions.append(promise);
        promise->start();
        QFuture<int> future = promise->future();
        const int answer = co_await future;
        // Three states fit into the int: -1 becomes nullopt, 0 becomes false and 1 becomes true,
        // which keeps "cannot tell" apart from "off".
        if (answer < 0)
            co_return std::nullopt;
        co_return answer == 1;
    }
    QCoro::Task<bool> openNotificationSettings() override
    {
        ++openCalls;
        co_return opens;
    }

    // The result goes in before finish(), because a finished promise takes no more results. A
    // question can be answered once, and its index must already have been asked.
    void answer(int index, int value)
    {
        questions.at(index)->addResult(value);
        questions.at(index)->finish();
    }
};

} // namespace

class TstNotificationSettingsPage : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;
    // Not owned: JPushService holds the SDK, and this pointer must not be used once a test has
    // installed another one.
    ScriptedPushSdk *m_sdk = nullptr;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key) const { return m_screen.find(key); }
    NotificationSettingsViewModel *controller() const
    {
        return m_screen.root->property("controller").value<NotificationSettingsViewModel *>();
    }
    bool shown(const QString &key) const
    {
        QQuickItem *item = find(key);
        return item && item->isVisible();
    }
    // The item must exist, as it is used without a check; shown() is the way to ask about one that
    // may be absent.
    QString text(const QString &key) const { return find(key)->property("text").toString(); }
    void click(const QString &key)
    {
        QQuickItem *item = find(key);
        // A failed check leaves only click(); the calling test goes on with the failure recorded.
        QVERIFY2(item && item->isVisible(), qPrintable(key));
        m_screen.click(item);
    }

    // Creating and showing are separate steps, which leaves room to change the view model before
    // the page is on screen.
    void open()
    {
        QVERIFY(m_screen.create(QSize(390, 844),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/profile/NotificationSettingsPage.qml")),
                                {{QStringLiteral("location"), "/profile/message-notifications"}}));
        // Shortens the wait for a return from the system settings to 60 ms.
        // returnBeforeTheTimerChecksOnce() pauses for 150 ms to outlast it, so the delay must stay
        // well below that pause.
        controller()->setSettingsReturnDelay(std::chrono::milliseconds(60));
        QVERIFY(m_screen.showCreated());
        QVERIFY(controller());
    }
    // Opens the page and answers its checks (the window becoming active asks again).
    void openWith(int answer)
    {
        open();
        QTRY_VERIFY(!m_sdk->questions.isEmpty());
        QCOMPARE(text("notification-status-text"), QStringLiteral("检测中"));
        QVERIFY(shown("notification-status-progress"));
        // Leaves time for the extra question of an activated window, so that the loop answers that
        // one as well. If the latest check stayed open, the final wait could time out.
        QTest::qWait(20);
        for (int i = 0; i < m_sdk->questions.size(); ++i)
            m_sdk->answer(i, answer);
        QTRY_VERIFY(!controller()->checkingStatus());
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"uid", "7"}});
        // The platform starts first, so the base URL given to HttpUtils is that of a running
        // server.
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }
    void cleanupTestCase() { JPushService::instance().setSdk(std::make_unique<DesktopPushSdk>()); }

    void init()
    {
        // The request record is emptied for each case because layouts() compares the total number
        // of requests, not those to one address.
        m_platform.clearReplies();
        m_platform.clearRequests();
        QVERIFY(m_platform.loadScenario(settingsScenario("demo.json")));
        ToastController::instance().reset();
        // The plain pointer is taken before ownership moves away with the unique_ptr, which is
        // null afterwards.
        auto sdk = std::make_unique<ScriptedPushSdk>();
        m_sdk = sdk.get();
        JPushService::instance().setSdk(std::move(sdk));
    }
    void cleanup()
    {
        m_screen.close();
    }

    // What each answer of the wrapper shows; only "on" loads the subscription settings.
    void layouts_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("system");
        QTest::addColumn<bool>("recheck");

        // Both -1 and 0 lead to the system settings, but only -1, where the state is unknown, also
        // offers a recheck.
        QTest::newRow("absent") << -1 << "检测失败" << true << true;
        QTest::newRow("off") << 0 << "未开启" << true << false;
        QTest::newRow("on") << 1 << "已开启" << false << false;
    }
    void layouts()
    {
        QFETCH(int, answer);
        QFETCH(QString, status);
        QFETCH(bool, system);
        QFETCH(bool, recheck);
        openWith(answer);
        QCOMPARE(text("notification-status-text"), status);
        QVERIFY(!shown("notification-status-progress"));
        QCOMPARE(shown("notification-system-controls"), system);
        QCOMPARE(shown("notification-status-recheck"), recheck);
        // Subscription controls and system controls exclude each other, so one column serves for
        // both.
        QCOMPARE(shown("notification-subscription-controls"), !system);
        if (system) {
            QCOMPARE(text("notification-system-instructions"),
                     QStringLiteral("要开启或关闭 APP 推送通知，请在系统通知设置中找到我们 APP 进行设置"));
            QVERIFY(!shown("notification-subscription-switch"));
            QCOMPARE(m_platform.requests().size(), 0);
            return;
        }
        QTRY_VERIFY(shown("notification-subscription-switch"));
        QVERIFY(shown("notification-subscription-categories-row"));
        QVERIFY(shown("notification-system-settings-tip"));
        // Counts everything the page has sent since init(); a further request while opening would
        // change this number.
        QCOMPARE(m_platform.requests().size(), 2);
    }

    void twoQuickRechecksApplyTheSecondAnswer()
    {
        openWith(-1);
        // Opening may have asked more than once, so indexes count from here. After two opening
        // questions, asked is 2: the click's check is question 2 and the direct recheck() is
        // question 3.
        const int asked = int(m_sdk->questions.size());
        click("notification-status-recheck");
        QCOMPARE(text("notification-status-text"), QStringLiteral("检测中"));
        controller()->recheck();
        QCOMPARE(m_sdk->questions.size(), asked + 2);
        // The newer check is answered first, while the older one is still suspended.
        m_sdk->answer(asked + 1, 0);
        QTRY_COMPARE(text("notification-status-text"), QStringLiteral("未开启"));
        // The older check answers late and is dropped.
        m_sdk->answer(asked, 1);
        // A fixed pause, since no change is expected that could be waited for; the late answer
        // needs turns of the event loop to get through.
        QTest::qWait(20);
        QCOMPARE(text("notification-status-text"), QStringLiteral("未开启"));
        QVERIFY(!shown("notification-subscription-controls"));
    }

    void returnBeforeTheTimerChecksOnce()
    {
        openWith(0);
        const int asked = int(m_sdk->questions.size());
        click("notification-status-settings-row");
        QTRY_VERIFY(controller()->awaitingSystemSettingsReturn());
        // Plays the application coming back to the front. The waiting flag drops and the check is
        // asked within this call, so both are compared without waiting.
        controller()->applicationBecameActive();
        QVERIFY(!controller()->awaitingSystemSettingsReturn());
        QCOMPARE(m_sdk->questions.size(), asked + 1);
        m_sdk->answer(asked, 1);
        // Longer than the return delay: the cancelled timer asks nothing.
        QTest::qWait(150);
        QCOMPARE(m_sdk->questions.size(), asked + 1);
        QCOMPARE(text("notification-status-text"), QStringLiteral("已开启"));
    }

    void theTimerChecksWhenNoReturnIsReported()
    {
        openWith(0);
        const int asked = int(m_sdk->questions.size());
        click("notification-status-settings-row");
        // Nothing reports a return here, so the added question can only come from the shortened
        // timer.
        QTRY_COMPARE(m_sdk->questions.size(), asked + 1);
        QVERIFY(!controller()->awaitingSystemSettingsReturn());
    }

    void settingsThatCannotOpenWarn()
    {
        m_sdk->opens = false;
        openWith(-1);
        click("notification-status-settings-row");
        QTRY_COMPARE(test::shownToasts(),
                     QStringList{test::toastText(ToastController::Warning, "无法打开系统通知设置，请手动前往系统设置")});
        // A settings page that did not open leaves no return to wait for.
        QVERIFY(!controller()->awaitingSystemSettingsReturn());
    }

    void desktopWrapperCannotTell()
    {
        // This replaces the scripted SDK from init(), so the test calls open() and not openWith(),
        // which would go through m_sdk.
        JPushService::instance().setSdk(std::make_unique<DesktopPushSdk>());
        open();
        QTRY_COMPARE(text("notification-status-text"), QStringLiteral("检测失败"));
        QVERIFY(shown("notification-status-recheck"));
        QVERIFY(!shown("notification-subscription-controls"));
    }
};

TVR_TEST_MAIN(TstNotificationSettingsPage)
#include "tst_notification_settings_page.moc"
