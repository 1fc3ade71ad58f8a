/*
 * Opens the report, sentiment and interaction landing pages in a test window and checks what they
 * show, request and open. A location goes through the harness's page factory, which gives a
 * component URL and initial properties; open() creates the page from them, and the cases then read
 * its view model, its items by key and the pushRequested signals its taps raise. The harness and
 * the sign-in are made once for the whole run, while init() reloads the demo scenario before each
 * row and cleanup() closes the page. Cases that need other answers load another scenario or set
 * replies of their own over the demo ones.
 */
#include "common/auth_manager.h"
#include "support/loopback_api.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/test_main.h"
#include "views_models/push/push_target_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// Joins with a slash, so "demo.json" becomes "<TVR_SCENARIOS_DIR>/demo.json". With the variable
// unset the path would be "/demo.json".
QString landingScenario(const char *name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// The expected texts are UTF-8 Chinese, which a Latin-1 string would garble, so they are converted
// explicitly.
QString u(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

// The landing pages as their routes build them, against the fake platform's
// demo data for 云岭酿造 on loopback.
class TstPushLandingPages : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    // Built in initTestCase() once the platform runs, and kept for all cases. m_screen is declared
    // after it and so is destroyed before it.
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;
    // A bare object in the place of a real page stack: it builds no page, so a push is seen only
    // as the pushRequested signal.
    QObject m_navigator;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key) const { return m_screen.find(key); }
    // Dereferences the root, so it may be called only while a page is open. The search covers all
    // descendants and gives null when there is no such view model, which open() checks.
    PushTargetViewModel *vm() const { return m_screen.root->findChild<PushTargetViewModel *>(); }
    // False both for a hidden item and for one that was never created. A case that needs the item
    // not to exist at all uses !find() instead.
    bool shown(const QString &key) const
    {
        QQuickItem *item = find(key);
        return item && item->isVisible();
    }

    // Opens the page the route table builds for `location`.
    void open(const QString &location, int width = 390)
    {
        const AppPage built = m_navigation->factory.build(location);
        // A location that the route table sends to some other kind of page fails here, with the
        // component's URL in the message.
        QVERIFY2(built.component.toString().contains(QLatin1String("/push/")), qPrintable(built.component.toString()));
        // The height follows the width: 390 gives a 390x844 window, 1440 gives 1440x900. The
        // screen is opened first because the component needs the engine it returns.
        QQmlComponent component(m_screen.open({width, width > 900 ? 900 : 844}), built.component);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        // The route's properties go in as initial properties, so they are set before the page
        // completes and its own start-up code already sees them.
        QVERIFY(m_screen.show(component.createWithInitialProperties(built.properties), component, true));
        QVERIFY(vm());
    }

    // Clicks halfway across the item, y pixels below its top edge. A real mouse event goes to the
    // window, so whatever item lies on top at that point gets it.
    void clickAt(QQuickItem *item, qreal y)
    {
        QVERIFY(item);
        // The window expects scene coordinates; without the mapping, a tap on a lower row would
        // land near the top of the page.
        const QPointF point = item->mapToScene(QPointF(item->width() / 2, y));
        QTest::mouseClick(m_screen.window.get(), Qt::LeftButton, {}, point.toPoint());
    }

    QString pageTitle() const { return page()->property("title").toString(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        // The account carries the same stock code and name as the demo data, and stays signed in
        // for all cases.
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        // Registered before any page is created, since QML resolves its types when a component
        // loads.
        m_navigation->registerForQml();
        m_navigation->navigation.setNavigator(&m_navigator);
    }

    void init()
    {
        // Runs before each data row as well as each plain case, so replies set by one do not reach
        // the next and the request counts start from zero.
        m_api.clear();
        QVERIFY(m_api.platform.loadScenario(landingScenario("demo.json")));
    }

    void cleanup()
    {
        // The page goes before the next init() changes the answers underneath it.
        m_screen.close();
    }

    // Each list page: its title, its rows, and which rows a tap opens (the
    // interaction rows are tapped on their header, away from the selectable text).
    void listsAndTaps_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("firstTitle");
        // The length of this list is also the expected row count: four entries, the last one
        // empty, mean four rows of which three open.
        QTest::addColumn<QStringList>("opened"); // per row: the pushed location or ""

        QTest::newRow("reports") << "/stocks/600519/reports" << u("AI 可视化报告")
                                 << u("云岭酿造 2026 年三季报 AI 可视化解读")
                                 << QStringList{"/reports/42", "/reports/43", "/documents/vr-a7c3", ""};
        // No tab is given, so the page falls back to its own title, and the detail locations still
        // carry a tab.
        QTest::newRow("sentiment without tab")
            << "/stocks/600519/sentiment" << u("舆情监控") << u("云岭酿造三季度业绩超预期，机构密集调研")
            << QStringList{"/sentiment/70001?tab=%E8%88%86%E6%83%85%E7%9B%91%E6%8E%A7",
                           "/sentiment/70002?tab=%E8%88%86%E6%83%85%E7%9B%91%E6%8E%A7",
                           "/sentiment/70003?tab=%E8%88%86%E6%83%85%E7%9B%91%E6%8E%A7", ""};
        // The name in the query becomes the front of the title. The empty firstTitle skips the
        // title check, as these rows show question cards.
        QTest::newRow("interactions") << u("/stocks/600519/interactions?name=云岭酿造") << u("云岭酿造 · 互动易") << ""
                                      << QStringList{"/interactions/hdy_1001", "/interactions/hdy_1002",
                                                     "/interactions/hdy_1003", ""};
    }
    void listsAndTaps()
    {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QFETCH(QString, firstTitle);
        QFETCH(QStringList, opened);
        open(location);
        // Read without waiting: the title is there as soon as the page is created, before the list
        // has answered.
        QCOMPARE(pageTitle(), title);
        // The answer arrives through the event loop, so this polls until the state is reached or
        // the timeout runs out.
        QTRY_COMPARE(vm()->bodyState(), PushTargetViewModel::Content);
        QVERIFY(shown("push-list"));
        QVERIFY(!shown("push-empty") && !shown("push-error") && !shown("push-loading"));
        QCOMPARE(vm()->itemModel()->count(), opened.size());
        if (!firstTitle.isEmpty()) {
            QTRY_VERIFY(find("push-row-0"));
            // Looked up inside the row, because each row has an item with this same key.
            QCOMPARE(test::findItem(find("push-row-0"), "push-row-title")->property("text").toString(), firstTitle);
        }

        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        for (int i = 0; i < opened.size(); ++i) {
            // The delegate of a row can be created later than its entry in the model, so each row
            // is waited for.
            QTRY_VERIFY(find(QStringLiteral("push-row-%1").arg(i)));
            // The chevron promises a page: only rows that open show it.
            QQuickItem *chevron = test::findItem(find(QStringLiteral("push-row-%1").arg(i)), "push-row-chevron");
            QVERIFY(chevron);
            QCOMPARE(chevron->isVisible(), !opened.at(i).isEmpty());
            // Drops the push of the row before, so that first() below belongs to this row.
            pushed.clear();
            clickAt(find(QStringLiteral("push-row-%1").arg(i)), 24);
            // Argument 3 of the signal is the location. A row that opens nothing leaves the spy
            // empty, and the null string then compares equal to the "" in the table.
            QCOMPARE(pushed.isEmpty() ? QString() : pushed.first().at(3).toString(), opened.at(i));
        }
    }

    // The sentiment list asks for the page title's rows; a tab given by the push is the title.
    void sentimentTabIsSent()
    {
        open(u("/stocks/600519/sentiment?tab=负面舆情"));
        QCOMPARE(pageTitle(), u("负面舆情"));
        // Waits for the end of loading and not for Content, since only the request matters here
        // and not which rows come back.
        QTRY_VERIFY(!vm()->isLoading());
        const auto sent = m_api.platform.requestsTo("/index_new/chat_list");
        // One opening sends one request; a second one, say for a default tab first, would fail
        // here.
        QCOMPARE(sent.size(), 1);
        // The tab from the location has to arrive in zf_type unchanged. A body without the field
        // gives "" and fails.
        QCOMPARE(toQString(test::bodyJson(sent.first()).value("zf_type", "")), u("负面舆情"));
    }

    // The interaction list without a stock name, and a question card's texts.
    void interactionCards()
    {
        open("/stocks/600519/interactions");
        QCOMPARE(pageTitle(), u("互动易列表"));
        // Rows count from 0, so this is the second question, the one with id hdy_1002.
        QTRY_VERIFY(find("push-row-1"));
        QQuickItem *second = find("push-row-1");
        QCOMPARE(test::findItem(second, "push-hdy-questioner")->property("text").toString(), u("价值投资者 问:"));
        QCOMPARE(test::findItem(second, "push-hdy-answer-text")->property("text").toString(),
                 u("您好，本次回购股份将全部用于注销并减少注册资本。"));
        // A tap on the selectable question opens the question too.
        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        QQuickItem *question = test::findItem(second, "push-hdy-question");
        clickAt(question, question->height() / 2);
        // Exactly one push: if both the text and the row behind it answered the same tap, the page
        // would open twice.
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(3).toString(), QStringLiteral("/interactions/hdy_1002"));
        // Unanswered: no answer panel.
        QTRY_VERIFY(find("push-row-2"));
        // The panel item exists in this row too and is only hidden, so the check is on its
        // visibility.
        QVERIFY(!test::findItem(find("push-row-2"), "push-hdy-answer")->isVisible());
    }

    // Detail pages: the text card, a data "state" of the article's own, the question card.
    void details_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("title");
        // Names the item whose text is compared, so one test body serves both the text card and
        // the question card.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("report as text") << "/reports/43" << u("报告详情") << "push-text-card-title"
                                        << u("云岭酿造分红政策与同业对比");
        // Here tab=x leaves the title at 舆情详情, unlike on the list page, where the tab is the
        // title.
        QTest::newRow("article with its own state") << "/sentiment/70002?tab=x" << u("舆情详情")
                                                    << "push-text-card-title"
                                                    << u("网传云岭酿造将全线提价，公司回应暂无计划");
        QTest::newRow("question") << "/interactions/hdy_1001" << u("互动易详情") << "push-hdy-answer-text"
                                  << u("您好，公司将持续优化渠道结构，直营渠道占比稳步提升，具体目标请以公司定期报告和公告为准。感谢您的关注！");
    }
    void details()
    {
        QFETCH(QString, location);
        QFETCH(QString, title);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // The details run in the wide layout, 1440x900, while the list cases above use the 390
        // default.
        open(location, 1440);
        QCOMPARE(pageTitle(), title);
        QTRY_COMPARE(vm()->bodyState(), PushTargetViewModel::Content);
        QTRY_VERIFY(find(key));
        QCOMPARE(find(key)->property("text").toString(), text);
    }

    // A report row at an address the document view refuses opens its page,
    // which says so at once instead of loading.
    void refusedAddressShowsUnsupported_data()
    {
        // Index of the row to tap in the fixture's list, in step with the location expected for
        // it.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("location");
        QTest::newRow("ftp") << 0 << "/documents/vr-ftp";
        QTest::newRow("local file") << 1 << "/documents/vr-file";
    }
    void refusedAddressShowsUnsupported()
    {
        QFETCH(int, row);
        QFETCH(QString, location);
        // Replaces the demo scenario that init() loaded; this has to happen before the page is
        // opened and sends its request.
        QVERIFY(m_api.platform.loadScenario(qEnvironmentVariable("TVR_FIXTURES_DIR")
                                            + QStringLiteral("/push/report_list_addresses.json")));
        open("/stocks/600519/reports");
        QTRY_COMPARE(vm()->bodyState(), PushTargetViewModel::Content);
        QSignalSpy pushed(&m_navigation->navigation, &NativeAppNavigation::pushRequested);
        QTRY_VERIFY(find(QStringLiteral("push-row-%1").arg(row)));
        clickAt(find(QStringLiteral("push-row-%1").arg(row)), 24);
        // The row does open, with one push: the address is refused by the page that follows, not
        // by the list.
        QCOMPARE(pushed.size(), 1);
        QCOMPARE(pushed.first().at(3).toString(), location);
        // The page as the navigation builds it.
        const QUrl pageComponent = pushed.first().at(1).toUrl();
        // Component and properties are copied out of the signal before the list page is closed.
        const QVariantMap properties = pushed.first().at(2).toMap();
        m_screen.close();
        QQmlComponent component(m_screen.open({390, 844}), pageComponent);
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QVERIFY(m_screen.show(component.createWithInitialProperties(properties), component, true));
        QTRY_VERIFY(shown("url-document-unsupported"));
        QVERIFY(!shown("native-web-document-progress"));
        // Stricter than the line above: the web document must never have been created, not merely
        // be hidden.
        QVERIFY(!find("native-web-document"));
    }

    // Failures and empty answers: the error with "重试" or "暂无数据", never the list.
    void faults_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<PushTargetViewModel::BodyState>("state");
        // Left empty where the wording is not fixed; the test then only asks for some text.
        QTest::addColumn<QString>("message");
        QTest::newRow("refused list") << "/stocks/600519/reports" << PushTargetViewModel::Failed
                                      << u("报告服务维护中，请稍后再试");
        QTest::newRow("malformed list") << "/stocks/600519/interactions" << PushTargetViewModel::Failed << "";
        QTest::newRow("refused detail") << "/reports/42" << PushTargetViewModel::Failed << u("报告不存在或已删除");
        // A detail answer without data is a failure with a message, whereas a list without rows
        // below is Empty.
        QTest::newRow("detail without data") << "/interactions/hdy_1001" << PushTargetViewModel::Failed
                                             << u("未查询到详情数据");
        // The scenario refuses the report list for 600519 and answers 000001 with no rows, so the
        // stock code picks the case.
        QTest::newRow("empty list") << "/stocks/000001/reports" << PushTargetViewModel::Empty << "";
        QTest::newRow("empty items after a null list") << "/stocks/000001/interactions" << PushTargetViewModel::Empty
                                                       << "";
    }
    void faults()
    {
        QFETCH(QString, location);
        QFETCH(PushTargetViewModel::BodyState, state);
        QFETCH(QString, message);
        QVERIFY(m_api.platform.loadScenario(landingScenario("push_faults.json")));
        open(location);
        QTRY_VERIFY(!vm()->isLoading());
        // Compared once, after loading has ended, so a wrong final state fails right away and
        // prints its value.
        QCOMPARE(vm()->bodyState(), state);
        // Comparing with the expected state checks both ways: the matching panel is shown and the
        // other one is not.
        QCOMPARE(shown("push-error"), state == PushTargetViewModel::Failed);
        QCOMPARE(shown("push-empty"), state == PushTargetViewModel::Empty);
        QVERIFY(!shown("push-list"));
        if (state == PushTargetViewModel::Failed) {
            const QString shownText = find("push-error-message")->property("text").toString();
            QVERIFY(!shownText.isEmpty());
            if (!message.isEmpty())
                QCOMPARE(shownText, message);
            QCOMPARE(find("push-error-retry")->property("text").toString(), u("重试"));
        } else {
            QCOMPARE(find("push-empty")->property("text").toString(), u("暂无数据"));
        }
    }

    // A pull-to-refresh that fails replaces the rows with the error; "重试"
    // that succeeds brings the list back.
    void failedRefreshShowsError()
    {
        open("/stocks/600519/reports", 1440);
        QTRY_COMPARE(vm()->bodyState(), PushTargetViewModel::Content);
        // Both replies below are set for the same path and stock code, so the second takes the
        // place of the first.
        const QMap<QString, QString> company{{QStringLiteral("stock_code"), QStringLiteral("600519")}};
        m_api.platform.setReply("POST", "/index_new/ai_visual_list", company,
                                fake::Reply::envelope(0, u("报告服务维护中")));
        QQuickItem *pull = find("pull-to-refresh");
        QVERIFY(pull);
        // Emits the control's signal directly, with no drag gesture, and checks only what the page
        // does on a refresh.
        QVERIFY(QMetaObject::invokeMethod(pull, "refreshRequested"));
        QTRY_VERIFY(shown("push-error"));
        QVERIFY(!shown("push-list"));
        QCOMPARE(find("push-error-message")->property("text").toString(), u("报告服务维护中"));
        // The four rows stay in the model while the error is up: a failed refresh hides the list
        // and does not empty it.
        QCOMPARE(vm()->itemModel()->count(), 4);

        // A single row, so that a count of 1 can come only from this answer and not from the four
        // old rows.
        m_api.platform.setReply("POST", "/index_new/ai_visual_list", company,
                                fake::Reply::envelope(1, "ok", "[{\"id\":9,\"title\":\"x\",\"url\":\"https:\\/\\/x\\/9\"}]"));
        clickAt(find("push-error-retry"), find("push-error-retry")->height() / 2);
        QTRY_COMPARE(vm()->itemModel()->count(), 1);
        QTRY_VERIFY(!vm()->isLoading());
        QVERIFY(shown("push-list"));
        QVERIFY(!shown("push-error"));
        // The first load, the failed refresh and the retry make three; an automatic retry would
        // raise the count.
        QCOMPARE(m_api.platform.requestsTo("/index_new/ai_visual_list").size(), 3);
    }
};

// The class with Q_OBJECT lives in this .cpp, so its moc code has to be included after it.
TVR_TEST_MAIN(TstPushLandingPages)
#include "tst_push_landing_pages.moc"
