/*
 * Tests the controller that decides after sign-in whether to show the subscription prompt, going
 * by a time kept in the preferences under a digest of the user. The clock, the frames and the
 * repository are replaced, so time passes only when m_now changes and a scheduled check runs only
 * in nextFrame(). A typical test stores an earlier time, signs in, makes the gate and runs a
 * frame; if that time is old enough the push flag is requested, and answer() lets the check
 * finish. Login data and preferences are reached through global access, so init() resets the
 * sandbox before each test.
 */
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "data/repositories/subscription_settings_exception.h"
#include "data/repositories/subscription_settings_repository.h"
#include "navigation/app_session_controller.h"
#include "state/session_profile.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/startup/startup_subscription_prompt_controller.h"

#include <QCoroFuture>
#include <QPromise>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// 86,400,000 milliseconds. The type is 64-bit because 30 days make 2,592,000,000, which no longer
// fits a 32-bit int.
constexpr qint64 kDay = 24LL * 60 * 60 * 1000;
// Where the fake clock starts, in milliseconds; the tests count the age of stored times back from
// here.
constexpr qint64 kNowMs = 1'780'000'000'000;

// Only the push flag is asked; the test answers each request when it likes.
class PushFlagRepository final : public SubscriptionSettingsRepository
{
public:
    int requests = 0;
    // Null while no request waits for an answer.
    std::shared_ptr<QPromise<int>> pending;

    // Has no co_ keyword, so it is no coroutine: the exception leaves the call itself and not a
    // task.
    QCoro::Task<SubscriptionSettings> fetchSettings() override { throw SubscriptionSettingsException(QStringLiteral("unused")); }
    // The promise carries an int and not a bool, so that one answer can also stand for a failure,
    // which is turned into the exception after the wait.
    QCoro::Task<bool> fetchPushEnabled() override
    {
        ++requests;
        // The coroutine keeps its own share of the promise, because answer() empties pending
        // before it finishes the request.
        auto promise = std::make_shared<QPromise<int>>();
        pending = promise;
        promise->start();
        QFuture<int> future = promise->future();
        const int answer = co_await future;
        if (answer < 0)
            throw SubscriptionSettingsException(QStringLiteral("推送开关读取失败"));
        co_return answer == 1;
    }
    QCoro::Task<void> savePushEnabled(bool) override { co_return; }
    QCoro::Task<void> saveSetting(QString, bool) override { co_return; }
    QCoro::Task<void> saveSettings(QList<SubscriptionSettingUpdate>) override { co_return; }

    // 1 on, 0 off, -1 a failure.
    void answer(int value)
    {
        // With no request waiting the check fails and returns here, before the null pointer is
        // used.
        QVERIFY(pending);
        const auto promise = std::exchange(pending, nullptr);
        promise->addResult(value);
        promise->finish();
        // The waiting coroutine is resumed by the event loop, so events run here and the caller
        // can look at the outcome straight away.
        QCoreApplication::processEvents();
    }
};

} // namespace

