/*
 * Covers the profile page: the static functions that turn a profile, a byte count or a width into
 * what is shown, and the controller's actions on agents, cache and privacy consent. The actions
 * reach storage through injected functions, which the tests swap for steps they finish themselves,
 * with success or failure, to see the state before and after. Sign-in data and consent are kept
 * behind static functions, so the tests write them before building the controller that reads them.
 */
#include "common/auth_manager.h"
#include "common/toast_controller.h"
#include "common/user_agreement_store.h"
#include "state/session_profile.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/profile/profile_view_model.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

// An operation the test finishes: with nothing, or with a failure.
struct PendingStep
{
    int calls = 0;
    // Set while a run is waiting and null otherwise.
    std::shared_ptr<QPromise<bool>> promise;

    QCoro::Task<void> run()
    {
        ++calls;
        // The coroutine keeps its own reference, so the promise outlives the member being cleared
        // by `finish`.
        auto started = std::make_shared<QPromise<bool>>();
        promise = started;
        started->start();
        QFuture<bool> future = started->future();
        // Suspends here until `finish` supplies the result; false becomes the exception a failing
        // operation would throw.
        const bool ok = co_await future;
        if (!ok)
            throw std::runtime_error("failed");
    }
    void finish(bool ok)
    {
        // Catches a finish without a run in progress. It returns from this helper only; the test
        // goes on, marked as failed.
        QVERIFY(promise);
        // Cleared before the result is given, since the resumed code may start another run and
        // store a new promise.
        const auto done = std::exchange(promise, nullptr);
        // The result has to come before `finish`, as a finished promise accepts none.
        done->addResult(ok);
        done->finish();
        // Lets the waiting coroutine resume now, so callers can check its effects right after this
        // call.
        QCoreApplication::processEvents();
    }
};

} // namespace

class TstProfileViewModel : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;
    // Controllers get a pointer to it, so it belongs to the test object and outlives them.
    SessionProfile m_profile;

