/*
 * Exercises the sidebar state and the user dock state against a session kept in a sandbox. Apart
 * from the static agent lookup, a case signs in first, then builds a fresh state, hands it the
 * shared SessionProfile and checks getters, signals and shown toasts. What the states show thus
 * comes from the stored profile, agent list and agent id. The sandbox and the toast controller are
 * shared between cases, so signIn resets both before a case acts.
 */
#include "support/test_main.h"
#include "views_models/home/desktop_sidebar_state.h"
#include "views_models/home/desktop_user_dock_state.h"

#include "common/auth_manager.h"
#include "state/session_profile.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"

#include <QCoroTask>
#include <QSignalSpy>
#include <QTest>

using namespace tvr;

namespace {
// The order matters: 201 comes first and is therefore the agent an unknown id falls back to, while
// 203 is the one with which the sidebar shows no card.
const QList<CommonAgent> kAgents{CommonAgent{QStringLiteral("201"), QStringLiteral("市值管理助手")},
                                 CommonAgent{QStringLiteral("203"), QStringLiteral("投研助手")}};
} // namespace

class TstDesktopSidebarState : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    SessionProfile m_profile;

    // Puts a complete session into storage. An empty agentId skips the second write, so the
    // session keeps whatever persistAuth left as the chosen agent.
    void signIn(const Json &profile, const QList<CommonAgent> &agents, const QString &agentId)
    {
        m_sandbox.reset();
        // Both writes are coroutines; waiting for them here means the session is stored before a
        // case builds its state.
        QCoro::waitFor(AuthManager::persistAuth(QStringLiteral("tk"), QStringLiteral("sec"), agents, profile));
        if (!agentId.isEmpty())
            QCoro::waitFor(AuthManager::updateAgentId(agentId));
        // Cleared last, so a later toast comparison sees only what the case itself caused.
        ToastController::instance().reset();
    }

