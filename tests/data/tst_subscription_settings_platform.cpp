/*
 * Drives the subscription repository over HTTP against a local fake platform and checks what the
 * app would read back or report. The fake server is started once and its base URL becomes the API
 * host; before each test function or data row its replies and request log are cleared and the demo
 * scenario is loaded again. One test walks through reads and saves that have to show up in later
 * reads, and a table of faulty scenarios checks the failure text of four operations. Failures come
 * back as optional strings, so success and message are compared the same way.
 */
#include "common/http_utils.h"
#include "common/app_exception.h"
#include "data/repositories/default_subscription_settings_repository.h"
#include "fake_platform/fake_platform.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QtTest>

using namespace tvr;

namespace {

// Turns the outcome into a value: the message of an AppException, or nullopt on success. The
// task's own result is dropped, and other exception types pass on to the caller.
template<typename T>
QCoro::Task<std::optional<QString>> platformFailureOf(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (const AppException &error) {
        co_return error.message();
    }
    co_return std::nullopt;
}

QString subscriptionScenario(const char *name)
{
    // TVR_SCENARIOS_DIR has to be set by whoever runs the test; when unset the result is just
    // "/demo.json". The name is read as Latin-1.
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

// The repository against the fake platform's subscription handler: real
// requests, the GET push flag, and saves that the catalogue then reflects.
class TstSubscriptionSettingsPlatform : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    DefaultSubscriptionSettingsRepository m_repository{std::make_shared<SubscriptionSettingsService>()};

private slots:
    void initTestCase()
    {
        // The sandbox is reset before anything talks to the server, and the server starts before
        // its base URL is handed to HttpUtils.
        m_sandbox.reset();
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
    }

    void init()
    {
        m_platform.clearReplies();
        // An empty request log lets a test assert exact request counts.
        m_platform.clearRequests();
        QVERIFY(m_platform.loadScenario(subscriptionScenario("demo.json")));
    }

    void demoCatalogueReadsAndSavesRoundTrip()
    {
        const SubscriptionSettings settings = QCoro::waitFor(m_repository.fetchSettings());
        QStringList tabKeys;
        for (const SubscriptionTab &tab : settings.tabs)
            tabKeys.append(tab.key);
        QCOMPARE(tabKeys, QStringList({"all", "公告", "舆情"}));
        QVERIFY(settings.findSection("interaction")->items.isEmpty());
        QCOMPARE(settings.findItem("opn-media")->enabled, false);

        // Both saves change states the demo scenario starts with, so the second fetch can tell a
        // stored change from an unchanged catalogue.
        QCOMPARE(QCoro::waitFor(platformFailureOf(m_repository.saveSettings({{"opn-media", true}, {"opn-peer", true}}))),
                 std::nullopt);
        QCOMPARE(QCoro::waitFor(platformFailureOf(m_repository.saveSetting("ann-periodic", false))), std::nullopt);
        const SubscriptionSettings after = QCoro::waitFor(m_repository.fetchSettings());
        QVERIFY(after.findSection("sentiment")->allEnabled());
        QCOMPARE(after.findItem("ann-periodic")->enabled, false);

        QCOMPARE(QCoro::waitFor(m_repository.fetchPushEnabled()), true);
        QCOMPARE(QCoro::waitFor(platformFailureOf(m_repository.savePushEnabled(false))), std::nullopt);
        QCOMPARE(QCoro::waitFor(m_repository.fetchPushEnabled()), false);
        // Read, save and read again make three requests to one path; GET and POST on it differ by
        // method.
        const auto pushRequests = m_platform.requestsTo(SubscriptionSettingsService::kPushPath);
        QCOMPARE(pushRequests.size(), 3);
        QCOMPARE(pushRequests.at(0).method, QByteArray("GET"));
        QCOMPARE(pushRequests.at(1).method, QByteArray("POST"));
    }

    void faults_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("operation"); // 0 single save, 1 batch save, 2 push save, 3 load
        QTest::addColumn<QString>("failure");
        QTest::newRow("save confirms another state") << "subscriptions_faults.json" << 0
                                                     << "订阅项 ann-periodic 的保存结果与请求不一致";
        QTest::newRow("batch failure envelope") << "subscriptions_faults.json" << 1 << "订阅服务繁忙";
        QTest::newRow("push failure, blank message") << "subscriptions_faults.json" << 2 << "订阅推送设置保存失败";
        QTest::newRow("malformed catalogue") << "subscriptions_malformed.json" << 3
                                             << "订阅设置数据异常：页签 all 引用了不存在的分组: missing";
    }
    void faults()
    {
        QFETCH(QString, file);
        QFETCH(int, operation);
        QFETCH(QString, failure);
        // Replaces the demo scenario that init() loaded for this row.
        QVERIFY(m_platform.loadScenario(subscriptionScenario(file.toUtf8().constData())));
        std::optional<QString> result;
        switch (operation) {
        case 0: result = QCoro::waitFor(platformFailureOf(m_repository.saveSetting("ann-periodic", false))); break;
        case 1: result = QCoro::waitFor(platformFailureOf(m_repository.saveSettings({{"opn-media", true}}))); break;
        case 2: result = QCoro::waitFor(platformFailureOf(m_repository.savePushEnabled(false))); break;
        default: result = QCoro::waitFor(platformFailureOf(m_repository.fetchSettings())); break;
        }
        // An unexpected success becomes an empty string, which matches no row because the expected
        // texts are all non-empty.
        QCOMPARE(result.value_or(QString()), failure);
    }
};

TVR_TEST_MAIN(TstSubscriptionSettingsPlatform)
#include "tst_subscription_settings_platform.moc"
