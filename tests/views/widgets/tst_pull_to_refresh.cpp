/*
 * Checks pull-to-refresh at two levels. One group of tests drives a bare PullToRefreshState with
 * plain numbers and counts its refreshRequested signals. The other loads a small QML list into a
 * real window, sends it mouse and touchpad input, and reads the result back through the scene's
 * requests, busy and contentY properties. The scene's handler sets busy on each request and leaves
 * it set, so a test must clear it before the load counts as finished.
 */
#include "support/test_main.h"
#include "widgets/pull_to_refresh_state.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

using namespace tvr;

namespace {

// A list of 50 rows under the pull; its owner reports busy until told.
const char *const kPullListScene = "import QtQuick\n"
                                   "import TvrTerminal\n"
                                   "Item {\n"
                                   "    width: 390; height: 600\n"
                                   "    property int requests: 0\n"
                                   "    property bool busy: false\n"
                                   "    ListView {\n"
                                   "        id: list\n"
                                   "        objectName: \"list\"\n"
                                   "        anchors.fill: parent\n"
                                   "        model: 50\n"
                                   "        delegate: Rectangle { width: 390; height: 60 }\n"
                                   "    }\n"
                                   "    PullToRefresh {\n"
                                   "        anchors.fill: parent\n"
                                   "        flickable: list\n"
                                   "        busy: parent.busy\n"
                                   "        onRefreshRequested: { parent.requests += 1; parent.busy = true }\n"
                                   "    }\n"
                                   "}\n";

} // namespace

// The window and engine are shared by all the tests and set up once in initTestCase(). Each scene
// test builds its own list and drops it on return, so neither busy nor the request count carries
// over.
class TstPullToRefresh : public QObject
{
    Q_OBJECT

private:
    QQuickWindow m_window;
    QQmlEngine m_engine;

