/*
 * Runs the subscription settings page against the fake platform: taps go through the window, the
 * view model posts its saves, and the tests compare the recorded requests with the switches,
 * spinners and toasts that follow. init() loads demo.json for each case; a case that needs a
 * failing, hanging or different answer sets it before opening the page. openLoaded() waits until
 * the catalogue is drawn, while open() serves cases with another catalogue or a load error. Saves
 * are asynchronous, so their effects are waited for and not read straight after a tap.
 */
#include "common/auth_manager.h"
#include "common/http_utils.h"
#include "common/toast_controller.h"
#include "fake_platform/fake_platform.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/shown_toasts.h"
#include "support/test_main.h"
#include "views_models/profile/notification_subscription_settings_view_model.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

namespace {

// Single saves and section batches both go to this path. The body tells them apart: item_id and
// is_enabled for one item, an items array for a batch.
const QString kSave = QStringLiteral("/api/v2/subscription-settings/save");

QString subscriptionScenario(const char *name)
{
    return qEnvironmentVariable("TVR_SCENARIOS_DIR") + QLatin1Char('/') + QLatin1String(name);
}

// Parsed, so that tests compare values and do not depend on the spacing or key order of the text.
Json body(const fake::RecordedRequest &request)
{
    return Json::parse(request.body.toStdString());
}

} // namespace

// The page as the route builds it, against the fake platform's subscription handler.
class TstSubscriptionSettingsPage : public QObject
{
    Q_OBJECT

    test::SessionSandbox m_sandbox;
    fake::FakePlatform m_platform;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    QQuickItem *page() const { return m_screen.item(); }
    // With under set, only that subtree is searched, which picks out one tab's page when a section
    // key occurs on several.
    QQuickItem *find(const QString &key, QQuickItem *under = nullptr) const
    {
        return test::findItem(under ? under : page(), key);
    }
    NotificationSubscriptionSettingsViewModel *controller() const
    {
        return m_screen.root->property("controller").value<NotificationSubscriptionSettingsViewModel *>();
    }
    bool shown(const QString &key) const
    {
        QQuickItem *item = find(key);
        return item && item->isVisible();
    }

    // The item must have been found already; it is passed on without a check.
    void click(QQuickItem *item) { m_screen.click(item); }

    void open(QSize size = QSize(390, 844))
    {
        QVERIFY(m_screen.showPage(
            size, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/profile/NotificationSubscriptionSettingsPage.qml")),
            {{QStringLiteral("location"), "/profile/subscriptions"}}));
        QVERIFY(controller());
    }

