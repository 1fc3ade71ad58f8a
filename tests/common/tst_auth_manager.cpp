/*
 * Follows a login session through its life: stored, restored after a restart, renewed, and
 * cleared, with its secrets kept out of the preferences file. Preferences hold the expiry, the
 * profile, the agents and a marker in place of each secret, while the sandbox's vault holds the
 * secrets themselves. AuthManager keeps its state statically, so a test acts out a restart by
 * calling resetForTests() and then restoreAuth(), which leaves storage as the source of what comes
 * back. The last cases interleave a login with a logout or with a newer login to check that the
 * outdated one does not win.
 */
#include "common/auth_manager.h"
#include "common/jpush_service.h"
#include "common/preferences.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tvr;

namespace {
// Fixed clock value in milliseconds, which makes expiry checks exact: the expected kNow +
// 172'800'000 is 48 hours later.
constexpr qint64 kNow = 1'800'000'000'000;
const QString kMarker = AuthManager::kProtectedMarker;

// Builds agents without children, with names derived from the ids: "7" becomes "Agent 7".
QList<CommonAgent> agents(std::initializer_list<const char *> ids)
{
    QList<CommonAgent> list;
    for (const char *id : ids)
        list.append(CommonAgent{QString::fromLatin1(id), QStringLiteral("Agent %1").arg(QLatin1String(id)), {}, {}, {}});
    return list;
}
} // namespace

class TstAuthManager : public QObject
{
    Q_OBJECT

private:
    // Owns the vault. The stores made in the tests merely point to it, so credentials can be
    // inspected here after a store has been handed over to AuthManager.
    test::SessionSandbox m_sandbox;

    // Passing false acts out a machine without a credential store, over the same vault.
    void useStore(bool available)
    {
        AuthManager::setCredentialStore(std::make_unique<MemoryCredentialStore>(&m_sandbox.vault(), available));
    }