private slots:
    void init()
    {
        m_sandbox.reset();
        ToastController::instance().reset();
    }

    void profileTexts_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("detail");

        QTest::newRow("nothing") << "{}" << "未绑定" << "用户" << "";
        QTest::newRow("eleven digits") << R"({"mobile":"13812345678"})" << "138****5678" << "用户"
                                       << "当前手机号：138****5678";
        // Too short to mask, so it is shown whole; the account security page would call this
        // number not bound.
        QTest::newRow("six characters unchanged") << R"({"phone":"123456"})" << "123456" << "用户"
                                                  << "当前手机号：123456";
        // A blank value counts as absent, and the search goes on inside `user`, where a number is
        // accepted as well.
        QTest::newRow("blank phone, nested one") << R"({"phone":" ","user":{"phone_num":13900001111}})"
                                                 << "139****1111" << "用户" << "当前手机号：139****1111";
        QTest::newRow("only user.nickname") << R"({"user":{"nickname":"小林"}})" << "未绑定" << "小林" << "";
        QTest::newRow("uname only at the top") << R"({"uname":"u1","user":{"uname":"u2"}})" << "未绑定" << "u1" << "";
        // Nested `nickname` is read but nested `uname` is not, so the default name appears.
        QTest::newRow("nested uname is not a key") << R"({"user":{"uname":"u2"}})" << "未绑定" << "用户" << "";
        QTest::newRow("user not a map") << R"({"user":"x","name":" 王五 "})" << "未绑定" << "王五" << "";
        // The detail line prefers the company to the phone, and the top-level company name to the
        // nested stock name.
        QTest::newRow("company wins over nested stock")
            << R"({"company_name":"云岭酿造股份有限公司","current_company":{"stock_name":"云岭"},"phone":"13812345678"})"
            << "138****5678" << "用户" << "云岭酿造股份有限公司";
        QTest::newRow("nested stock name") << R"({"current_company":{"stockName":"云岭"}})" << "未绑定" << "用户"
                                           << "云岭";
    }
    void profileTexts()
    {
        QFETCH(QString, profile);
        QFETCH(QString, phone);
        QFETCH(QString, name);
        QFETCH(QString, detail);
        const Json json = Json::parse(profile.toStdString());
        QCOMPARE(ProfileViewModel::maskedPhoneFromProfile(json), phone);
        QCOMPARE(ProfileViewModel::displayNameFromProfile(json), name);
        QCOMPARE(ProfileViewModel::profileDetailText(json), detail);
    }

    // Sizes are divided by 1024 up to the largest fitting unit, TB at most. From KB on, values
    // below 100 keep one decimal and larger ones none.
    void cacheSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");

        // A 64-bit type keeps the products below in range; 3 GB is already beyond a 32-bit int.
        constexpr qint64 KB = 1024;
        QTest::newRow("negative") << qint64(-5) << "0 B";
        QTest::newRow("zero") << qint64(0) << "0 B";
        QTest::newRow("512 B") << qint64(512) << "512 B";
        QTest::newRow("1023 B") << qint64(1023) << "1023 B";
        QTest::newRow("1 KB") << KB << "1.0 KB";
        QTest::newRow("12 KB") << 12 * KB << "12.0 KB";
        // 99.99 is below 100, so one decimal is chosen first and the rounding then gives 100.0.
        QTest::newRow("99.99 KB keeps one decimal") << qint64(99.99 * KB) << "100.0 KB";
        QTest::newRow("150 KB") << 150 * KB << "150 KB";
        QTest::newRow("1.5 MB") << qint64(1.5 * KB * KB) << "1.5 MB";
        QTest::newRow("256 MB") << 256 * KB * KB << "256 MB";
        // The unit is chosen before rounding: 1023.999999 MB is still under 1024, so it stays in
        // MB and rounds up to 1024.
        QTest::newRow("just under 1 GB") << KB * KB * KB - 1 << "1024 MB";
        QTest::newRow("3 GB") << 3 * KB * KB * KB << "3.0 GB";
        QTest::newRow("1 TB") << KB * KB * KB * KB << "1.0 TB";
        QTest::newRow("2048 TB stays in TB") << 2048 * KB * KB * KB * KB << "2048 TB";
    }
    void cacheSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(ProfileViewModel::formatCacheSize(bytes), text);
    }

    void agentWidths_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<qreal>("available");
        QTest::addColumn<qreal>("width");

        // (400 - 14) / 2 = 193, with 14 as the gap.
        QTest::newRow("two share the width") << 2 << 400.0 << 193.0;
        // (250 - 14) / 2 = 118, which is raised to the minimum of 132.
        QTest::newRow("two, never under 132") << 2 << 250.0 << 132.0;
        QTest::newRow("one takes all but the gap") << 1 << 300.0 << 286.0;
        QTest::newRow("five are 156 wide") << 5 << 800.0 << 156.0;
        // The fixed width of 156 gives way to the 140 available.
        QTest::newRow("three on a narrow card") << 3 << 140.0 << 140.0;
        // 100 - 14 leaves 86, yet 100 is expected: the minimum is applied first and the card's
        // width caps it last.
        QTest::newRow("never wider than the card") << 1 << 100.0 << 100.0;
    }
    void agentWidths()
    {
        QFETCH(int, count);
        QFETCH(qreal, available);
        QFETCH(qreal, width);
        // QCOMPARE allows a tiny relative difference between floating-point values, so exact
        // division is not needed.
        QCOMPARE(ProfileViewModel::agentButtonWidth(count, available), width);
    }

    void rowsBelow1024Only()
    {
        QVERIFY(ProfileViewModel::showsCacheAndUpdateRows(1023));
        QVERIFY(!ProfileViewModel::showsCacheAndUpdateRows(1024));
    }

    void markedAgentFallsBackToTheFirst()
    {
        AuthManager::setAuth("tk", "sec", Json::object());
        QList<CommonAgent> agents{{"a1", "研究助手", {}, {}, {}}, {"a2", "合规助手", {}, {}, {}}};
        QCoro::waitFor(AuthManager::persistAuth("tk", "sec", agents, Json::object()));
        // An id that neither agent has, as when the stored one was dropped from the list.
        QCoro::waitFor(AuthManager::updateAgentId("gone"));
        ProfileViewModel::Dependencies deps;
        deps.sessionProfile = &m_profile;
        ProfileViewModel controller(deps);
        QCOMPARE(controller.agentCount(), 2);
        // The stored id is reported unchanged; only the mark falls back to the first agent.
        QCOMPARE(controller.selectedAgentId(), QStringLiteral("gone"));
        QCOMPARE(controller.markedAgentId(), QStringLiteral("a1"));
    }

    void choosingAnotherAgentStoresItThenClosesThePage()
    {
        PendingStep store;
        QStringList stored;
        ProfileViewModel::Dependencies deps;
        // Records the id at once, then waits for the test. It writes nothing to AuthManager, so
        // the mark checked later comes from the controller itself.
        deps.updateAgentId = [&](QString id) {
            stored << id;
            return store.run();
        };
        AuthManager::setAuth("tk", "sec", Json::object());
        QList<CommonAgent> agents{{"a1", "研究助手", {}, {}, {}}, {"a2", "合规助手", {}, {}, {}}};
        QCoro::waitFor(AuthManager::persistAuth("tk", "sec", agents, Json::object()));
        QCoro::waitFor(AuthManager::updateAgentId("a1"));
        deps.sessionProfile = &m_profile;
        ProfileViewModel controller(deps);
        QSignalSpy chosen(&controller, &ProfileViewModel::agentChosen);

        // Choosing the agent already in use stores nothing.
        controller.selectAgent("a1");
        QCOMPARE(store.calls, 0);

        controller.selectAgent("a2");
        QCOMPARE(stored, QStringList{"a2"});
        // The mark moves before the store has finished, while the signal that closes the page
        // waits for it.
        QCOMPARE(controller.markedAgentId(), QStringLiteral("a2"));
        QCOMPARE(chosen.count(), 0);
        store.finish(true);
        QCOMPARE(chosen.count(), 1);
    }

    void clearingCache()
    {
        PendingStep clear;
        qint64 bytes = 5 * 1024 * 1024;
        ProfileViewModel::Dependencies deps;
        deps.clearCache = [&] { return clear.run(); };
        // Captures `bytes` by reference, so each reading sees the value the test has set by then.
        deps.cacheBytes = [&]() -> QCoro::Task<qint64> { co_return bytes; };
        ProfileViewModel controller(deps);
        QCOMPARE(controller.cacheSizeText(), QStringLiteral("计算中"));
        QCoro::waitFor(controller.runInitialLoad());
        QCOMPARE(controller.cacheSizeText(), QStringLiteral("5.0 MB"));

        controller.clearCache();
        QVERIFY(controller.clearingCache());
        // Ignored, because the first clearing is still running.
        controller.clearCache();
        QCOMPARE(clear.calls, 1);
        // Changed before the clearing ends: the size shown afterwards must come from a new
        // reading, not from the earlier 5 MB.
        bytes = 0;
        clear.finish(true);
        QVERIFY(!controller.clearingCache());
        QCOMPARE(controller.cacheSizeText(), QStringLiteral("0 B"));
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Success, "缓存已清除")});

        // Drops the success toast, so that the next comparison sees the failure's alone.
        ToastController::instance().reset();
        controller.clearCache();
        clear.finish(false);
        QVERIFY(!controller.clearingCache());
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Error, "清除缓存失败，请稍后重试")});
    }

    void failingCacheSizeReadsZero()
    {
        ProfileViewModel::Dependencies deps;
        // The `co_return` is never reached but makes the lambda a coroutine. Without it the
        // exception would leave the call itself instead of being stored in the task.
        deps.cacheBytes = []() -> QCoro::Task<qint64> { throw std::runtime_error("unreadable"); co_return 0; };
        ProfileViewModel controller(deps);
        // waitFor would rethrow a failure of the load, so this also shows that the failed reading
        // is handled inside.
        QCoro::waitFor(controller.runInitialLoad());
        QCOMPARE(controller.cacheSizeText(), QStringLiteral("0 B"));
    }

    void privacyFlag()
    {
        AuthManager::setAuth("tk", "sec", Json::object());
        UserAgreementStore::setAgreementAccepted(true);
        ProfileViewModel::Dependencies deps;
        // A fixed size, so the initial load does not measure a real cache.
        deps.cacheBytes = []() -> QCoro::Task<qint64> { co_return 0; };
        ProfileViewModel controller(deps);
        QSignalSpy revoked(&controller, &ProfileViewModel::privacyRevoked);
        QCoro::waitFor(controller.runInitialLoad());
        QVERIFY(controller.privacyAccepted());

        controller.revokePrivacy();
        QVERIFY(!controller.privacyAccepted());
        // The stored consent has to change too, not just the controller's own flag.
        QVERIFY(!UserAgreementStore::isAgreementAccepted(true));
        QCOMPARE(revoked.count(), 1);

        controller.acceptPrivacy();
        QVERIFY(controller.privacyAccepted());
        QVERIFY(UserAgreementStore::isAgreementAccepted());
        // Still one: accepting does not send the revoked signal.
        QCOMPARE(revoked.count(), 1);
    }
};

TVR_TEST_GUILESS_MAIN(TstProfileViewModel)
#include "tst_profile_view_model.moc"
