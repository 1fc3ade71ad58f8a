/*
 * Drives the comparable-company page with clicks and scroll positions, and checks both what it
 * draws and what it sends to the fake platform. open() builds the page with its stock already set.
 * The tests then look up items by key and the view model by type, and compare them with the
 * requests the platform has recorded. A reply or scenario must be in place before the action that
 * asks for it. init() puts the demo scenario back before each test, so the request counts in the
 * tests are absolute, the page's own first load included.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/loopback_api.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/market/comparable_company_view_model.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

namespace {

const QString kList = QStringLiteral("/comparable/list");

QString scenario(const char *name)
{
    // With the variable unset the path starts at "/", and the checked loadScenario() calls are
    // what stop the test.
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// `count` companies with ids "p<n>".
QByteArray pageOf(int count)
{
    // An explicit array, so that a count of 0 is dumped as [] and not as null.
    Json data = Json::array();
    for (int n = 1; n <= count; ++n)
        data.push_back(Json{{"id", "p" + std::to_string(n)},
                            {"stock_code", std::to_string(300000 + n)},
                            {"stock_name", "公司" + std::to_string(n)}});
    // The envelope repeats the count in exist_num. pageOf(3) gives p1 to p3 with codes 300001 to
    // 300003 and an exist_num of 3.
    return QByteArray::fromStdString(Json{{"state", 1}, {"data", data}, {"max_num", 0}, {"exist_num", count}}.dump());
}

} // namespace

// The page as the route builds it, against the fake platform on loopback.
class TstComparableCompanyPage : public QObject
{
    Q_OBJECT

private:
    test::LoopbackApi m_api;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key, QQuickItem *under = nullptr) const
    {
        // Without `under` the search covers the whole page. Passing a tile or a panel narrows it
        // to the part that belongs to that item.
        return test::findItem(under ? under : page(), key);
    }
    // Dialogs are looked up through the object tree, because a popup is not an item and so is not
    // found by walking the page's child items.
    QObject *dialog(const QString &key) const { return m_screen.root->findChild<QObject *>(key); }
    ComparableCompanyViewModel *vm() const { return m_screen.root->findChild<ComparableCompanyViewModel *>(); }

    void click(QQuickItem *item) { m_screen.click(item); }

    // The tiles are laid out: the last one sits below the first.
    void waitForLayout(const QString &lastId)
    {
        // Existence comes first: the lookup after it is dereferenced without a null check.
        QTRY_VERIFY(find("comparable-company-tile-" + lastId));
        QQuickItem *last = find("comparable-company-tile-" + lastId);
        // A tile that has not been positioned yet still has y at 0. Being further down than its
        // own height means it has been moved below the first row.
        QTRY_VERIFY(last->y() > last->height());
        auto *scroll = find("comparable-company-scroll");
        // The scroll range is updated apart from the tiles, so it is waited for as well. Clicks
        // and scroll offsets worked out before this point could miss their target.
        QTRY_VERIFY(scroll->property("contentHeight").toReal() > last->y() + last->height());
    }

    void open(int width)
    {
        // Picks the window height to go with the width: 390 opens at 390x844, 1440 at 1440x900.
        QQmlComponent component(m_screen.open({width, width > 900 ? 900 : 844}),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/market/ComparableCompanyPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        QVERIFY(m_screen.show(component.createWithInitialProperties(
                                  {{QStringLiteral("location"), QStringLiteral("/stocks/600519/comparables")},
                                   {QStringLiteral("stockCode"), QStringLiteral("600519")},
                                   {QStringLiteral("name"), QStringLiteral("云岭酿造")}}),
                              component, true));
        // The view model is created by the page itself, so finding it and reading the stock back
        // shows that the initial properties reached it.
        QVERIFY(vm());
        QCOMPARE(vm()->targetCode(), QStringLiteral("600519"));
        QCOMPARE(vm()->targetName(), QStringLiteral("云岭酿造"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_api.start());
        // The signed-in user has the same stock that open() passes to the page, 600519.
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        // Built once and registered before any page exists, since the QML is loaded later, in
        // open().
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    void init()
    {
        // Tests replace the list reply and compare request counts with fixed numbers such as 1 and
        // 2, so both must start over here.
        m_api.clear();
        QVERIFY(m_api.platform.loadScenario(scenario("demo.json")));
        ToastController::instance().reset();
    }

    void cleanup()
    {
        // Qt Test runs this after a failed test too, so a page left half way through a dialog does
        // not reach the next test.
        m_screen.close();
    }

    // A failed list envelope shows the load error with "重试" in both layouts,
    // never the empty pool, and no figures; "恢复默认" (app bar, and the web
    // header when wide) asks before replacing the unknown pool; "重试" loads again.
    void failedListShowsError_data()
    {
        // One width on each side of 900, where the expected layout changes from tiles to the web
        // table.
        QTest::addColumn<int>("width");
        QTest::newRow("390") << 390;
        QTest::newRow("1440") << 1440;
    }
    void failedListShowsError()
    {
        QFETCH(int, width);
        // Loaded over the demo scenario from init() and before open(), because the first list
        // request goes out as soon as the page is up.
        QVERIFY(m_api.platform.loadScenario(scenario("comparables_faults.json")));
        open(width);
        QTRY_VERIFY(find("comparable-company-error") && find("comparable-company-error")->isVisible());
        auto *error = find("comparable-company-error");
        QCOMPARE(find("comparable-company-error-message", error)->property("text").toString(),
                 QStringLiteral("可比公司加载失败，请稍后重试"));
        auto *retry = find("comparable-company-error-action", error);
        QCOMPARE(retry->property("text").toString(), QStringLiteral("重试"));
        // The empty pool and the table exist in both layouts and are merely hidden, so these
        // lookups can be dereferenced.
        QVERIFY(!find("comparable-company-empty-pool")->isVisible());
        QVERIFY(!find("comparable-company-table")->isVisible());
        QCOMPARE(find("comparable-company-web-content")->isVisible(), width >= 900);
        if (width >= 900) {
            // With the pool unknown, a 0 here would read as a real figure, so each of the three
            // shows a dash instead.
            for (const char *stat : {"selected", "limit", "charts"})
                QCOMPARE(find(QStringLiteral("comparable-company-stat-%1-value").arg(QLatin1String(stat)))
                             ->property("text").toString(),
                         QStringLiteral("--"));
        }

        QObject *ask = dialog("comparable-company-reset-dialog");
        QStringList resetButtons{QStringLiteral("comparable-company-reset")};
        if (width >= 900)
            resetButtons << QStringLiteral("comparable-company-web-reset");
        // Both buttons share one dialog. It is cancelled and waited for in each round, so that the
        // second button has to open it again itself.
        for (const QString &key : resetButtons) {
            click(find(key));
            // `opened` turns true once the enter transition has ended, so the cancel button is at
            // its final place when it is clicked. `visible` turns false once the exit transition
            // is over.
            QTRY_VERIFY2(ask->property("opened").toBool(), qPrintable(key));
            click(ask->findChild<QQuickItem *>(QStringLiteral("comparable-company-reset-dialog-cancel")));
            QTRY_VERIFY(!ask->property("visible").toBool());
        }
        QCOMPARE(m_api.platform.requestsTo(QStringLiteral("/comparable/reset")).size(), 0);

        // Has to replace the failing reply before the tap, or the retry would fail in the same
        // way.
        m_api.platform.setReply("POST", kList, fake::Reply::json(pageOf(3)));
        click(retry);
        QTRY_COMPARE(vm()->poolState(), ComparableCompanyViewModel::Listed);
        // The failed first load and the retry make 2. A third would mean that opening or
        // cancelling the dialog had also reloaded the list.
        QCOMPARE(m_api.platform.requestsTo(kList).size(), 2);
        QVERIFY(!error->isVisible());
        if (width >= 900)
            QTRY_VERIFY(find("comparable-company-row-p3") && find("comparable-company-row-p3")->isVisible());
        else
            QTRY_VERIFY(find("comparable-company-tile-p3") && find("comparable-company-tile-p3")->isVisible());
    }

    // Delete asks first; tapping outside the dialog does nothing, "删除" deletes.
    void deleteDialog()
    {
        open(390);
        QTRY_VERIFY(find("comparable-company-tile-cmp-1"));
        // The click lands where the tile is at that moment, so the tiles must have settled. The
        // demo pool ends at cmp-12.
        waitForLayout(QStringLiteral("cmp-12"));
        auto *tile = find("comparable-company-tile-cmp-1");
        QObject *confirm = dialog("comparable-company-delete-dialog");
        QVERIFY(confirm);

        click(find("comparable-company-delete-cmp-1", tile));
        QTRY_VERIFY(confirm->property("opened").toBool());
        QCOMPARE(confirm->property("title").toString(), QStringLiteral("删除可比公司"));
        QCOMPARE(confirm->property("message").toString(), QStringLiteral("确定删除 青川酒业（000858）吗？"));

        // The point (4, 4) is in the corner of the 390x844 window, well away from the dialog.
        QTest::mouseClick(m_screen.window.get(), Qt::LeftButton, {}, QPoint(4, 4));
        QTRY_VERIFY(!confirm->property("visible").toBool());
        // Waiting for the dialog to vanish first gives a wrongly sent delete the time to be
        // recorded.
        QCOMPARE(m_api.platform.requestsTo(QStringLiteral("/comparable/del")).size(), 0);
        QVERIFY(find("comparable-company-tile-cmp-1"));

        click(find("comparable-company-delete-cmp-1", tile));
        QTRY_VERIFY(confirm->property("opened").toBool());
        auto *yes = confirm->findChild<QQuickItem *>(QStringLiteral("comparable-company-delete-dialog-confirm"));
        QVERIFY(yes);
        QCOMPARE(yes->property("text").toString(), QStringLiteral("删除"));
        click(yes);
        QTRY_COMPARE(m_api.platform.requestsTo(QStringLiteral("/comparable/del")).size(), 1);
        const Json sent = test::bodyJson(m_api.platform.requestsTo(QStringLiteral("/comparable/del"))[0]);
        QCOMPARE(sent.value("ids", ""), "cmp-1");
        // The tile goes away after the reply, so `tile` and its children must not be used from
        // here on.
        QTRY_VERIFY(!find("comparable-company-tile-cmp-1"));
        // Twelve demo companies less the deleted one leave 11.
        QCOMPARE(vm()->existCount(), 11);
        QCOMPARE(test::shownToasts(), QStringList{test::toastText(ToastController::Success, "已删除可比公司")});
    }

    // "恢复默认" on a pool with entries asks first; on an empty pool one tap restores.
    void resetAsksOnlyForNonEmptyPool()
    {
        const QString reset = QStringLiteral("/comparable/reset");
        open(390);
        QTRY_COMPARE(vm()->poolState(), ComparableCompanyViewModel::Listed);
        QObject *ask = dialog("comparable-company-reset-dialog");
        click(find("comparable-company-reset"));
        QTRY_VERIFY(ask->property("opened").toBool());
        QCOMPARE(ask->property("title").toString(), QStringLiteral("恢复默认可比公司"));
        QCOMPARE(ask->property("message").toString(), QStringLiteral("当前自选公司将被替换为默认列表，确定继续吗？"));
        // The shown question fits inside the dialog, wrapped to its width.
        auto *question = test::findItem(qvariant_cast<QQuickItem *>(ask->property("contentItem")),
                                        QStringLiteral("comparable-company-reset-dialog-text"));
        QVERIFY(question);
        QCOMPARE(question->property("text").toString(), ask->property("message").toString());
        // Wrapping is settled during layout, so the height may still be 0 just after the dialog
        // opens, hence the retry.
        QTRY_VERIFY(question->height() > 0 && question->width() <= ask->property("availableWidth").toReal());
        QVERIFY(ask->property("height").toReal() > question->height());
        QCOMPARE(m_api.platform.requestsTo(reset).size(), 0);
        click(ask->findChild<QQuickItem *>(QStringLiteral("comparable-company-reset-dialog-cancel")));
        QTRY_VERIFY(!ask->property("visible").toBool());
        QCOMPARE(m_api.platform.requestsTo(reset).size(), 0);

        // The same page goes from listed to empty through a refresh, which shows that the choice
        // to ask follows the present pool and not the one it opened with.
        m_api.platform.setReply("POST", kList, fake::Reply::json(R"({"state":1,"data":[]})"));
        vm()->requestRefresh();
        QTRY_COMPARE(vm()->poolState(), ComparableCompanyViewModel::Empty);
        auto *empty = find("comparable-company-empty-pool");
        QVERIFY(empty->isVisible());
        auto *restore = find("comparable-company-empty-pool-action", empty);
        QCOMPARE(restore->property("text").toString(), QStringLiteral("恢复默认"));
        click(restore);
        QTRY_COMPARE(m_api.platform.requestsTo(reset).size(), 1);
        // Checked after the request has arrived: the restore went out without the question coming
        // up in between.
        QVERIFY(!ask->property("visible").toBool());
        QTRY_VERIFY(test::shownToasts().contains(test::toastText(ToastController::Success, "已恢复默认可比公司")));
    }

    // Scrolling to within 160 of the end asks for the next page once.
    void scrollingNearTheEndLoadsMore()
    {
        // The reply stays in force for later requests, so page 2 will bring the same fifty ids
        // again.
        m_api.platform.setReply("POST", kList, fake::Reply::json(pageOf(50)));
        open(390);
        QTRY_COMPARE(vm()->companies()->count(), 50);
        auto *scroll = find("comparable-company-scroll");
        QVERIFY(scroll);
        waitForLayout(QStringLiteral("p50"));
        // The largest contentY, with the last tile at the bottom edge. It is right only after
        // waitForLayout() has seen the full content height.
        const qreal end = scroll->property("contentHeight").toReal() - scroll->height();
        // 200 before the end is outside the 160 limit, so the count must stay at the 1 request of
        // the first load.
        scroll->setProperty("contentY", end - 200);
        QCoreApplication::processEvents();
        QCOMPARE(m_api.platform.requestsTo(kList).size(), 1);
        // 150 and 100 are both inside the limit. No events run between the two moves, so the
        // second comes while the first request is still pending and must not add another.
        scroll->setProperty("contentY", end - 150);
        scroll->setProperty("contentY", end - 100);
        QTRY_COMPARE(m_api.platform.requestsTo(kList).size(), 2);
        // 50 + 50 = 100: the second page is appended, and ids that are already listed are not
        // merged.
        QTRY_COMPARE(vm()->companies()->count(), 100);
        const Json sent = test::bodyJson(m_api.platform.requestsTo(kList)[1]);
        QCOMPARE(sent.value("page", 0), 2);
    }
};

// The application object is created first and destroyed last, so it outlives the window and the
// network objects held by the test.
TVR_TEST_MAIN_FUNCTION(TstComparableCompanyPage, argc, argv)
{
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstComparableCompanyPage test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_comparable_company_page.moc"
