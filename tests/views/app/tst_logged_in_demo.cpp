#include "common/auth_manager.h"
#include "common/preferences.h"
#include "common/user_agreement_store.h"
#include "data/repositories/auth_repository.h"
#include "data/services/feed_service.h"
#include "support/demo_sign_in.h"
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

const QString kCardsPath = QStringLiteral("/api/v2/feed/cards");

// The "tab" of each feed cards request.
QStringList cardTabsSent(const fake::FakePlatform &platform)
{
    QStringList tabs;
    for (const fake::RecordedRequest &request : platform.requestsTo(kCardsPath)) {
        const Json body = test::bodyJson(request);
        tabs << (body.contains("tab") ? toQString(body.at("tab").get<std::string>()) : QString());
    }
    return tabs;
}

} // namespace

// The whole client as the demo runs it: the demo user logged in with the SMS
// code against the fake platform, then the home screen at desktop size. What
// it sends is read from the platform's request log.
class TstLoggedInDemo : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;

    QQuickItem *find(ClientBootstrap &bootstrap, const QString &name) const
    {
        return bootstrap.window() ? test::findItem(bootstrap.window()->contentItem(), name) : nullptr;
    }
    qsizetype sent(const QString &path) const { return m_api.platform.requestsTo(path).size(); }
    static bool selected(QQuickItem *option) { return option && option->property("selected").toBool(); }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_api.start());
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_SCENARIOS_DIR") + QStringLiteral("/demo.json")));
        // The demo's generating report stays generating: its completion would reload the feed.
        m_api.platform.setReply("POST", QStringLiteral("/agent_output/get_report_html"),
                                {{QStringLiteral("id"), QStringLiteral("r-9001")}},
                                fake::Reply::json(R"({"state":2,"msg":"报告生成中"})"));
        QCOMPARE(test::signInAsDemoUser().nextStep, LoginNextStep::NavigateHome);
        QCOMPARE(AuthManager::commonAgents().size(), 3);
    }

    // The first desktop load asks for each thing once and shows the agent
    // chip; the category chosen on the desktop survives the way into the
    // phone layout and back, and the crossings ask for no cards.
    void desktopLoadAndBreakpointCrossings()
    {
        m_api.platform.clearRequests();
        ClientBootstrap bootstrap({QStringLiteral("/"), QSize(1440, 900)});
        QSignalSpy entered(&bootstrap, &ClientBootstrap::applicationEntered);
        bootstrap.start();
        QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, 20000);

        QTRY_VERIFY_WITH_TIMEOUT(find(bootstrap, QStringLiteral("desktop-home-market_value-option")), 20000);
        QTRY_VERIFY(find(bootstrap, QStringLiteral("desktop-market-board"))
                    && find(bootstrap, QStringLiteral("desktop-market-board"))->property("viewModel")
                           .value<QObject *>()->property("hasQuotes").toBool());
        QTRY_COMPARE(cardTabsSent(m_api.platform), QStringList{"all"});
        QCOMPARE(sent(FeedService::kMarketQuotesPath), 1);
        QCOMPARE(find(bootstrap, QStringLiteral("desktop-current-agent-name"))->property("text").toString(),
                 QStringLiteral("市值管理助手"));

        // A category chosen in the desktop header.
        // (Tapped: the offscreen window lays the header out late.)
        QVERIFY(QMetaObject::invokeMethod(find(bootstrap, QStringLiteral("desktop-home-market_value-option")), "tapped"));
        QTRY_COMPARE(cardTabsSent(m_api.platform), (QStringList{"all", "market_value"}));
        QVERIFY(selected(find(bootstrap, QStringLiteral("desktop-home-market_value-option"))));

        // Into the phone layout: the chips show the same category, no cards are asked for.
        QTRY_VERIFY(find(bootstrap, QStringLiteral("functional-home-feed"))->property("count").toInt() > 0);
        const qsizetype cardsBefore = cardTabsSent(m_api.platform).size();
        bootstrap.window()->resize(390, 844);
        QTRY_VERIFY(find(bootstrap, QStringLiteral("mobile-home-market_value-option")));
        QTRY_VERIFY(selected(find(bootstrap, QStringLiteral("mobile-home-market_value-option"))));
        const qsizetype quotes = sent(FeedService::kMarketQuotesPath);

        // And back: the header is built anew with the same choice.
        bootstrap.window()->resize(1440, 900);
        QTRY_VERIFY(find(bootstrap, QStringLiteral("desktop-home-market_value-option")));
        QTRY_VERIFY(selected(find(bootstrap, QStringLiteral("desktop-home-market_value-option"))));
        // The sidebar's board shows its quotes again, asking at most once.
        QTRY_VERIFY(find(bootstrap, QStringLiteral("desktop-market-board"))
                    && find(bootstrap, QStringLiteral("desktop-market-board"))->property("viewModel")
                           .value<QObject *>()->property("hasQuotes").toBool());
        QVERIFY(sent(FeedService::kMarketQuotesPath) <= quotes + 1);
        QCOMPARE(cardTabsSent(m_api.platform).mid(cardsBefore), QStringList{});
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstLoggedInDemo)
#include "tst_logged_in_demo.moc"