    // Returns the file as it is on disk, so a secret is found under whatever key it was written.
    // The sync comes first because pending changes would otherwise be absent from the file; a file
    // that cannot be opened reads as empty.
    QByteArray prefsFileText()
    {
        Preferences::instance().sync();
        QFile f(m_sandbox.preferencesPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        m_sandbox.reset();
        // Set after the sandbox reset, so that each test and data row starts from the same fixed
        // time.
        AuthManager::setClock([] { return kNow; });
    }

    void persistWritesEveryKeyWithoutSecretsInPreferences()
    {
        Json profile = {{"uid", 11}, {"company", "示例"}};
        // waitFor runs an event loop until the coroutine has finished, so the checks below see the
        // completed login.
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tok-123"), QStringLiteral("sec-456"), agents({"7"}), profile));

        auto &p = Preferences::instance();
        QCOMPARE(p.integer(AuthManager::kExpireKey), std::optional<qint64>(kNow + 172'800'000));
        QCOMPARE(p.string(AuthManager::kAgentIdKey), std::optional<QString>(QStringLiteral("7")));
        // The agents are stored as compact JSON, hence no space after the colon in the expected
        // text.
        QVERIFY(p.string(AuthManager::kCommonAgentsKey)->contains(QStringLiteral("\"id\":\"7\"")));
        QCOMPARE(parseJson(*p.string(AuthManager::kUserProfileKey)).value(), profile);
        // Both generations of key names get the marker in the preferences and the real value in
        // the vault.
        for (const auto &key : {AuthManager::kTokenKey, AuthManager::kTokenSecretKey, AuthManager::kLegacyTokenKey,
                                AuthManager::kLegacyTokenSecretKey}) {
            QCOMPARE(p.string(key), std::optional<QString>(kMarker));
        }
        QCOMPARE(m_sandbox.vault().value(AuthManager::kTokenKey), QStringLiteral("tok-123"));
        QCOMPARE(m_sandbox.vault().value(AuthManager::kLegacyTokenSecretKey), QStringLiteral("sec-456"));
        const QByteArray raw = prefsFileText();
        QVERIFY(!raw.contains("tok-123"));
        QVERIFY(!raw.contains("sec-456"));
        QVERIFY(AuthManager::isLoggedIn());
        // The push alias is the user id plus a suffix: uid 11 gives "11_v4".
        QCOMPARE(JPushService::instance().currentAlias(), QStringLiteral("11_v4"));
    }

    void restoreAroundExpiry_data()
    {
        QTest::addColumn<qint64>("storedExpiry");
        QTest::addColumn<bool>("restored");
        // -1 is not stored; it tells the test to remove the expiry key.
        QTest::newRow("no expiry stored") << qint64(-1) << true;
        QTest::newRow("expiry in the future") << kNow + 5 << true;
        // The boundary is inclusive: a session expires once now is greater than the stored time,
        // so kNow passes and kNow - 1 does not.
        QTest::newRow("expiry equal to now") << kNow << true;
        QTest::newRow("one millisecond past") << kNow - 1 << false;
    }

    void restoreAroundExpiry()
    {
        QFETCH(qint64, storedExpiry);
        QFETCH(bool, restored);
        // This login writes a regular expiry, which the lines below replace with the row's value
        // or remove.
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), agents({"7"}), Json{{"uid", 1}}));
        if (storedExpiry < 0)
            Preferences::instance().remove(AuthManager::kExpireKey);
        else
            Preferences::instance().setInteger(AuthManager::kExpireKey, storedExpiry);
        // Drops the session held in memory; otherwise the restored values could not be told from
        // those of the login above.
        AuthManager::resetForTests();

        // Set again after the reset, so that the restore judges the expiry against kNow.
        AuthManager::setClock([] { return kNow; });
        QCoro::waitFor(AuthManager::restoreAuth());

        QCOMPARE(AuthManager::isLoggedIn(), restored);
        auto &p = Preferences::instance();
        if (restored) {
            QCOMPARE(AuthManager::token(), QStringLiteral("t"));
            QCOMPARE(AuthManager::agentId(), QStringLiteral("7"));
            // Restoring renews the session: a stored kNow + 5, or no expiry, becomes a full 48
            // hours from now.
            QCOMPARE(p.integer(AuthManager::kExpireKey), std::optional<qint64>(kNow + 172'800'000));
        } else {
            QVERIFY(AuthManager::token().isEmpty());
            QVERIFY(AuthManager::agentId().isEmpty());
            QVERIFY(AuthManager::commonAgents().isEmpty());
            // An expired session has to vanish entirely. A remaining marker, profile or agent id
            // would outlive the credentials it belongs to.
            for (const auto &key : {AuthManager::kTokenKey, AuthManager::kTokenSecretKey, AuthManager::kExpireKey,
                                    AuthManager::kUserProfileKey, AuthManager::kCommonAgentsKey, AuthManager::kAgentIdKey,
                                    AuthManager::kLegacyTokenKey, AuthManager::kLegacyTokenSecretKey}) {
                QVERIFY2(!p.contains(key), qPrintable(key));
            }
            QVERIFY(m_sandbox.vault().isEmpty());
        }
    }

    // Values stored in clear by earlier installations: read, then protected at once.
    void restoreStoredInClear_data()
    {
        // Flat list of alternating keys and values, written to the preferences as they stand.
        QTest::addColumn<QStringList>("keysAndValues");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<bool>("newKeysPresent");
        // A session found under the legacy names is restored without adding the current names.
        QTest::newRow("legacy keys only") << QStringList{"token", "lt", "tokenSecret", "ls"} << true << false;
        QTest::newRow("current keys in clear")
            << QStringList{"Tvr-Token", "lt", "Tvr-Token-Secret", "ls"} << true << true;
        // Half a pair is no session, but the lone value must still disappear from the file.
        QTest::newRow("token without secret") << QStringList{"Tvr-Token", "lt"} << false << false;
        QTest::newRow("legacy secret without token") << QStringList{"tokenSecret", "ls"} << false << false;
    }

    void restoreStoredInClear()
    {
        QFETCH(QStringList, keysAndValues);
        QFETCH(bool, loggedIn);
        QFETCH(bool, newKeysPresent);
        auto &p = Preferences::instance();
        // The bound i + 1 keeps the pair access inside the list even if a row had an odd number of
        // entries.
        for (int i = 0; i + 1 < keysAndValues.size(); i += 2)
            p.setString(keysAndValues[i], keysAndValues[i + 1]);

        QCoro::waitFor(AuthManager::restoreAuth());

        QCOMPARE(AuthManager::isLoggedIn(), loggedIn);
        const QByteArray raw = prefsFileText();
        // The search covers the whole file, key names and other values included. Test data added
        // here must not contain these two-letter texts by accident; the word "false", for example,
        // contains "ls".
        QVERIFY(!raw.contains("lt"));
        QVERIFY(!raw.contains("ls"));
        if (loggedIn) {
            QCOMPARE(AuthManager::token(), QStringLiteral("lt"));
            QCOMPARE(AuthManager::tokenSecret(), QStringLiteral("ls"));
            // These rows store no expiry, which counts as still valid, and the restore writes a
            // fresh one.
            QCOMPARE(p.integer(AuthManager::kExpireKey), std::optional<qint64>(kNow + 172'800'000));
            // The legacy names are filled in both successful rows, even when just the current
            // names were stored.
            QCOMPARE(p.string(AuthManager::kLegacyTokenKey), std::optional<QString>(kMarker));
            QCOMPARE(m_sandbox.vault().value(AuthManager::kLegacyTokenSecretKey), QStringLiteral("ls"));
            QCOMPARE(p.contains(AuthManager::kTokenKey), newKeysPresent);
            if (newKeysPresent)
                QCOMPARE(p.string(AuthManager::kTokenKey), std::optional<QString>(kMarker));
        }
    }

    void restoreWithoutAnythingStored()
    {
        // An empty store is a normal first start: the restore finishes without throwing and leaves
        // empty values.
        QCoro::waitFor(AuthManager::restoreAuth());
        QVERIFY(!AuthManager::isLoggedIn());
        QVERIFY(AuthManager::userProfile().empty());
        QVERIFY(AuthManager::commonAgents().isEmpty());
        QVERIFY(AuthManager::agentId().isEmpty());
        QVERIFY(JPushService::instance().currentAlias().isEmpty());
    }

    void corruptStoredJsonIsAbsent_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("agents");
        QTest::addColumn<int>("agentCount");
        QTest::newRow("not json") << "{oops" << "[oops" << 0;
        // Valid JSON of the wrong shape, an array for the profile and an object for the agents, is
        // treated like text that does not parse.
        QTest::newRow("wrong types") << "[1,2]" << "{\"id\":1}" << 0;
        // One agent survives: the first has an empty id, the second has the number 7 which becomes
        // "7", and the bare 3 is no object. The survivor's child has an empty label and is dropped
        // as well.
        QTest::newRow("mixed agent list")
            << "{\"uid\":3}"
            << R"([{"id":"","name":"A"},{"id":7,"name":"B","children":[{"id":"c","label":""}]},3])" << 1;
    }

    void corruptStoredJsonIsAbsent()
    {
        QFETCH(QString, profile);
        QFETCH(QString, agents);
        QFETCH(int, agentCount);
        auto &p = Preferences::instance();
        p.setString(AuthManager::kUserProfileKey, profile);
        p.setString(AuthManager::kCommonAgentsKey, agents);
        // No token is stored here, so this also shows that the profile and the agents are read
        // without a session.
        QCoro::waitFor(AuthManager::restoreAuth());
        QCOMPARE(AuthManager::commonAgents().size(), agentCount);
        if (agentCount == 1) {
            const auto &agent = AuthManager::commonAgents().first();
            QCOMPARE(agent.id, QStringLiteral("7"));
            QVERIFY(agent.children.isEmpty());
            // No agent id was stored, so the first usable agent becomes the selected one.
            QCOMPARE(AuthManager::agentId(), QStringLiteral("7"));
            QCOMPARE(AuthManager::userProfile().value("uid", 0), 3);
        } else {
            QVERIFY(AuthManager::userProfile().empty());
        }
    }

    void selectedAgentResolution_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("expected");
        QTest::newRow("current kept") << "9" << QStringList{"7", "9"} << "9";
        QTest::newRow("unknown falls to first") << "5" << QStringList{"7", "9"} << "7";
        // Without agents the earlier selection does not survive; the id becomes empty.
        QTest::newRow("no agents") << "5" << QStringList{} << "";
    }

    void selectedAgentResolution()
    {
        QFETCH(QString, current);
        QFETCH(QStringList, ids);
        QFETCH(QString, expected);
        QCoro::waitFor(AuthManager::updateAgentId(current));
        QList<CommonAgent> list;
        for (const auto &id : ids)
            list.append(CommonAgent{id, QStringLiteral("n"), {}, {}, {}});
        // Attached after the first selection, so just the change made by the login is counted.
        QSignalSpy spy(AuthManager::notifier(), &AuthManager::agentIdChanged);
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), list, Json::object()));
        QCOMPARE(AuthManager::agentId(), expected);
        // The signal marks a real change: "9" kept gives none, "5" replaced by "7" gives one.
        QCOMPARE(spy.count(), current == expected ? 0 : 1);
        // An empty selection is stored as an empty string; the key stays present.
        QCOMPARE(Preferences::instance().string(AuthManager::kAgentIdKey), std::optional<QString>(expected));
    }

    void researchAssistantByTrimmedName()
    {
        // The spaces around the name must not matter. As the sole agent, "1" is selected by the
        // login; switching to "2", which is not in the list, turns the result off.
        QList<CommonAgent> list{CommonAgent{"1", QStringLiteral("  投研助手 "), {}, {}, {}}};
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), list, Json::object()));
        QVERIFY(AuthManager::isInvestmentResearchAssistant());
        QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("2")));
        QVERIFY(!AuthManager::isInvestmentResearchAssistant());
    }

    void aliasFollowsNestedUserId()
    {
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), {}, Json::object()));
        // The id sits inside "user" as a padded string and comes out as "42". The number under
        // "profile" checks that a value which is not an object, where one might be looked for,
        // does no harm.
        QCoro::waitFor(AuthManager::updateUserProfile(Json{{"user", {{"userId", " 42 "}}}, {"profile", 5}}));
        QCOMPARE(AuthManager::aliasUserIdFromProfile(AuthManager::userProfile()), QStringLiteral("42"));
        QCOMPARE(JPushService::instance().currentAlias(), QStringLiteral("42_v4"));
        QCOMPARE(Preferences::instance().integer(AuthManager::kExpireKey), std::optional<qint64>(kNow + 172'800'000));
    }

    void clearDuringPersistWritesNoSession()
    {
        auto store = std::make_unique<MemoryCredentialStore>(&m_sandbox.vault());
        // Has to be set while the test still owns the store; the next line gives it away.
        store->setDeferredWrites(true);
        AuthManager::setCredentialStore(std::move(store));
        // A QCoro task starts at once and runs to its first suspension, here at the deferred
        // write. The logout then completes in between, and the login has to notice on resumption
        // that it has been overtaken.
        auto persisting = AuthManager::persistAuth(QStringLiteral("t"), QStringLiteral("s"), {}, Json::object());
        QCoro::waitFor(AuthManager::clearAuth());
        QCoro::waitFor(std::move(persisting));
        QVERIFY(!AuthManager::isLoggedIn());
        for (const auto &key : {AuthManager::kTokenKey, AuthManager::kTokenSecretKey, AuthManager::kExpireKey})
            QVERIFY2(!Preferences::instance().contains(key), qPrintable(key));
        // The vault is checked too, because the deferred write may land after the logout has
        // emptied it.
        QVERIFY(m_sandbox.vault().isEmpty());
        QVERIFY(!Preferences::instance().contains(AuthManager::kUserProfileKey));
    }

    void noCredentialStoreKeepsSessionInMemoryOnly()
    {
        useStore(false);
        // Announced before the login, since that is when the message is logged; the test fails if
        // it does not appear.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("no credential store available"));
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tok-mem"), QStringLiteral("sec-mem"), {}, Json::object()));
        QVERIFY(AuthManager::isLoggedIn());
        QVERIFY(!AuthManager::credentialStoreAvailable());
        const QByteArray raw = prefsFileText();
        QVERIFY(!raw.contains("tok-mem"));
        QVERIFY(!raw.contains("sec-mem"));
        // Not even a marker is stored, as the vault would have no value behind it.
        QVERIFY(!Preferences::instance().contains(AuthManager::kTokenKey));

        // A clear-text session found at restore is not left in clear either.
        AuthManager::resetForTests();
        Preferences::instance().setString(AuthManager::kTokenKey, QStringLiteral("tok-old"));
        Preferences::instance().setString(AuthManager::kTokenSecretKey, QStringLiteral("sec-old"));
        QCoro::waitFor(AuthManager::restoreAuth());
        // The session is usable in memory although its stored text is removed, so the next start
        // finds no login.
        QVERIFY(AuthManager::isLoggedIn());
        QVERIFY(!prefsFileText().contains("tok-old"));
        QVERIFY(!prefsFileText().contains("sec-old"));
    }

    // A login whose secret write finishes only after a newer login finished
    // must not take the newer login's secret with it.
    void lateWriteOfAnOlderLoginKeepsTheNewerSecret_data()
    {
        // Names the value whose write is held back, which decides where the older login is
        // overtaken.
        QTest::addColumn<QString>("slowValue");
        QTest::newRow("older token write lands last") << "tok-A";
        QTest::newRow("older secret write lands last") << "sec-A";
    }

    void lateWriteOfAnOlderLoginKeepsTheNewerSecret()
    {
        QFETCH(QString, slowValue);
        auto store = std::make_unique<MemoryCredentialStore>(&m_sandbox.vault());
        // The delay depends on the value: 3000 ms for the chosen one and 1 ms for the rest. The
        // lambda holds its own copy of slowValue because AuthManager keeps the store beyond this
        // function.
        store->setWriteDelay([slowValue](const QString &, const QString &value) {
            // Far apart, so a loaded machine cannot finish the newer login after the older write.
            return std::chrono::milliseconds(value == slowValue ? 3000 : 1);
        });
        AuthManager::setCredentialStore(std::move(store));

        // Started but not awaited, so that it overlaps with the login below.
        auto older = AuthManager::persistAuth(QStringLiteral("tok-A"), QStringLiteral("sec-A"), {}, Json::object());
        // In this row tok-A lands after about 1 ms and the older login then hangs at its secret.
        // Waiting for the token in the vault makes sure that point is near before the newer login
        // starts.
        if (slowValue == QLatin1String("sec-A")) // the older login is past its token when the newer one starts
            QVERIFY(QTest::qWaitFor([this] { return m_sandbox.vault().contains(AuthManager::kTokenKey); }, 2000));
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tok-B"), QStringLiteral("sec-B"), {}, Json::object()));
        QCOMPARE(m_sandbox.vault().value(AuthManager::kTokenKey), QStringLiteral("tok-B"));
        QVERIFY(!older.isReady()); // the older write is still on its way
        // Lets the late write land; checking the vault before this would prove nothing about it.
        QCoro::waitFor(std::move(older));

        for (const auto &key : {AuthManager::kTokenKey, AuthManager::kLegacyTokenKey})
            QCOMPARE(m_sandbox.vault().value(key), QStringLiteral("tok-B"));
        for (const auto &key : {AuthManager::kTokenSecretKey, AuthManager::kLegacyTokenSecretKey})
            QCOMPARE(m_sandbox.vault().value(key), QStringLiteral("sec-B"));
        // A restart shows that the markers in the preferences and the values in the vault still
        // belong together.
        AuthManager::resetForTests();
        QCoro::waitFor(AuthManager::restoreAuth());
        QCOMPARE(AuthManager::token(), QStringLiteral("tok-B"));
        QCOMPARE(AuthManager::tokenSecret(), QStringLiteral("sec-B"));
    }

    // The session never reaches the preferences through the profile, whatever
    // the server put in it and wherever.
    void profileNeverStoresTheSession()
    {
        // Two rules are at work. Fields with a credential-like name go whatever their value, such
        // as "secret":"y"; strings equal to the session's token or secret go whatever their name,
        // such as "note".
        const Json profile = Json::parse(R"({"uid":5,"oauth_token":"tok-P","nested":{"token":"tok-P",
            "list":[{"oauthTokenSecret":"sec-P"},"sec-P",{"access_token":"x"}],"note":"tok-P"},
            "secret":"y","token_secret":"z","tokenSecret":"w","accessToken":"v","oauthToken":"u",
            "oauth_token_secret":"sec-P","name":"示例"})");
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tok-P"), QStringLiteral("sec-P"), {}, profile));
        // The three list entries become two: the objects lose their fields but stay as {}, while
        // the bare "sec-P" string is removed.
        const Json expected = Json::parse(R"({"uid":5,"nested":{"list":[{},{}]},"name":"示例"})");
        QCOMPARE(AuthManager::userProfile(), expected);
        QCOMPARE(parseJson(*Preferences::instance().string(AuthManager::kUserProfileKey)).value(), expected);
        // A later profile update takes another way into storage and has to clean in the same
        // manner.
        QCoro::waitFor(AuthManager::updateUserProfile(profile));
        QCOMPARE(AuthManager::userProfile(), expected);
        const QByteArray raw = prefsFileText();
        QVERIFY(!raw.contains("tok-P"));
        QVERIFY(!raw.contains("sec-P"));

        // A profile stored in clear by an older version is cleaned at restore.
        Preferences::instance().setString(AuthManager::kUserProfileKey, toQString(profile.dump()));
        AuthManager::resetForTests();
        QCoro::waitFor(AuthManager::restoreAuth());
        // The token comes from the vault, since the preferences hold just its marker.
        QCOMPARE(AuthManager::token(), QStringLiteral("tok-P"));
        QCOMPARE(AuthManager::userProfile(), expected);
        QVERIFY(!prefsFileText().contains("tok-P"));
        QVERIFY(!prefsFileText().contains("sec-P"));
    }
};

TVR_TEST_GUILESS_MAIN(TstAuthManager)
#include "tst_auth_manager.moc"
