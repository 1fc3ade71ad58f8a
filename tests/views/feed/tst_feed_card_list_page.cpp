/*
 * Opens the feed card page's QML in a real window, feeds it scripted replies, and checks both what
 * is drawn and which requests go out. The repository factory installed once in initTestCase reads
 * the current script when it is called, so each test can have its own. A test opens the page for
 * one source, answers the pending request with generated cards, then looks items up by name. Theme
 * state is shared with the rest of the process, so cleanup puts it back as well as tearing the
 * page down.
 */
#include "app/app_services.h"
#include "design/tvr_design_qml.h"
#include "common/auth_manager.h"
#include "data/repositories/feed_repository.h"
#include "data/scripted_requests.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/date_range_sheet_state.h"
#include "views_models/feed/feed_card_list_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;
using tvr::test::findItem;

namespace {

// Ids are the prefix and a number from 1, so cardPage("s", 20, true, "") holds s-1 to s-20, and a
// test can look for "feed-card-s-1".
Json cardPage(const std::string &prefix, int count, bool hasMore, const char *schema = "push-logs/1.0")
{
    // Starting from an explicit array makes a count of 0 an empty list, which the empty state test
    // needs.
    Json items = Json::array();
    for (int i = 1; i <= count; ++i) {
        const std::string id = prefix + "-" + std::to_string(i);
        items.push_back(Json{{"schema_version", "feed-card/1.0"},
                             {"feed_item_id", id},
                             {"title", "卡片 " + id},
                             {"summary", "第 " + std::to_string(i) + " 张卡片的摘要"}});
    }
    return Json{{"state", 1}, {"data", {{"schema_version", schema}, {"has_more", hasMore}, {"items", items}}}};
}

// A missing key gives a marker text instead of an empty string, so a test can tell "not sent" from
// "sent empty".
QString param(const testing::ScriptedRequests::Call &call, const char *key)
{
    const auto found = call.params.find(key);
    return found == call.params.end() ? QStringLiteral("<absent>") : jsonText(*found);
}

} // namespace

