/*
 * Runs the whole client against a loopback platform and delivers two push notifications to it, one
 * before the client starts and one while it is running. Each open is followed from the payload
 * file, through the push SDK and the open coordinator's queue, to the page on top of the root
 * navigator. The platform's request log then shows that the page asked for the id expected from
 * the payload. The sign-in state is written straight into the preferences and the sandbox vault,
 * so it has to be in place before the client is built.
 */
#include "app/process_objects.h"
#include "common/auth_manager.h"
#include "common/jpush_service.h"
#include "common/preferences.h"
#include "common/user_agreement_store.h"
#include "navigation/push_open_coordinator.h"
#include "platform/desktop_push_sdk.h"
#include "support/loopback_api.h"
#include "support/quick_items.h"
#include "support/web_view_test_main.h"
#include "views/app/client_bootstrap.h"
#include "views_models/startup/startup_subscription_prompt_controller.h"

#include <QDateTime>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace tvr;

namespace {

// Parses the file with the SDK's own reader. A missing or unreadable file ends the process through
// qFatal, because QVERIFY normally leaves with a bare return and cannot be used in a function that
// returns a value.
JPushNotificationPayload payloadFromScenario(const QString &name)
{
    const auto payload = DesktopPushSdk::readNotificationOpenFile(qEnvironmentVariable("TVR_SCENARIOS_DIR")
                                                                  + QStringLiteral("/push/") + name);
    if (!payload)
        qFatal("unreadable push scenario %s", qPrintable(name));
    return *payload;
}

// The "id" parameter of each request the fake platform received on `path`.
QStringList idsSentTo(const fake::FakePlatform &platform, const QString &path)
{
    QStringList ids;
    for (const fake::RecordedRequest &request : platform.requestsTo(path)) {
        const Json body = test::bodyJson(request);
        // A string id is taken as it is, since dump() would keep its JSON quotes; a number is
        // dumped, so 42 becomes "42". A request without an id still adds an empty entry, which
        // keeps the list one to one with the requests.
        ids << (body.contains("id") ? toQString(body.at("id").is_string() ? body.at("id").get<std::string>()
                                                                           : body.at("id").dump())
                                    : QString());
    }
    return ids;
}

} // namespace

// The whole client started as the program starts it, signed in as the demo
// user against the fake platform: notification opens end on their landing
// pages, which load their content from the platform.
class TstPushOpenOnPlatform : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;

    // Signed in as the demo user, past the agreement and the subscription prompt.
    void signInDemoUser()
    {
        // The uid here must match the one given to ownerDigest below, or the prompt would be
        // marked as shown for another account.
        Preferences::instance().setString(
            AuthManager::kUserProfileKey,
            QStringLiteral(R"({"uid":"10001","nickname":"林知远","stock_code":"600519","stock_name":"云岭酿造"})"));
        m_api.sandbox.vault().insert(AuthManager::kTokenKey, QStringLiteral("demo-token"));
        m_api.sandbox.vault().insert(AuthManager::kTokenSecretKey, QStringLiteral("demo-secret"));
        // The real values sit in the vault; the preferences hold only the marker under the same
        // keys, so both halves are written together.
        Preferences::instance().setString(AuthManager::kTokenKey, AuthManager::kProtectedMarker);
        Preferences::instance().setString(AuthManager::kTokenSecretKey, AuthManager::kProtectedMarker);
        UserAgreementStore::setAgreementAccepted(true);
        const QString owner = StartupSubscriptionPromptController::ownerDigest(Json{{"uid", "10001"}}, {});
        Preferences::instance().setInteger(StartupSubscriptionPromptController::promptKey(owner),
                                           QDateTime::currentMSecsSinceEpoch());
    }

    // Gives an empty name while the window, the navigator or its current page is missing, so a
    // QTRY check can poll it from the first moment of the start.
    static QString currentPage(ClientBootstrap &bootstrap)
    {
        QQuickWindow *window = bootstrap.window();
        QQuickItem *navigator = window ? test::findItem(window->contentItem(), QStringLiteral("root-navigator")) : nullptr;
        auto *page = navigator ? navigator->property("currentItem").value<QQuickItem *>() : nullptr;
        return page ? page->objectName() : QString();
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_api.start());
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        signInDemoUser();
    }

    void coldAndLiveOpensEndOnTheirLandingPages()
    {
        JPushService::instance().setSdk(std::make_unique<DesktopPushSdk>());
        ClientBootstrap bootstrap({QStringLiteral("/"), QSize(390, 844)});
        // The spy is attached before start(), so an entry signalled during that call is counted
        // too.
        QSignalSpy entered(&bootstrap, &ClientBootstrap::applicationEntered);
        // A cold start: the open arrives before anything of the client exists.
        DesktopPushSdk::deliverToProcess(payloadFromScenario(QStringLiteral("report_detail.json")));
        bootstrap.start();

        QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(bootstrap), QStringLiteral("push-report-detail-page"), 20000);
        // The log is compared as a whole list, so a second load of the report would fail here just
        // as a wrong id would.
        QTRY_COMPARE(idsSentTo(m_api.platform, QStringLiteral("/agent_output/get_report_html")), QStringList{"42"});
        QTRY_COMPARE(pushOpenCoordinator().queuedCount(), 0);

        // Live, once the client runs.
        DesktopPushSdk::deliverToProcess(payloadFromScenario(QStringLiteral("hdy_detail.json")));
        QTRY_COMPARE_WITH_TIMEOUT(currentPage(bootstrap), QStringLiteral("push-hdy-detail-page"), 20000);
        QTRY_COMPARE(idsSentTo(m_api.platform, QStringLiteral("/other_new/hdy_detail")), QStringList{"hdy_1001"});
        QCOMPARE(pushOpenCoordinator().queuedCount(), 0);
        // The report page is still under it.
        QQuickItem *navigator = test::findItem(bootstrap.window()->contentItem(), QStringLiteral("root-navigator"));
        // The first page, the report page and this one make 3; a landing page that replaced the
        // report would leave 2.
        QCOMPARE(navigator->property("depth").toInt(), 3);
        // The push service is a singleton and outlives the local bootstrap, so its handler is
        // emptied before the client goes out of scope.
        JPushService::instance().setOpenHandler({});
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstPushOpenOnPlatform)
#include "tst_push_open_on_platform.moc"
