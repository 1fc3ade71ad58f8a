/*
 * Checks that SessionProfile mirrors the static AuthManager in both directions. The table test
 * changes the session through AuthManager and counts which of the three signals the profile emits;
 * the second test writes through the profile and reads AuthManager back. run() carries out one
 * change and waits for it, and the spies are attached just before, so only that change is counted.
 */
#include "app/app_services.h"
#include "common/auth_manager.h"
#include "state/session_profile.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// The blanks around the second name are part of the data: selectedCommonAgent() has to return the
// name with them, and agent 203 still counts as the research assistant.
const QList<CommonAgent> kProfileAgents{CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")},
                                        CommonAgent{QStringLiteral("203"), QStringLiteral(" 投研助手 ")}};
// Stock code 600519 is what every signed-in row expects to read back, except after the company
// switch.
const Json kBoundProfile{{"uid", "7"}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}};

enum class SessionStep { Login, Logout, SwitchAgent, SameAgent, SwitchCompany };

} // namespace

// Lets the enum travel through a QVariant, which addColumn and QFETCH need. The macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(SessionStep)

class TstSessionProfile : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;

    // Changes the stored session directly, never through a SessionProfile, so the profile can
    // learn of it only by being notified.
    static void run(SessionStep step)
    {
        switch (step) {
        case SessionStep::Login:
            // No agent id is passed. The table expects 201 afterwards, the first agent of the
            // list.
            QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"), kProfileAgents,
                                                    kBoundProfile));
            break;
        case SessionStep::Logout:
            QCoro::waitFor(AuthManager::clearAuth());
            break;
        case SessionStep::SwitchAgent:
            QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("203")));
            break;
        case SessionStep::SameAgent:
            // 201 is already selected after a login, so this write changes nothing and must stay
            // silent.
            QCoro::waitFor(AuthManager::updateAgentId(QStringLiteral("201")));
            break;
        case SessionStep::SwitchCompany: {
            // Edits a copy and keeps the uid, so it is the same user in the same session with
            // another company.
            Json profile = kBoundProfile;
            profile["stock_code"] = "000001";
            profile["stock_name"] = "平安银行";
            QCoro::waitFor(AuthManager::updateUserProfile(profile));
            break;
        }
        }
    }

private slots:
    void init() { m_sandbox.reset(); }

    // What each change of the session tells the pages, and what they read after it.
    void notifiesEachChange_data()
    {
        QTest::addColumn<bool>("signedInBefore");
        QTest::addColumn<SessionStep>("step");
        QTest::addColumn<int>("sessionSignals");
        QTest::addColumn<QStringList>("agentSignals");
        QTest::addColumn<int>("profileSignals");
        QTest::addColumn<bool>("loggedIn");
        QTest::addColumn<QString>("agentId");
        QTest::addColumn<bool>("researchAssistant");
        QTest::addColumn<QString>("stockCode");

        // A login brings a new profile but counts as a session change only: sessionChanged once,
        // userProfileChanged not at all.
        QTest::newRow("login") << false << SessionStep::Login << 1 << QStringList{"201"} << 0 << true << "201"
                               << false << "600519";
        // The agent signal fires here too, with an empty id, so a page that follows only that
        // signal also learns that its agent is gone.
        QTest::newRow("logout") << true << SessionStep::Logout << 1 << QStringList{""} << 0 << false << "" << false
                                << "";
        QTest::newRow("agent switch") << true << SessionStep::SwitchAgent << 0 << QStringList{"203"} << 0 << true
                                      << "203" << true << "600519";
        QTest::newRow("same agent again") << true << SessionStep::SameAgent << 0 << QStringList{} << 0 << true
                                          << "201" << false << "600519";
        // The reverse of a login: the profile changes within the session, so only
        // userProfileChanged fires.
        QTest::newRow("company switch") << true << SessionStep::SwitchCompany << 0 << QStringList{} << 1 << true
                                        << "201" << false << "000001";
    }
    void notifiesEachChange()
    {
        QFETCH(bool, signedInBefore);
        QFETCH(SessionStep, step);
        // Signs in before the profile and the spies exist, which keeps this login out of the
        // counts.
        if (signedInBefore)
            run(SessionStep::Login);
        SessionProfile profile;
        QSignalSpy sessions(&profile, &SessionProfile::sessionChanged);
        QSignalSpy agents(&profile, &SessionProfile::agentIdChanged);
        QSignalSpy profiles(&profile, &SessionProfile::userProfileChanged);

        run(step);

        // The cast is needed because size() returns qsizetype while the column holds int, and
        // QTEST wants equal types.
        QTEST(int(sessions.size()), "sessionSignals");
        QStringList agentIds;
        for (const QList<QVariant> &arguments : std::as_const(agents))
            agentIds << arguments.at(0).toString();
        QTEST(agentIds, "agentSignals");
        QTEST(int(profiles.size()), "profileSignals");
        QTEST(profile.isLoggedIn(), "loggedIn");
        QTEST(profile.agentId(), "agentId");
        QTEST(profile.isInvestmentResearchAssistant(), "researchAssistant");
        const Json &user = profile.userProfile();
        // After a logout there may be no object or no code to read, and at() would throw on a
        // missing key, so both are tested first.
        const QString stockCode = user.is_object() && user.contains("stock_code")
            ? QString::fromStdString(user.at("stock_code").get<std::string>())
            : QString();
        QTEST(stockCode, "stockCode");
        // The token is the one run() stored, and it has to disappear together with the signed-in
        // state.
        QCOMPARE(profile.token(), profile.isLoggedIn() ? QStringLiteral("tk") : QString());
    }

    // The writes go to the stored session, and the services hand every page the same profile.
    void writesReachTheSessionAndServicesShareOne()
    {
        // Signed in after the services exist: the bound company's quote poll stays off.
        AppServices services;
        run(SessionStep::Login);
        SessionProfile *profile = services.sessionProfile();
        QVERIFY(profile);
        // The services own the profile as its QObject parent, so callers must not delete it.
        QCOMPARE(profile->parent(), &services);
        QSignalSpy agents(profile, &SessionProfile::agentIdChanged);
        QSignalSpy profiles(profile, &SessionProfile::userProfileChanged);

        QCoro::waitFor(profile->updateAgentId(QStringLiteral("203")));
        // Read from AuthManager, not from the profile, to show that the write went past the
        // profile's own state.
        QCOMPARE(AuthManager::agentId(), QStringLiteral("203"));
        QCOMPARE(agents.size(), 1);
        QCOMPARE(profile->selectedCommonAgent()->name, QStringLiteral(" 投研助手 "));

        QCoro::waitFor(profile->updateUserProfile(Json{{"uid", "7"}, {"stock_code", "000001"}}));
        QCOMPARE(AuthManager::userProfile().at("stock_code").get<std::string>(), std::string("000001"));
        QCOMPARE(profiles.size(), 1);
        // aliasUserId() is static and works on the profile passed to it, here finding the id under
        // "uid".
        QCOMPARE(SessionProfile::aliasUserId(profile->userProfile()), QStringLiteral("7"));
    }
};

TVR_TEST_GUILESS_MAIN(TstSessionProfile)
#include "tst_session_profile.moc"