    // Loaded describes the view model, and the items may follow later, hence the second wait. That
    // wait names a section of demo.json, so a catalogue without an announcement section needs
    // open().
    void openLoaded(QSize size = QSize(390, 844))
    {
        open(size);
        QTRY_COMPARE(controller()->state(), NotificationSubscriptionSettingsViewModel::Loaded);
        QTRY_VERIFY(shown("subscription-section-announcement"));
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}, {"stock_code", "600519"}, {"stock_name", "云岭酿造"}});
        QVERIFY(m_platform.start());
        QVERIFY(HttpUtils::setApiHost(m_platform.baseUrl().toString()));
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        m_navigation->registerForQml();
    }

    void init()
    {
        // Also drops answers set with setReply(), so a hanging save in one case does not carry
        // over into the next.
        m_platform.clearReplies();
        m_platform.clearRequests();
        QVERIFY(m_platform.loadScenario(subscriptionScenario("demo.json")));
        ToastController::instance().reset();
    }

    void cleanup()
    {
        m_screen.close();
    }

    // On a wide window the tabs and cards lie in the column the title stands
    // over (on a phone both span the window, the bar with its own padding).
    void contentUnderTheTitle_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("narrow desktop") << QSize(960, 800);
        QTest::newRow("desktop") << QSize(1440, 900);
    }
    void contentUnderTheTitle()
    {
        QFETCH(QSize, size);
        openLoaded(size);
        QQuickItem *column = find("subscription-settings-title")->parentItem();
        QQuickItem *pager = find("subscription-pager");
        // Scene coordinates make the two left edges comparable whatever parents the items have;
        // with equal widths the right edges agree too.
        QCOMPARE(pager->mapToScene(QPointF(0, 0)).x(), column->mapToScene(QPointF(0, 0)).x());
        QCOMPARE(pager->width(), column->width());
    }

    void startsOnAllWithCountsAndSwitches()
    {
        openLoaded();
        const FilterCategoryListModel *tabs = controller()->tabs();
        QCOMPARE(tabs->keys(), (QStringList{"all", "公告", "舆情"}));
        QCOMPARE(tabs->at(0).label, QStringLiteral("全部"));
        QCOMPARE(tabs->at(2).label, QStringLiteral("舆情"));
        QCOMPARE(controller()->selectedTabKey(), QStringLiteral("all"));
        QCOMPARE(find("subscription-count-text-research")->property("text").toString(), QStringLiteral("2 项"));
        QCOMPARE(find("subscription-count-text-interaction")->property("text").toString(), QStringLiteral("0 项"));
        QCOMPARE(find("subscription-count-text-announcement")->property("text").toString(), QStringLiteral("3 项"));
        QVERIFY(find("subscription-section-switch-research")->property("checked").toBool());
        // One item that is off is enough to turn the section switch off: ann-inquiry, one of these
        // 3, is off until rowTapSavesOneItem() taps it.
        QVERIFY(!find("subscription-section-switch-announcement")->property("checked").toBool());
        // A section with 0 items has nothing to save, so its switch is off and disabled as well;
        // it must not count as "all on".
        auto *empty = find("subscription-section-switch-interaction");
        QVERIFY(!empty->property("checked").toBool());
        QVERIFY(!empty->property("enabled").toBool());
    }

    // A tap on the row flips the item; the handler echoes the save and the catalogue keeps it.
    void rowTapSavesOneItem()
    {
        openLoaded();
        QQuickItem *row = find("subscription-row-ann-inquiry");
        // The row is looked up once and only its visibility is waited for, so it must exist by the
        // time openLoaded() returns.
        QTRY_VERIFY(row && row->isVisible());
        click(row);
        QTRY_COMPARE(m_platform.requestsTo(kSave).size(), 1);
        const Json sent = body(m_platform.requestsTo(kSave).at(0));
        QCOMPARE(sent.value("item_id", ""), std::string("ann-inquiry"));
        // The fallback is the opposite of the expected value, so a body without the field fails
        // here and does not pass by accident.
        QCOMPARE(sent.value("is_enabled", false), true);
        // Visibility matters as much as the value: a spinner takes the switch's place during a
        // save, so a visible, checked switch means the save is over.
        QTRY_VERIFY(find("subscription-switch-ann-inquiry")->property("checked").toBool()
                    && find("subscription-switch-ann-inquiry")->isVisible());
        QCOMPARE(test::shownToasts(), QStringList());
    }

    // The batch sends only the items that are off; their switches give way to spinners meanwhile.
    void sectionSwitchSendsTheOffItemsWithSpinners()
    {
        // An unanswered save holds the loading state still for the checks below. Only the save
        // path hangs, so the catalogue loads as usual.
        m_platform.setReply("POST", kSave, fake::Reply::hang());
        openLoaded();
        click(find("subscription-section-switch-sentiment"));
        QTRY_COMPARE(m_platform.requestsTo(kSave).size(), 1);
        const Json sent = body(m_platform.requestsTo(kSave).at(0));
        // opn-negative is already on and therefore not in the batch. The items are in an array, so
        // their order is compared too.
        QCOMPARE(sent.at("items"), Json::parse(R"([{"item_id":"opn-media","is_enabled":true},{"item_id":"opn-peer","is_enabled":true}])"));
        QTRY_VERIFY(shown("subscription-switch-loading-opn-media"));
        QVERIFY(shown("subscription-switch-loading-opn-peer"));
        QVERIFY(shown("subscription-section-switch-loading-sentiment"));
        QVERIFY(!shown("subscription-switch-loading-opn-negative"));
        QVERIFY(shown("subscription-switch-opn-negative"));
    }

    void failedSavesRollBackWithToasts_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("before");
        QTest::addColumn<QString>("toast");
        // The rows cover both directions: ann-periodic starts on and the tap tries to turn it off,
        // opn-media starts off and the batch tries to turn it on.
        QTest::newRow("single") << "subscription-switch-ann-periodic" << "ann-periodic" << true
                                << NotificationSubscriptionSettingsViewModel::kSaveFailedToast;
        QTest::newRow("batch") << "subscription-section-switch-sentiment" << "opn-media" << false
                               << NotificationSubscriptionSettingsViewModel::kBatchSaveFailedToast;
    }
    void failedSavesRollBackWithToasts()
    {
        QFETCH(QString, control);
        QFETCH(QString, item);
        QFETCH(bool, before);
        QFETCH(QString, toast);
        // Takes the place of the demo.json from init(), and has to do so before the page asks for
        // its catalogue.
        QVERIFY(m_platform.loadScenario(subscriptionScenario("subscriptions_faults.json")));
        openLoaded();
        click(find(control));
        // The toast is waited for first, because the switch has the expected value before the tap
        // as well; reading it earlier could pass with no save attempted.
        QTRY_COMPARE(test::shownToasts(), QStringList({test::toastText(ToastController::Kind::Error, toast)}));
        // The switch is visible again only after its spinner has gone.
        QTRY_VERIFY(shown("subscription-switch-" + item));
        QCOMPARE(find("subscription-switch-" + item)->property("checked").toBool(), before);
    }

    // The third tab's page shows its sections in the catalogue's order, not the tab's.
    void tabTapShowsItsSectionsInCatalogueOrder()
    {
        openLoaded();
        QQuickItem *third = find(QStringLiteral("subscription-category-tab-舆情"));
        QQuickItem *second = find(QStringLiteral("subscription-category-tab-公告"));
        QVERIFY(third && second);
        // The strip has laid its tabs out side by side.
        QTRY_VERIFY(third->mapToScene(QPointF()).x() > second->mapToScene(QPointF()).x() + second->width());
        // Connected before the tap, so that selections made during the whole move are counted.
        QSignalSpy selections(controller(), &NotificationSubscriptionSettingsViewModel::selectedTabKeyChanged);
        click(third);
        QTRY_COMPARE(controller()->selectedTabKey(), QStringLiteral("舆情"));
        QQuickItem *tabPage = find(QStringLiteral("subscription-category-page-舆情"));
        QVERIFY(tabPage);
        QTRY_VERIFY(tabPage->isVisible());
        // Searched inside this tab's page, since the "all" page can hold sections with the same
        // keys.
        QQuickItem *sentiment = find("subscription-section-sentiment", tabPage);
        QQuickItem *research = find("subscription-section-research", tabPage);
        QVERIFY(sentiment && research);
        QVERIFY(!find("subscription-section-announcement", tabPage));
        QTRY_VERIFY(sentiment->y() < research->y());
        // The jump passed the second page without selecting it.
        QTRY_COMPARE(find("subscription-pager")->property("currentPage").toReal(), 2.0);
        // Counted once the pager rests on page 2. Had passing page 1 selected its tab, the count
        // would be 2.
        QCOMPARE(selections.count(), 1);
    }

    // Without an "all" tab the first tab is selected and its page shown.
    void withoutAllTheFirstTabIsSelected()
    {
        // The items arrays stay empty because only tabs and sections matter here: s1 belongs to
        // tab a and s2 to tab b.
        m_platform.setReply("POST", "/api/v2/subscription-settings", fake::Reply::subscriptions(R"({
            "tabs": [{"id": "1", "key": "a", "label": "甲", "sectionKeys": ["s1"]},
                     {"id": "2", "key": "b", "label": "乙", "sectionKeys": ["s2"]}],
            "sections": [{"id": "1", "key": "s1", "tabLabel": "甲", "title": "甲组", "items": []},
                         {"id": "2", "key": "s2", "tabLabel": "乙", "title": "乙组", "items": []}]})"));
        // Not openLoaded(), which would wait for an announcement section that this catalogue does
        // not have.
        open();
        QTRY_COMPARE(controller()->state(), NotificationSubscriptionSettingsViewModel::Loaded);
        QCOMPARE(controller()->tabs()->keys(), (QStringList{"a", "b"}));
        QCOMPARE(controller()->selectedTabKey(), QStringLiteral("a"));
        QTRY_VERIFY(shown("subscription-section-s1"));
        // False for a hidden item and for one that does not exist, so it does not matter whether
        // the second page has been built.
        QVERIFY(!shown("subscription-section-s2"));
    }

    void malformedCatalogueShowsTheErrorAndReloads()
    {
        QVERIFY(m_platform.loadScenario(subscriptionScenario("subscriptions_malformed.json")));
        open();
        QTRY_VERIFY(shown("subscription-load-error"));
        QVERIFY(!shown("subscription-pager"));
        // The good catalogue is in place before the tap, so the reload recovers on the same open
        // page.
        QVERIFY(m_platform.loadScenario(subscriptionScenario("demo.json")));
        click(find("subscription-reload"));
        QTRY_VERIFY(shown("subscription-section-announcement"));
        QVERIFY(!shown("subscription-load-error"));
    }
};

TVR_TEST_MAIN(TstSubscriptionSettingsPage)
#include "tst_subscription_settings_page.moc"