// The feed card list page: its state views, paging by scroll, and the push
// log's filters with the date sheet.
class TstFeedCardListPage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    std::unique_ptr<test::NavigationHarness> m_navigation;
    std::unique_ptr<testing::ScriptedRequests> m_requests;
    std::unique_ptr<QQuickWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickItem> m_page;

    // Searches from the window's content item rather than from m_page, so open() must have run.
    // Looking up afresh on each call lets the QTRY checks see items created in the meantime.
    QQuickItem *find(const QString &name) const { return findItem(m_window->contentItem(), name); }
    // False both for an item that does not exist and for one that is hidden, itself or through a
    // parent.
    bool shown(const QString &name) const
    {
        QQuickItem *item = find(name);
        return item && item->isVisible();
    }
    // Clicks the centre in scene coordinates, so the item must have its final place and size by
    // then.
    void click(QQuickItem *item)
    {
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(m_window.get(), Qt::LeftButton, {}, centre.toPoint());
    }
    [[nodiscard]] bool answerLast(const Json &body)
    {
        // Read before replying: delivery is recognised by this count rising, for example from 0 to
        // 1 for the first answer.
        const int before = m_requests->delivered();
        m_requests->replyLast(body);
        return QTest::qWaitFor([&] { return m_requests->delivered() > before; }) && QTest::qWaitFor([] { return true; }, 50);
    }
    FeedCardListController *controller() const
    {
        return m_page ? m_page->property("controller").value<FeedCardListController *>() : nullptr;
    }
    // Returns void because QVERIFY leaves the function with a plain return. The source is passed
    // as an initial property, so it is already set when the page completes.
    void open(const QString &source, QSize size = {390, 844})
    {
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(size);
        m_engine = std::make_unique<QQmlEngine>();
        m_engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(m_engine.get(),
                                QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/feed/FeedCardListPage.qml")));
        QVERIFY2(component.isReady(), qPrintable(component.errorString()));
        m_page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("source"), source},
             {QStringLiteral("feedActions"), QVariant::fromValue<QObject *>(nullptr)},
             {QStringLiteral("boundStockCode"), QStringLiteral("600519")}})));
        QVERIFY2(m_page, qPrintable(component.errorString()));
        // This sets only the visual parent, which puts the page in the scene and within reach of
        // find(). Ownership stays with m_page.
        m_page->setParentItem(m_window->contentItem());
        m_page->setSize(m_window->size());
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QVERIFY(controller());
    }
    // Saves a picture only when TVR_GRAB_DIR is set, so ordinary runs write nothing. The directory
    // must already exist.
    void grab(const QString &name)
    {
        const QString dir = qEnvironmentVariable("TVR_GRAB_DIR");
        if (dir.isEmpty())
            return;
        m_window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AuthManager::setAuth("tk", "sec", Json{{"user_type", 1}});
        m_navigation = std::make_unique<test::NavigationHarness>(true);
        // Captures this, not the script itself: m_requests is replaced for each test and read on
        // each call. The factory must therefore not be called between cleanup and the next init,
        // when the pointer is null.
        m_navigation->services.setFeedRepositoryFactory([this] {
            return std::make_shared<FeedRepository>(std::make_shared<FeedService>(m_requests->function()));
        });
        m_navigation->registerForQml();
    }

    // Runs before each data row too, so request counts start from zero in all four date sheet
    // runs.
    void init() { m_requests = std::make_unique<testing::ScriptedRequests>(); }

    // Runs after failed tests as well, which is why the theme is restored here. The page goes
    // first, while its window, engine and request script still exist.
    void cleanup()
    {
        DesignState::instance().setDark(false);
        m_page.reset();
        m_window.reset();
        m_engine.reset();
        m_requests.reset();
    }

    // A research list: its own keys, no filters; scrolling to the end loads
    // the next page once, and the footer follows.
    void researchPaging()
    {
        open(QStringLiteral("strategy"));
        QVERIFY(find(QStringLiteral("research-feed-page-strategy")));
        // Opening the page is enough to send the first request.
        QCOMPARE(m_requests->count(), 1);
        QCOMPARE(param(m_requests->last(), "tab"), QStringLiteral("0"));
        QVERIFY(shown(QStringLiteral("push-log-loading-state")));
        QVERIFY(!shown(QStringLiteral("push-log-filters-row")));
        QVERIFY(answerLast(cardPage("s", 20, true, "")));
        QTRY_VERIFY(find(QStringLiteral("feed-card-s-1")));
        // The footer may not exist on the first tries, so a missing one reads as an empty text and
        // the check is repeated.
        QTRY_COMPARE(find(QStringLiteral("feed-card-list-footer-text"))
                         ? find(QStringLiteral("feed-card-list-footer-text"))->property("text").toString()
                         : QString(),
                     QStringLiteral("继续下滑加载"));
        // Showing the first page must not fetch the second by itself, although has_more was true.
        QCOMPARE(m_requests->count(), 1);

        auto *list = qobject_cast<QQuickItem *>(find(QStringLiteral("research-feed-scroll-view-strategy")));
        QVERIFY(list);
        // Called by name because the list's C++ class is not public Qt API.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTRY_COMPARE(m_requests->count(), 2);
        QCOMPARE(param(m_requests->last(), "page"), QStringLiteral("2"));
        QVERIFY(shown(QStringLiteral("feed-card-list-footer-loading")));
        QVERIFY(answerLast(cardPage("t", 2, false, "")));
        QTRY_COMPARE(find(QStringLiteral("feed-card-list-footer-text"))->property("text").toString(),
                     QStringLiteral("已经到底了"));
        // The last reply had has_more false, so reaching the end again must leave the count at 2.
        // The short wait gives an unwanted request time to appear.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QTest::qWait(20);
        QCOMPARE(m_requests->count(), 2);
    }

    // Empty and failed first pages, and "重新加载".
    void stateViews()
    {
        open(QStringLiteral("factorDashboard"));
        QCOMPARE(param(m_requests->last(), "tab"), QStringLiteral("1"));
        // State 0 is an answered request that reports failure, and its msg is expected on screen
        // word for word.
        QVERIFY(answerLast(Json{{"state", 0}, {"msg", "服务繁忙"}}));
        QTRY_VERIFY(shown(QStringLiteral("push-log-error-state")));
        QCOMPARE(find(QStringLiteral("push-log-error-message"))->property("text").toString(), QStringLiteral("服务繁忙"));
        click(find(QStringLiteral("push-log-retry")));
        QTRY_COMPARE(m_requests->count(), 2);
        // A successful reply with no cards must lead to the empty state, not back to the error.
        QVERIFY(answerLast(cardPage("x", 0, false, "")));
        QTRY_VERIFY(shown(QStringLiteral("push-log-empty-state")));
        QCOMPARE(find(QStringLiteral("push-log-empty-text"))->property("text").toString(), QStringLiteral("暂无因子数据"));
    }

    // The push log: the filter row, the sheet with today's cell, "确定" sends
    // the dates and the label follows; clearing sends none.
    void pushLogDateSheet_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        QTest::newRow("phone light") << QSize(390, 844) << false;
        QTest::newRow("phone dark") << QSize(390, 844) << true;
        QTest::newRow("desktop light") << QSize(1440, 900) << false;
        QTest::newRow("desktop dark") << QSize(1440, 900) << true;
    }
    void pushLogDateSheet()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        // Set before open(), so the page is built in the theme under test.
        DesignState::instance().setDark(dark);
        open(QStringLiteral("pushLogs"), size);
        QVERIFY(find(QStringLiteral("push-log-page")));
        QVERIFY(answerLast(cardPage("p", 6, false)));
        QTRY_VERIFY(shown(QStringLiteral("push-log-filters-row")));
        const qreal rowWidth = find(QStringLiteral("push-log-filters-row"))->width();
        // The expected width comes from the controller's own function and the measured row, so
        // this checks that the page uses that rule at both window sizes.
        QCOMPARE(find(QStringLiteral("push-log-date-filter"))->width(), FeedCardListController::dateFieldWidth(rowWidth));
        QCOMPARE(find(QStringLiteral("push-log-date-label"))->property("text").toString(), QStringLiteral("全部日期"));

        click(find(QStringLiteral("push-log-date-filter")));
        QTRY_VERIFY(shown(QStringLiteral("push-log-date-bottom-sheet")));
        // Read once, so the key, month label and day name below all refer to the same day.
        const QDate today = QDate::currentDate();
        const QString todayKey = calendar::apiDate(today);
        // Nothing has been picked yet: the sheet opens with today already marked as an endpoint.
        QVERIFY(find(QStringLiteral("push-log-calendar-endpoint-") + todayKey));
        QVERIFY(!find(QStringLiteral("push-log-calendar-next-month"))->isEnabled());
        QCOMPARE(find(QStringLiteral("push-log-calendar-month-label"))->property("text").toString(),
                 QStringLiteral("%1年%2月").arg(today.year()).arg(today.month()));
        QQuickItem *day = find(QStringLiteral("push-log-calendar-day-") + todayKey);
        QVERIFY(day);
        QCOMPARE(day->property("accessibleName").toString(), calendar::accessibleDayName(today));
        grab(QStringLiteral("push-log-sheet-%1x%2-%3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light"));

        // Confirming without choosing a day sends today as both start and end, a range of one day.
        click(find(QStringLiteral("push-log-date-confirm")));
        QTRY_COMPARE(m_requests->count(), 2);
        QCOMPARE(param(m_requests->last(), "start_date"), todayKey);
        QCOMPARE(param(m_requests->last(), "end_date"), todayKey);
        QTRY_COMPARE(find(QStringLiteral("push-log-date-label"))->property("text").toString(),
                     calendar::displayDate(today));
        // Settles the dated request first, so the third request comes from the clear alone.
        QVERIFY(answerLast(cardPage("q", 1, false)));

        QTRY_VERIFY(shown(QStringLiteral("push-log-date-clear")));
        click(find(QStringLiteral("push-log-date-clear")));
        QTRY_COMPARE(m_requests->count(), 3);
        QCOMPARE(param(m_requests->last(), "start_date"), QStringLiteral("<absent>"));
        QCOMPARE(find(QStringLiteral("push-log-date-label"))->property("text").toString(), QStringLiteral("全部日期"));
    }
};

TVR_TEST_MAIN(TstFeedCardListPage)
#include "tst_feed_card_list_page.moc"