private slots:
    void switcherOpensAndClosesUnlessListedCompany_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("opens");
        QTest::newRow("ordinary user") << R"({"user_type":1})" << true;
        QTest::newRow("no user type") << R"({})" << true;
        // The type may arrive as text with blanks around it: " 2 " must count like the number 2.
        QTest::newRow("listed company, text") << R"({"user_type":" 2 "})" << false;
        // An empty user_type does not settle the matter; the camel case key is then read and its 2
        // still blocks the switcher.
        QTest::newRow("listed company, camel key") << R"({"user_type":"","userType":2})" << false;
    }
    void switcherOpensAndClosesUnlessListedCompany()
    {
        QFETCH(QString, profile);
        QFETCH(bool, opens);
        signIn(*parseJson(profile), kAgents, QString());
        DesktopSidebarState state;
        state.setSessionProfile(&m_profile);
        QSignalSpy opened(&state, &DesktopSidebarState::stockSwitcherOpened);
        state.toggleStockSwitcher();
        QCOMPARE(state.stockSwitcherOpen(), opens);
        // The signal reports openings only. For an ordinary user the calls run open, close, open,
        // close, which gives 1 here and 2 at the end; for a listed company the count stays 0
        // throughout.
        QCOMPARE(opened.size(), opens ? 1 : 0);
        state.toggleStockSwitcher();
        QVERIFY(!state.stockSwitcherOpen());
        state.toggleStockSwitcher();
        // The toggle before this reopened the switcher, so the explicit close has something to
        // close.
        state.closeStockSwitcher();
        QVERIFY(!state.stockSwitcherOpen());
        QCOMPARE(opened.size(), opens ? 2 : 0);
    }

    // The market board's "选择公司": the switcher beside the card, the stock
    // search page when no card is shown, a message for a listed company.
    void selectCompanyRoutes_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("agent");
        QTest::addColumn<bool>("opensSwitcher");
        QTest::addColumn<bool>("asksForSearchPage");
        QTest::addColumn<QStringList>("toasts");
        const QStringList notBound{
            test::toastText(ToastController::Kind::Warning, QStringLiteral("当前账号未绑定公司"))};
        QTest::newRow("card shown") << R"({"user_type":1})" << "201" << true << false << QStringList{};
        QTest::newRow("no card (research assistant)") << R"({"user_type":1})" << "203" << false << true
                                                      << QStringList{};
        // The listed company check wins over the card: agent 201 would open the switcher for an
        // ordinary user, yet here only the warning appears.
        QTest::newRow("listed company, card shown") << R"({"user_type":2})" << "201" << false << false << notBound;
        QTest::newRow("listed company, no card") << R"({"userType":"2"})" << "203" << false << false << notBound;
    }
    void selectCompanyRoutes()
    {
        QFETCH(QString, profile);
        QFETCH(QString, agent);
        QFETCH(bool, opensSwitcher);
        QFETCH(bool, asksForSearchPage);
        QFETCH(QStringList, toasts);
        signIn(*parseJson(profile), kAgents, agent);
        DesktopSidebarState state;
        state.setSessionProfile(&m_profile);
        QSignalSpy searchPage(&state, &DesktopSidebarState::stockSearchRequested);
        state.selectCompany();
        QCOMPARE(state.stockSwitcherOpen(), opensSwitcher);
        QCOMPARE(searchPage.size(), asksForSearchPage ? 1 : 0);
        // Compared before the second request, so the list covers the toasts of exactly one call.
        QCOMPARE(test::shownToasts(), toasts);
        // Asked again it never closes an open switcher.
        state.selectCompany();
        QCOMPARE(state.stockSwitcherOpen(), opensSwitcher);
    }

    void boardsStartCollapsedAndToggle()
    {
        signIn(Json::object(), kAgents, QString());
        DesktopSidebarState state;
        state.setSessionProfile(&m_profile);
        QVERIFY(!state.marketBoardExpanded());
        QVERIFY(!state.wireBoardExpanded());
        state.toggleWireBoard();
        QVERIFY(state.wireBoardExpanded());
        QVERIFY(!state.marketBoardExpanded());
        state.toggleMarketBoard();
        // The second toggle collapses the wire board again while the market board stays expanded,
        // which shows that the two flags do not affect each other.
        state.toggleWireBoard();
        QVERIFY(state.marketBoardExpanded());
        QVERIFY(!state.wireBoardExpanded());
    }

    void userNameAndChip_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("withAgents");
        QTest::addColumn<QString>("storedAgent");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("chip");
        QTest::newRow("uname and stored agent") << R"({"uname":" 林知远 "})" << true << "203" << "林知远" << "投研助手";
        // A uname of blanks counts as missing and gives the placeholder; the nickname is not used
        // in its place.
        QTest::newRow("blank uname") << R"({"uname":"  ","nickname":"x"})" << true << "201" << "---"
                                     << "市值管理助手";
        // Without agents the stored id is left empty as well, so signIn writes none and the chip
        // shows its fixed text.
        QTest::newRow("no agents") << R"({})" << false << "" << "---" << "暂无助手";
    }
    void userNameAndChip()
    {
        QFETCH(QString, profile);
        QFETCH(bool, withAgents);
        QFETCH(QString, storedAgent);
        QFETCH(QString, name);
        QFETCH(QString, chip);
        signIn(*parseJson(profile), withAgents ? kAgents : QList<CommonAgent>{}, storedAgent);
        DesktopUserDockState dock;
        dock.setSessionProfile(&m_profile);
        QCOMPARE(dock.userName(), name);
        QCOMPARE(dock.shownAgentName(), chip);
        QCOMPARE(dock.hasAgents(), withAgents);
    }

    // The lookup returns a pointer that is null only for an empty list; an id that matches nothing
    // yields the first agent, so "999" gives 201. Callers have to check for null before reading
    // the id.
    void unknownAgentIdShowsTheFirst()
    {
        QCOMPARE(DesktopUserDockState::selectedDesktopAgent(kAgents, QStringLiteral("999"))->id,
                 QStringLiteral("201"));
        QCOMPARE(DesktopUserDockState::selectedDesktopAgent(kAgents, QStringLiteral("203"))->id,
                 QStringLiteral("203"));
        QCOMPARE(DesktopUserDockState::selectedDesktopAgent({}, QStringLiteral("203")), nullptr);
    }

    void choosingAnAgentPersistsThenReports()
    {
        signIn(Json::object(), kAgents, QStringLiteral("201"));
        DesktopUserDockState dock;
        dock.setSessionProfile(&m_profile);
        QStringList written;
        // Stands in for the writer to record each id, but still stores it through AuthManager,
        // because the checks below read the agent back from the session.
        dock.setAgentWriter([&written](QString id) -> QCoro::Task<void> {
            written << id;
            co_await AuthManager::updateAgentId(id);
        });
        QSignalSpy changed(&dock, &DesktopUserDockState::assistantChanged);

        dock.selectAgent(QStringLiteral("201")); // already selected
        QVERIFY(written.isEmpty());
        QCOMPARE(changed.size(), 0);

        dock.selectAgent(QStringLiteral("203"));
        // The write is a coroutine and the signal follows it, so the count is polled. Once it is
        // 1, the stored id and the shown name must already be the new ones.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("203"));
        QCOMPARE(written, QStringList{QStringLiteral("203")});
        QCOMPARE(AuthManager::agentId(), QStringLiteral("203"));
        QCOMPARE(dock.shownAgentName(), QStringLiteral("投研助手"));
    }

    void userManual_data()
    {
        QTest::addColumn<int>("outcome"); // 0 opened, 1 refused, 2 threw
        QTest::addColumn<QStringList>("toasts");
        QTest::newRow("opened") << 0 << QStringList{};
        QTest::newRow("refused")
            << 1 << QStringList{test::toastText(ToastController::Kind::Error, QStringLiteral("无法打开用户手册"))};
        QTest::newRow("threw") << 2
                               << QStringList{test::toastText(ToastController::Kind::Error,
                                                              QStringLiteral("无法打开用户手册"))};
    }
    void userManual()
    {
        QFETCH(int, outcome);
        QFETCH(QStringList, toasts);
        signIn(Json::object(), kAgents, QString());
        DesktopUserDockState dock;
        dock.setSessionProfile(&m_profile);
        QList<QUrl> opened;
        dock.setUrlOpener([&](const QUrl &url) {
            // Recorded before the outcome is acted out, so the address can be checked even when
            // the opener throws.
            opened << url;
            if (outcome == 2)
                throw std::runtime_error("no browser");
            return outcome == 0;
        });
        // An exception from the opener must not leave this call: outcome 2 ends in the same error
        // toast as a plain refusal.
        dock.openUserManual();
        QCOMPARE(opened, QList<QUrl>{DesktopUserDockState::userManualUrl()});
        // Accepts http and https alike, and fails for a relative address or a local file.
        QVERIFY(opened.first().scheme().startsWith(QLatin1String("http")));
        QCOMPARE(test::shownToasts(), toasts);
    }
};

TVR_TEST_GUILESS_MAIN(TstDesktopSidebarState)
#include "tst_desktop_sidebar_state.moc"