class TstStartupSubscriptionPrompt : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;
    SessionProfile m_profile;
    std::shared_ptr<PushFlagRepository> m_repository;
    QList<std::function<void()>> m_frames;
    qint64 m_now = kNowMs;
    std::unique_ptr<AppSessionController> m_session;
    std::unique_ptr<StartupSubscriptionPromptController> m_gate;

    // The login data is stored before the flag goes up, so a gate already watching the session
    // finds the token, secret and profile in place when it reacts.
    void signIn(const QString &token, const Json &profile)
    {
        AuthManager::setAuth(token, QStringLiteral("secret-") + token, profile);
        m_session->setLoggedIn(true);
    }
    // May be called before or after signIn(): a gate made for a signed-in session schedules its
    // first check itself, and one made earlier does so when the flag goes up.
    void makeGate()
    {
        StartupSubscriptionPromptController::Dependencies deps;
        deps.repositoryFactory = [this] { return m_repository; };
        // Reads m_now at each call, so a test can move the clock while the gate exists.
        deps.nowMs = [this] { return m_now; };
        deps.frameScheduler = [this](std::function<void()> callback) { m_frames.append(std::move(callback)); };
        deps.sessionProfile = &m_profile;
        m_gate = std::make_unique<StartupSubscriptionPromptController>(deps);
        m_gate->setSession(m_session.get());
        m_gate->start();
    }
    // Runs what waits for the next frame, and the checks that finish at once.
    void nextFrame()
    {
        // The list is taken out first, so a callback that schedules again adds to the next frame
        // and does not change the list being walked.
        const auto due = std::exchange(m_frames, {});
        for (const auto &callback : due)
            callback();
        QCoreApplication::processEvents();
    }
    // The key of a user with an id: for "7" the digest is that of "user:7".
    static QString userKey(const QString &id)
    {
        return StartupSubscriptionPromptController::promptKey(
            StartupSubscriptionPromptController::digest(QStringLiteral("user:") + id));
    }
    // The older key digests the bare token. It differs from the key of a user without an id, whose
    // digest is taken over "token:" and the token.
    static QString tokenKey(const QString &token)
    {
        return StartupSubscriptionPromptController::promptKey(StartupSubscriptionPromptController::digest(token));
    }
    static std::optional<qint64> stored(const QString &key) { return Preferences::instance().integer(key); }

