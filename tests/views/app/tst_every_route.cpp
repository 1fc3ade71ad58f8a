#include "app/my_app.h"
#include "common/auth_manager.h"
#include "common/preferences.h"
#include "navigation/app_route_locations.h"
#include "navigation/app_route_table.h"
#include "navigation/native_app_navigation.h"
#include "navigation/routes/app_routes.h"
#include "screenshot_settle.h"
#include "support/demo_sign_in.h"
#include "support/loopback_api.h"
#include "support/web_view_test_main.h"
#include "views/app/client_bootstrap.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

using namespace tvr;

namespace {

// A value for each variable segment of the route table's patterns. A new
// variable name fails the test until it is given one here.
const QMap<QString, QString> kVariableValues{
    {QStringLiteral("code"), QStringLiteral("600519")},      {QStringLiteral("stockCode"), QStringLiteral("600519")},
    {QStringLiteral("id"), QStringLiteral("9001")},          {QStringLiteral("reportId"), QStringLiteral("r-9001")},
    {QStringLiteral("agentId"), QStringLiteral("12")},       {QStringLiteral("presetId"), QStringLiteral("12")},
};

// One location per row of the table; "/app/:section" once per home section.
QStringList routeLocations(QString *missing)
{
    QStringList locations;
    const AppRouteTable table(appRouteRegistrations());
    for (const AppRouteTable::Row &row : table.rows()) {
        if (row.pattern == u"/app/:section") {
            for (AppSection section : {AppSection::feed, AppSection::ai, AppSection::database, AppSection::workbench,
                                       AppSection::strategy, AppSection::factorDashboard})
                locations << appSectionLocation(section);
            continue;
        }
        QStringList parts = row.pattern.split(QLatin1Char('/'));
        for (QString &part : parts) {
            if (!part.startsWith(QLatin1Char(':')))
                continue;
            const QString name = part.mid(1);
            if (!kVariableValues.contains(name))
                *missing = row.pattern;
            part = kVariableValues.value(name);
        }
        locations << parts.join(QLatin1Char('/'));
    }
    return locations;
}

} // namespace