    // Returns the scene's root, or null after logging the QML errors. QVERIFY cannot be used here
    // because it expands to a plain return, so each caller has to check the result. The caller
    // must also keep the pointer for as long as it uses items found inside the scene.
    std::unique_ptr<QQuickItem> createList()
    {
        QQmlComponent component(&m_engine);
        // The import of TvrTerminal resolves through the path that initTestCase() adds to the
        // engine.
        component.setData(kPullListScene, QUrl(QStringLiteral("qrc:/pull_test.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        if (!root) {
            qWarning() << component.errorString();
            return root;
        }
        // This sets only the visual parent, which puts the scene in the window. Ownership stays
        // with the unique_ptr, and deleting the root takes it out of the window again.
        root->setParentItem(m_window.contentItem());
        return root;
    }

    // Sends one wheel event straight to the window, without the event loop. A positive dy moves
    // the content down, the direction of a pull. Fractions of dy are cut off by the int
    // conversion.
    void touchpadScroll(qreal dy, Qt::ScrollPhase phase)
    {
        // The event keeps a pointer to its device, so the device is static and outlives every
        // event sent. Its touchpad type and pixel scrolling are what set these events apart from
        // those of a mouse wheel.
        static const QPointingDevice touchpad(QStringLiteral("test touchpad"), 4242, QInputDevice::DeviceType::TouchPad,
                                              QPointingDevice::PointerType::Finger,
                                              QInputDevice::Capability::Position | QInputDevice::Capability::Scroll
                                                  | QInputDevice::Capability::PixelScroll,
                                              2, 0);
        const QPointF at(195, 300);
        QWheelEvent event(at, m_window.mapToGlobal(at.toPoint()), QPoint(0, int(dy)), QPoint(0, int(dy) * 2),
                          Qt::NoButton, Qt::NoModifier, phase, false, Qt::MouseEventNotSynthesized, &touchpad);
        QGuiApplication::sendEvent(&m_window, &event);
    }

    // Drags the list down from near its top far past the threshold and lets go.
    void pullDown()
    {
        QPoint at(195, 100);
        QTest::mousePress(&m_window, Qt::LeftButton, {}, at);
        for (int step = 0; step < 30; ++step) {
            // 30 steps of 12 take the pointer from y = 100 to 460, still inside the window's
            // height of 600. Many small moves with a delay let the list see a drag rather than a
            // jump.
            at.ry() += 12;
            QTest::mouseMove(&m_window, at, 16);
        }
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, at);
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.resize(390, 600);
        // The size matches the scene's 390 × 600, which the fixed pointer positions in the helpers
        // rely on.
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // How far a pull goes decides whether letting go asks for a refresh.
    void releaseFiresOnlyPastTheThreshold_data()
    {
        QTest::addColumn<qreal>("pull");
        QTest::addColumn<int>("requests");
        // 71 and 72 sit on either side of the limit, which shows that 72 itself already counts.
        QTest::newRow("short") << 71.0 << 0;
        QTest::newRow("threshold") << 72.0 << 1;
        QTest::newRow("far") << 300.0 << 1;
    }
    void releaseFiresOnlyPastTheThreshold()
    {
        QFETCH(qreal, pull);
        QFETCH(int, requests);
        PullToRefreshState state;
        QSignalSpy asked(&state, &PullToRefreshState::refreshRequested);
        state.dragTo(pull);
        QCOMPARE(state.isArmed(), requests > 0);
        state.release();
        QCOMPARE(asked.size(), requests);
        QCOMPARE(state.pullDistance(), 0.0);
        // A second release without a new drag must add nothing, since the first one put the
        // distance back to 0.
        state.release();
        QCOMPARE(asked.size(), requests);
    }

    void nothingWhileRefreshing()
    {
        PullToRefreshState state;
        QSignalSpy asked(&state, &PullToRefreshState::refreshRequested);
        state.setBusy(true);
        state.dragTo(200);
        QCOMPARE(state.pullDistance(), 0.0);
        // False means the wheel movement was not taken as a pull.
        QVERIFY(!state.wheelAtTop(40));
        state.release();
        QCOMPARE(asked.size(), 0);
        state.setBusy(false);
        state.dragTo(200);
        // The total is 1, so the pull tried while busy was not kept and sent later.
        state.release();
        QCOMPARE(asked.size(), 1);
    }

    // Only a load that a pull started spins the ring; an owner that started
    // nothing for a pull leaves nothing behind for its next load.
    void refreshingOnlyForAPullsLoad()
    {
        PullToRefreshState state;
        state.setBusy(true);
        QVERIFY(!state.isRefreshing());
        state.setBusy(false);

        bool startLoad = true;
        // The slot runs directly within release(), so the load has already begun when release()
        // returns and isRefreshing() can be checked at once. startLoad is captured by reference,
        // so changing it below changes what the same connection does.
        connect(&state, &PullToRefreshState::refreshRequested, &state, [&] {
            if (startLoad)
                state.setBusy(true);
        });
        state.dragTo(100);
        state.release();
        QVERIFY(state.isRefreshing());
        state.setBusy(false);
        QVERIFY(!state.isRefreshing());
        state.setBusy(true);
        QVERIFY(!state.isRefreshing());
        state.setBusy(false);

        startLoad = false;
        state.dragTo(100);
        state.release();
        QVERIFY(!state.isRefreshing());
        // This load comes after a pull that nobody answered, and must not be mistaken for that
        // pull's load.
        state.setBusy(true);
        QVERIFY(!state.isRefreshing());
    }

    // Touchpad deltas pull with resistance; scrolling back down gives the
    // pull back first, then belongs to the list; a pause ends the gesture.
    void touchpadPull()
    {
        PullToRefreshState state;
        state.setWheelSettleInterval(10);
        QSignalSpy asked(&state, &PullToRefreshState::refreshRequested);
        QVERIFY(!state.wheelAtTop(-20));
        // Half of each delta counts: 100 gives 50, then -40 takes off 20 and leaves 30.
        QVERIFY(state.wheelAtTop(100));
        QCOMPARE(state.pullDistance(), 50.0);
        QVERIFY(state.wheelAtTop(-40));
        QCOMPARE(state.pullDistance(), 30.0);
        // -80 would take off 40 with only 30 left, so the distance stops at 0. The event is still
        // taken as part of the pull, and only the next one down is refused.
        QVERIFY(state.wheelAtTop(-80));
        QCOMPARE(state.pullDistance(), 0.0);
        QVERIFY(!state.wheelAtTop(-10));
        QCOMPARE(asked.size(), 0);

        // 160 gives 80, past the limit of 72. Nothing calls release() here: the pause during the
        // wait below ends the gesture and sends the request.
        QVERIFY(state.wheelAtTop(160));
        QVERIFY(state.isArmed());
        QTRY_COMPARE(asked.size(), 1);
        QCOMPARE(state.pullDistance(), 0.0);
    }

    void dragPastTheTopRefreshesOnce()
    {
        const auto root = createList();
        QVERIFY(root);
        auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
        QVERIFY(list);
        QPoint at(195, 100);
        QTest::mousePress(&m_window, Qt::LeftButton, {}, at);
        for (int step = 0; step < 30; ++step) {
            at.ry() += 12;
            QTest::mouseMove(&m_window, at, 16);
        }
        // Checked with the button still down, because the list springs back from a negative
        // contentY once it is let go.
        QVERIFY(list->property("contentY").toReal() < -72);
        auto *indicator = root->findChild<QQuickItem *>(QStringLiteral("pull-to-refresh-indicator"));
        QVERIFY(indicator && indicator->isVisible());
        QTest::mouseRelease(&m_window, Qt::LeftButton, {}, at);
        QCOMPARE(root->property("requests").toInt(), 1);
        QVERIFY(indicator->isVisible()); // spins while busy
        root->setProperty("busy", false);
        QVERIFY(!indicator->isVisible());
    }

    // A load the owner starts itself (the first page, a search) shows the
    // list's own loading state; the ring never covers what heads the list.
    void ownLoadsShowNoRing()
    {
        const auto root = createList();
        QVERIFY(root);
        auto *indicator = root->findChild<QQuickItem *>(QStringLiteral("pull-to-refresh-indicator"));
        QVERIFY(indicator);
        root->setProperty("busy", true);
        QVERIFY(!indicator->isVisible());
        root->setProperty("busy", false);

        pullDown();
        QCOMPARE(root->property("requests").toInt(), 1);
        QVERIFY(indicator->isVisible());
        root->setProperty("busy", false);
        QVERIFY(!indicator->isVisible());
        // The pull's load has ended, so this second load is the owner's own and the ring must stay
        // hidden.
        root->setProperty("busy", true);
        QVERIFY(!indicator->isVisible());
    }

    void touchpadAtTheTopRefreshes()
    {
        const auto root = createList();
        QVERIFY(root);
        // 8 events of 30 add up to 240, which at half weight is a pull of 120, well past 72.
        for (int i = 0; i < 8; ++i)
            touchpadScroll(30, i == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate);
        touchpadScroll(0, Qt::ScrollEnd);
        QTRY_COMPARE(root->property("requests").toInt(), 1);
        auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
        // The list has not moved, so the pull took the deltas instead of the list scrolling by
        // them too.
        QCOMPARE(list->property("contentY").toReal(), 0.0);
    }

    // Away from the top the touchpad scrolls the list and never pulls.
    void touchpadAwayFromTheTopScrolls()
    {
        const auto root = createList();
        QVERIFY(root);
        auto *list = root->findChild<QQuickItem *>(QStringLiteral("list"));
        // 600 is ten rows of 60 down, while the four events below add up to only 120, so the
        // deltas alone do not reach the top.
        list->setProperty("contentY", 600);
        for (int i = 0; i < 4; ++i)
            touchpadScroll(30, i == 0 ? Qt::ScrollBegin : Qt::ScrollUpdate);
        touchpadScroll(0, Qt::ScrollEnd);
        QTRY_VERIFY2(list->property("contentY").toReal() < 600, qPrintable(list->property("contentY").toString()));
        // A request could come late, after the gesture settles, so the count is read only after a
        // wait. Checked at once, 0 would prove little.
        QTest::qWait(250);
        QCOMPARE(root->property("requests").toInt(), 0);
    }
};

TVR_TEST_MAIN(TstPullToRefresh)
#include "tst_pull_to_refresh.moc"