private slots:
    void init()
    {
        m_sandbox.reset();
        m_repository = std::make_shared<PushFlagRepository>();
        m_frames.clear();
        m_now = kNowMs;
        m_session = std::make_unique<AppSessionController>(false);
    }
    void cleanup()
    {
        // The gate holds a plain pointer to the session, so it is destroyed first.
        m_gate.reset();
        m_session.reset();
    }

    void digests()
    {
        // Blank text gives an empty digest, not the digest of an empty text.
        QCOMPARE(StartupSubscriptionPromptController::digest(QStringLiteral("  ")), QString());
        // MD5("abc"), trimmed first.
        QCOMPARE(StartupSubscriptionPromptController::digest(QStringLiteral(" abc\n")),
                 QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        const QString byUser = StartupSubscriptionPromptController::digest(QStringLiteral("user:42"));
        // A blank uid is passed over, and the number 42 gives the same digest as the text "42".
        // The next two lines find the id in a nested object.
        QCOMPARE(StartupSubscriptionPromptController::ownerDigest(Json{{"uid", " "}, {"user_id", 42}}, "t"), byUser);
        QCOMPARE(StartupSubscriptionPromptController::ownerDigest(Json{{"user", {{"userId", "42"}}}}, "t"), byUser);
        QCOMPARE(StartupSubscriptionPromptController::ownerDigest(Json{{"profile", {{"id", "42"}}}}, "t"), byUser);
        // A null uid and a user that is no object leave no id, so the digest is made from the
        // token with its own prefix.
        QCOMPARE(StartupSubscriptionPromptController::ownerDigest(Json{{"uid", nullptr}, {"user", "x"}}, "tok"),
                 StartupSubscriptionPromptController::digest(QStringLiteral("token:tok")));
    }

    void firstSignInPromptsWithoutAskingTheServer()
    {
        m_session->setLoggedIn(false);
        makeGate();
        signIn("t1", Json{{"uid", "7"}});
        // Signing in only schedules the check; the prompt waits for the frame.
        QVERIFY(!m_gate->promptVisible());
        nextFrame();
        QVERIFY(m_gate->promptVisible());
        QCOMPARE(m_repository->requests, 0);
        // The time is stored when the prompt appears, not when it is answered. The clock moves on
        // by a day below, so a second write would show as a different value.
        QCOMPARE(stored(userKey("7")), kNowMs);
        // Answering writes nothing further and does not ask again.
        m_now += kDay;
        QSignalSpy routes(m_gate.get(), &StartupSubscriptionPromptController::routeRequested);
        m_gate->openSettings();
        QVERIFY(!m_gate->promptVisible());
        QCOMPARE(routes.count(), 1);
        QCOMPARE(routes.at(0).at(0).toString(), QStringLiteral("/profile/message-notifications"));
        QCOMPARE(stored(userKey("7")), kNowMs);
        m_gate->scheduleCheck();
        nextFrame();
        QVERIFY(!m_gate->promptVisible());
    }

    // A stored time under the owner key: before 15 days nothing; from then on
    // the server decides, and only an off flag prompts and renews the time.
    void repeats_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<int>("flag"); // -2: no request expected
        QTest::addColumn<bool>("prompted");

        QTest::newRow("one day") << kDay << -2 << false;
        // An age of 1,295,999,999 ms, one short of the limit, so the server is not asked.
        QTest::newRow("a moment before 15 days") << 15 * kDay - 1 << -2 << false;
        // The limit belongs to the old side: 1,296,000,000 ms already leads to a request.
        QTest::newRow("exactly 15 days, flag off") << 15 * kDay << 0 << true;
        QTest::newRow("30 days, flag off") << 30 * kDay << 0 << true;
        QTest::newRow("30 days, flag on") << 30 * kDay << 1 << false;
        // A failed request ends like a flag that is on: no prompt, and the stored time stays as it
        // was.
        QTest::newRow("30 days, flag request fails") << 30 * kDay << -1 << false;
    }
    void repeats()
    {
        QFETCH(qint64, age);
        QFETCH(int, flag);
        QFETCH(bool, prompted);
        // For the row with exactly 15 days this stores 1,778,704,000,000.
        Preferences::instance().setInteger(userKey("7"), kNowMs - age);
        signIn("t1", Json{{"uid", "7"}});
        makeGate();
        nextFrame();
        QCOMPARE(m_repository->requests, flag == -2 ? 0 : 1);
        // Without a request there is nothing to answer, and answer() would fail the test.
        if (flag != -2) {
            QVERIFY(m_gate->checking());
            m_repository->answer(flag);
        }
        QVERIFY(!m_gate->checking());
        QCOMPARE(m_gate->promptVisible(), prompted);
        QCOMPARE(stored(userKey("7")), prompted ? kNowMs : kNowMs - age);
        // Handled for this run: another check asks nothing.
        m_gate->scheduleCheck();
        nextFrame();
        QCOMPARE(m_repository->requests, flag == -2 ? 0 : 1);
    }

    // The token key of older builds is read when the owner key is absent and
    // never written; true stands for "asked just now".
    void legacyTokenKey_data()
    {
        QTest::addColumn<QString>("legacyValue");
        QTest::addColumn<qint64>("expectedStored");
        QTest::addColumn<int>("requests");

        // Each row expects the legacy time under the owner key afterwards. One day is too recent
        // for a request, while the 20 days of the next row are past the limit and need one.
        QTest::newRow("recent time") << QString::number(kNowMs - kDay) << kNowMs - kDay << 0;
        QTest::newRow("old time") << QString::number(kNowMs - 20 * kDay) << kNowMs - 20 * kDay << 1;
        // Read as the current time, so its age is zero and no request follows.
        QTest::newRow("true") << QStringLiteral("true") << kNowMs << 0;
    }
    void legacyTokenKey()
    {
        QFETCH(QString, legacyValue);
        QFETCH(qint64, expectedStored);
        QFETCH(int, requests);
        Preferences::instance().setString(tokenKey("t1"), legacyValue);
        signIn("t1", Json{{"uid", "7"}});
        makeGate();
        nextFrame();
        QCOMPARE(m_repository->requests, requests);
        // In the row with the old time the request is still open here, so the owner key is written
        // before the server answers.
        QCOMPARE(stored(userKey("7")), expectedStored);
        QCOMPARE(Preferences::instance().string(tokenKey("t1")), legacyValue);
        // Ends the open request with the flag on, which must not prompt.
        if (requests)
            m_repository->answer(1);
        QVERIFY(!m_gate->promptVisible());
    }

    void unreadableStoredValueCountsAsNeverPrompted()
    {
        // The text is no number, so it is handled like a missing time: a prompt without a request,
        // and the value is overwritten.
        Preferences::instance().setString(userKey("7"), QStringLiteral("yesterday"));
        signIn("t1", Json{{"uid", "7"}});
        makeGate();
        nextFrame();
        QCOMPARE(m_repository->requests, 0);
        QVERIFY(m_gate->promptVisible());
        QCOMPARE(stored(userKey("7")), kNowMs);
    }

    void withoutUserIdANewTokenPromptsAgain()
    {
        // The profile has no id, so the key comes from the token. A new token t2 then gives a new
        // key with no stored time, and the prompt returns.
        signIn("t1", Json{{"nickname", "无名"}});
        makeGate();
        nextFrame();
        QVERIFY(m_gate->promptVisible());
        m_gate->later();
        m_session->setLoggedIn(false);
        signIn("t2", Json{{"nickname", "无名"}});
        nextFrame();
        QVERIFY(m_gate->promptVisible());
        QCOMPARE(m_repository->requests, 0);
    }

    void signingOutHidesThePromptAndAnotherUserIsChecked()
    {
        signIn("t1", Json{{"uid", "7"}});
        makeGate();
        nextFrame();
        QVERIFY(m_gate->promptVisible());
        AuthManager::resetForTests();
        m_session->setLoggedIn(false);
        // The prompt goes as soon as the flag drops, without waiting for a frame.
        QVERIFY(!m_gate->promptVisible());
        // User 8 was asked a day ago, so the check for this user must end without a prompt and
        // leave the time alone.
        Preferences::instance().setInteger(userKey("8"), kNowMs - kDay);
        signIn("t2", Json{{"uid", "8"}});
        nextFrame();
        QVERIFY(!m_gate->promptVisible());
        QCOMPARE(stored(userKey("8")), kNowMs - kDay);
    }

    void signOutDuringTheFlagRequestShowsNothing()
    {
        Preferences::instance().setInteger(userKey("7"), kNowMs - 20 * kDay);
        signIn("t1", Json{{"uid", "7"}});
        makeGate();
        nextFrame();
        QCOMPARE(m_repository->requests, 1);
        AuthManager::resetForTests();
        m_session->setLoggedIn(false);
        // For a user still signed in, this answer after 20 days would prompt. Here it is dropped,
        // the time is not renewed, and no new check is scheduled.
        m_repository->answer(0);
        QVERIFY(!m_gate->promptVisible());
        QVERIFY(!m_gate->checking());
        QCOMPARE(stored(userKey("7")), kNowMs - 20 * kDay);
        QVERIFY(m_frames.isEmpty());
    }

    void accountSwitchDuringTheFlagRequestChecksTheNewUser()
    {
        Preferences::instance().setInteger(userKey("7"), kNowMs - 20 * kDay);
        signIn("t1", Json{{"uid", "7"}});
        makeGate();
        nextFrame();
        QCOMPARE(m_repository->requests, 1);
        // Another login replaces the token without the flag going down.
        AuthManager::setAuth(QStringLiteral("t2"), QStringLiteral("s2"), Json{{"uid", "8"}});
        // The answer was asked for user 7 but user 8 is signed in by now, so it is not used for
        // either. Unlike after a sign-out, another check is scheduled.
        m_repository->answer(0);
        QVERIFY(!m_gate->promptVisible());
        QCOMPARE(stored(userKey("7")), kNowMs - 20 * kDay);
        // The retry runs for the new user, who has never been asked.
        nextFrame();
        QVERIFY(m_gate->promptVisible());
        QCOMPARE(stored(userKey("8")), kNowMs);
    }

    void nothingWithoutACompleteSession()
    {
        // The secret is empty, so the session is incomplete even though the flag is up. Nothing is
        // stored either, so this start does not use up the first prompt.
        AuthManager::setAuth(QStringLiteral("t1"), QString(), Json{{"uid", "7"}});
        m_session->setLoggedIn(true);
        makeGate();
        nextFrame();
        QVERIFY(!m_gate->promptVisible());
        QVERIFY(!Preferences::instance().contains(userKey("7")));
    }
};

TVR_TEST_GUILESS_MAIN(TstStartupSubscriptionPrompt)
#include "tst_startup_subscription_prompt.moc"