// Every route of the client's route table, opened in the whole client as the
// demo runs it (the demo user signed in, the fake platform's demo data) at a
// phone and a desktop size, light and dark, then taken across the desktop
// width both ways. Any warning fails the row.
class TstEveryRoute : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;

    // Nothing outstanding: no reply, no loading page, no navigator transition.
    bool settled(const ClientBootstrap &bootstrap) const
    {
        return screenshot::pendingWork(bootstrap.window(), m_api.platform, HttpUtils::sharedClient(), true)
            .isEmpty();
    }

    // Scrolls the home feed, when the page shows one, to its end and back, so
    // that its cards are made, and its first ones are on screen for the crossing.
    void scrollTheFeedThrough(const ClientBootstrap &bootstrap, const QString &location) const
    {
        QQuickItem *feed =
            screenshot::findVisibleItem(bootstrap.window()->contentItem(), QStringLiteral("functional-home-feed"));
        for (int step = 0; feed && step < 40 && !feed->property("atYEnd").toBool(); ++step) {
            feed->setProperty("contentY", feed->property("contentY").toReal() + feed->height());
            QTRY_VERIFY2_WITH_TIMEOUT(settled(bootstrap), qPrintable(location), 20000);
        }
        if (feed) {
            feed->setProperty("contentY", feed->property("originY"));
            QTRY_VERIFY2_WITH_TIMEOUT(settled(bootstrap), qPrintable(location), 20000);
        }
    }

    // The demo's replies, then those of `extra` scenario files over them.
    bool loadScenarios(const QStringList &extra)
    {
        m_api.platform.clearReplies();
        const QString folder = qEnvironmentVariable("TVR_SCENARIOS_DIR");
        for (const QString &file : QStringList{QStringLiteral("demo.json")} + extra) {
            if (!m_api.platform.loadScenario(folder + QLatin1Char('/') + file))
                return false;
        }
        // The demo's generating report stays generating: its completion would reload the feed.
        m_api.platform.setReply("POST", QStringLiteral("/agent_output/get_report_html"),
                                {{QStringLiteral("id"), QStringLiteral("r-9001")}},
                                fake::Reply::json(R"({"state":2,"msg":"报告生成中"})"));
        return true;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_api.start());
        QVERIFY(loadScenarios({}));
        QCOMPARE(test::signInAsDemoUser().nextStep, LoginNextStep::NavigateHome);
    }

    // Any warning fails, not only QML's, but the web engine's own messages:
    // its registration of three value types, its want of GL offscreen, and
    // the script of its own error page (a legal text the fake platform lacks);
    // and Qt 6.4's list view's, when the feed's rows are reset to fewer (another
    // tab, another column count) while the list makes a row ahead of its view:
    // the reset stops that row's making, then the list asks to stop it again by
    // its old index, and only warns (tst_home_feed_list shows the list draws
    // the new rows).
    void init()
    {
        QTest::failOnWarning(QRegularExpression(
            QStringLiteral("^(?!.*(?:is neither a QObject, nor default- and copy-constructible"
                           "|^No suitable graphics backend found$|crbug/1173575, non-JS module files deprecated"
                           "|^DelegateModel::cancel: index out range \\d+ \\d+$))"),
            QRegularExpression::DotMatchesEverythingOption));
    }

    void everyRouteAcrossTheDesktopWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QStringList>("scenarios");
        for (const QSize size : {QSize(390, 844), QSize(1440, 900)}) {
            for (const char *theme : {"light", "dark"}) {
                QTest::addRow("%dx%d %s", size.width(), size.height(), theme)
                    << size << QString::fromLatin1(theme) << QStringList();
            }
        }
        // The feed's special cards, each first on the feed in a scenario of its own.
        for (const char *special : {"feed_special_brief.json", "feed_special_value.json",
                                    "feed_special_workbench_a.json"}) {
            QTest::addRow("%s", special) << QSize(1440, 900) << QStringLiteral("light")
                                          << QStringList{QString::fromLatin1(special)};
        }
    }
    void everyRouteAcrossTheDesktopWidth()
    {
        QFETCH(QSize, size);
        QFETCH(QString, theme);
        QFETCH(QStringList, scenarios);
        QVERIFY(loadScenarios(scenarios));
        QString missing;
        const QStringList locations = routeLocations(&missing);
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no value for a variable of %1").arg(missing)));

        Preferences::instance().setString(QStringLiteral("app_theme_mode"), theme);
        ClientBootstrap bootstrap({QStringLiteral("/"), size});
        QSignalSpy entered(&bootstrap, &ClientBootstrap::applicationEntered);
        bootstrap.start();
        QTRY_COMPARE_WITH_TIMEOUT(entered.size(), 1, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(settled(bootstrap), 20000);

        for (const QString &location : locations) {
            // Names the route a warning below comes from.
            qInfo().noquote() << "route" << location;
            bootstrap.app()->navigation()->go(location);
            QTRY_VERIFY2_WITH_TIMEOUT(settled(bootstrap), qPrintable(location), 20000);
            bootstrap.window()->resize(800, size.height());
            QTRY_VERIFY2_WITH_TIMEOUT(settled(bootstrap), qPrintable(location), 20000);
            scrollTheFeedThrough(bootstrap, location);
            // From below the desktop width across it and back, then the row's own size.
            // As a window edge dragged: a frame at each width on the way.
            for (const QList<int> &drag : {QList<int>{900, 1000, 1023, 1024, 1100, 1440},
                                           QList<int>{1100, 1024, 1023, 1000, 900, 800},
                                           QList<int>{size.width()}}) {
                for (const int width : drag) {
                    bootstrap.window()->resize(width, size.height());
                    // A drag's pace; what is checked waits on the settled page below.
                    QTest::qWait(20);
                }
                QTRY_VERIFY2_WITH_TIMEOUT(settled(bootstrap), qPrintable(location), 20000);
            }
        }
    }
};

TVR_WEB_VIEW_TEST_MAIN(TstEveryRoute)
#include "tst_every_route.moc"
