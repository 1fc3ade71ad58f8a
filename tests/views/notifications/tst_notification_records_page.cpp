/*
 * Opens the notification records page over the built-in sample records and checks loading, reading
 * one record, reading the rest, and the layout of the summary metrics. A service that can suspend
 * its fetch sits beneath the real repository, which the navigation harness installs for the page.
 * The test keeps its own handle on that service, so it decides when the records arrive. A hold
 * must be set before the page opens, and cleanup lifts it again for the next test.
 */
#include "data/repositories/notification_records_repository.h"
#include "data/services/notification_records_service.h"
#include "support/navigation_harness.h"
#include "support/quick_items.h"
#include "support/quick_screen.h"
#include "support/session_sandbox.h"
#include "support/test_main.h"
#include "views_models/notifications/notification_records_view_model.h"

#include <QCoroSignal>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

using namespace tvr;

// The built-in records, held back while a test asks, so that it sees the
// loading state for certain before they arrive.
class HeldRecordsService : public QObject, public NotificationRecordsService
{
    Q_OBJECT

public:
    // Affects only fetches that start afterwards; one already past its check runs on.
    void hold() { m_held = true; }
    // The flag is cleared before the signal goes out, so a fetch started in response to the signal
    // runs straight through instead of waiting for another release. With nothing waiting, the call
    // merely clears the flag.
    void release()
    {
        m_held = false;
        emit released();
    }

    QCoro::Task<HttpResult> fetchRecords() override
    {
        // Suspends the coroutine until the next released() signal. The flag is not looked at again
        // on waking, so one signal is enough.
        if (m_held)
            co_await qCoro(this, &HeldRecordsService::released);
        co_return HttpResult::fromData(builtInRecords());
    }

signals:
    void released();

private:
    bool m_held = false;
};

// The records page as the route builds it, over the built-in samples.
class TstNotificationRecordsPage : public QObject
{
    Q_OBJECT

private:
    test::SessionSandbox m_sandbox;
    // Shared with the repository made in initTestCase, so hold() and release() here act on the
    // very object the page fetches from.
    std::shared_ptr<HeldRecordsService> m_records = std::make_shared<HeldRecordsService>();
    std::unique_ptr<test::NavigationHarness> m_navigation;
    test::QuickScreen m_screen;

    QQuickItem *page() const { return m_screen.item(); }
    QQuickItem *find(const QString &key) const { return m_screen.find(key); }
    NotificationRecordsViewModel *vm() const { return m_screen.root->findChild<NotificationRecordsViewModel *>(); }

    void click(QQuickItem *item) { m_screen.click(item); }

    // Walks the visual tree from the page down and counts the dots on show. isVisible() also takes
    // hidden ancestors into account, so a dot inside a hidden row is not counted.
    int visibleUnreadDots() const
    {
        int count = 0;
        // A std::function rather than auto, because the lambda calls itself by name.
        const std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
            if (item->objectName() == QLatin1String("notification-record-unread-dot") && item->isVisible())
                ++count;
            for (QQuickItem *child : item->childItems())
                walk(child);
        };
        walk(page());
        return count;
    }

    void open(QSize size)
    {
        QVERIFY(m_screen.showPage(
            size, QUrl(QStringLiteral("qrc:/qt/qml/TvrTerminal/views/notifications/NotificationRecordsPage.qml")),
            {{QStringLiteral("location"), QStringLiteral("/notifications")}}));
        QVERIFY(vm());
    }

private slots:
    void initTestCase()
    {
        m_sandbox.reset();
        AppServices::Repositories repositories;
        repositories.notificationRecords = std::make_shared<NotificationRecordsRepository>(m_records);
        m_navigation = std::make_unique<test::NavigationHarness>(true, std::move(repositories));
        m_navigation->registerForQml();
    }

    void cleanup()
    {
        // A test that fails between hold() and release() would otherwise leave the flag set, and
        // the next page would stay in its loading state.
        m_records->release();
        m_screen.close();
    }

    // Loading first, then the five samples; a tap reads one; "mark all" the rest.
    void readsRecords()
    {
        // Must come before open(), since the fetch checks the flag as soon as it starts.
        m_records->hold();
        open({1440, 900});
        QVERIFY(find("notification-records-loading")->isVisible());
        m_records->release();
        QTRY_VERIFY(find("notification-record-notify-05"));
        QTRY_VERIFY(find("notification-records-list")->isVisible());
        QVERIFY(!find("notification-records-loading")->isVisible());
        // Two of the five samples start unread, so the dots go 2, 1, 0 over the steps below.
        QTRY_COMPARE(visibleUnreadDots(), 2);
        QQuickItem *markAll = find("notification-mark-all-read");
        QVERIFY(markAll->isEnabled());

        click(find("notification-record-notify-01"));
        QTRY_COMPARE(vm()->unreadCount(), 1);
        QTRY_COMPARE(visibleUnreadDots(), 1);

        click(markAll);
        QTRY_COMPARE(visibleUnreadDots(), 0);
        QVERIFY(!markAll->isEnabled());
        // Tapping a record once everything is read must leave the count at 0, not take it below.
        click(find("notification-record-notify-02"));
        QCOMPARE(vm()->unreadCount(), 0);
    }

    // The three metrics side by side from 520 wide, one below another under it.
    void metricsLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("390 wide") << QSize(390, 844) << true;
        QTest::newRow("1440 wide") << QSize(1440, 900) << false;
        // The card's width decides, not the window's: at 600 the card must still measure 520 or
        // more, so the space beside it may take 80 at most.
        QTest::newRow("600 wide") << QSize(600, 800) << false;
    }
    void metricsLayout()
    {
        QFETCH(QSize, size);
        QFETCH(bool, stacked);
        open(size);
        QTRY_VERIFY(find("notification-record-notify-01"));
        QQuickItem *card = find("notification-summary-card");
        QCOMPARE(card->width() < 520, stacked);
        QQuickItem *unread = find("notification-metric-unread");
        QQuickItem *total = find("notification-metric-total");
        QQuickItem *state = find("notification-metric-state");
        // Positions mean nothing until the layout has run, and a width above zero on the last
        // metric shows that it has.
        QTRY_VERIFY(state->width() > 0);
        if (stacked) {
            // Stacked metrics share a left edge, and each starts at or below the bottom of the one
            // before.
            QCOMPARE(unread->x(), total->x());
            QVERIFY(total->y() >= unread->y() + unread->height());
            QVERIFY(state->y() >= total->y() + total->height());
        } else {
            QCOMPARE(unread->y(), total->y());
            QCOMPARE(total->y(), state->y());
            QVERIFY(total->x() >= unread->x() + unread->width());
        }
        // The list is as wide as the summary card.
        QQuickItem *record = find("notification-record-notify-01");
        QCOMPARE(record->width(), card->width());
        QVERIFY(card->width() <= 1040);
    }
};

TVR_TEST_MAIN(TstNotificationRecordsPage)
#include "tst_notification_records_page.moc"
