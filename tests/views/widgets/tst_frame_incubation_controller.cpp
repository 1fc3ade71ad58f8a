#include "support/test_main.h"
#include "widgets/frame_incubation_controller.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlIncubator>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace std::chrono_literals;
using tvr::FrameIncubationController;

namespace {

// A few hundred objects: more than one slice's worth when slices are short.
const char *const kHeavy = "import QtQuick\n"
                           "Column {\n"
                           "    Repeater { model: 300; Rectangle { width: 10; height: 2; Text { text: index } } }\n"
                           "}\n";

} // namespace

class TstFrameIncubationController : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;
    std::unique_ptr<QQuickWindow> m_window;

    // Draws one frame and waits until the slice it queued has had its turn.
    bool drawFrame()
    {
        QSignalSpy swapped(m_window.get(), &QQuickWindow::frameSwapped);
        m_window->update();
        if (!swapped.wait(5000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

private slots:
    void initTestCase()
    {
        // The software renderer's loop: the UI thread draws, as on a machine without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(200, 200);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    // The first frame drawn on the UI thread hands the engine's incubation
    // over. Then each frame is followed by exactly one slice of a third of a
    // frame, and none is taken between frames; once the frames stop, slices
    // go on at the idle pace.
    void oneSliceOfAThirdOfAFrameAfterEachFrame()
    {
        FrameIncubationController controller(m_window.get());
        // Long frames, so that a loaded machine cannot stretch the test's own frames past them.
        controller.setFrameInterval(1500ms);
        QList<std::chrono::milliseconds> slices;
        controller.setSliceRunner([&slices](std::chrono::milliseconds slice) { slices << slice; });
        // The engine's controller until a frame shows who draws (in the client,
        // the window's own); this one never incubates, so nothing ends early.
        QQmlIncubationController before;
        m_engine.setIncubationController(&before);
        const auto restore = qScopeGuard([this] { m_engine.setIncubationController(nullptr); });
        controller.takeOverWhereUiThreadDraws(&m_engine);

        QQmlComponent component(&m_engine);
        component.setData(kHeavy, QUrl());
        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        component.create(incubator);
        QVERIFY(incubator.isLoading());

        QVERIFY(drawFrame());
        QTRY_COMPARE(m_engine.incubationController(), &controller);
        slices.clear();
        for (int frame = 1; frame <= 4; ++frame) {
            QVERIFY(drawFrame());
            QCOMPARE(slices.size(), frame);
        }
        QCOMPARE(slices, QList<std::chrono::milliseconds>(4, 500ms));

        // No frame for two frames' time: the window rests and slices go on without frames.
        QTRY_VERIFY_WITH_TIMEOUT(slices.size() >= 6, 10000);
        QCOMPARE(slices.last(), 500ms);
        incubator.clear();
    }

    // Heavy steps are taken one at the start of each slice, in the order they
    // were queued. A step that makes nothing (made meanwhile) gives its turn
    // to the next, and the step of an owner that went is not taken.
    void heavyStepsOneToASliceInTheirOrder()
    {
        FrameIncubationController controller(m_window.get());
        // Long frames: no slice between the test's own frames, however loaded the machine.
        controller.setFrameInterval(3000ms);
        // Frames flow from here on: the steps wait for the next frame.
        QVERIFY(drawFrame());

        QList<int> taken;
        QObject owner;
        auto gone = std::make_unique<QObject>();
        const auto step = [&taken](int number, bool makes) {
            return [&taken, number, makes] {
                taken << number;
                return makes;
            };
        };
        controller.queueHeavyStep(&owner, step(1, true));
        controller.queueHeavyStep(&owner, step(2, false));
        controller.queueHeavyStep(&owner, step(3, true));
        controller.queueHeavyStep(gone.get(), step(4, true));
        controller.queueHeavyStep(&owner, step(5, true));
        gone.reset();
        QCOMPARE(controller.queuedHeavySteps(), 5);
        QVERIFY(taken.isEmpty());

        QVERIFY(drawFrame());
        QCOMPARE(taken, QList<int>({1}));
        QVERIFY(drawFrame());
        QCOMPARE(taken, QList<int>({1, 2, 3}));
        QVERIFY(drawFrame());
        QCOMPARE(taken, QList<int>({1, 2, 3, 5}));
        QCOMPARE(controller.queuedHeavySteps(), 0);
    }

    // Steps queued while no frame is drawn are taken by the resting slices.
    void heavyStepsTakenWithoutFrames()
    {
        FrameIncubationController controller(nullptr);
        controller.setFrameInterval(3ms);
        int taken = 0;
        for (int i = 0; i < 3; ++i)
            controller.queueHeavyStep(&controller, [&taken] { return ++taken > 0; });
        QTRY_COMPARE(taken, 3);
        QCOMPARE(controller.queuedHeavySteps(), 0);
    }

    // With no frame drawn at all, the slices alone finish what is incubating.
    void finishesWithoutFrames()
    {
        FrameIncubationController controller(nullptr);
        controller.setFrameInterval(3ms);
        m_engine.setIncubationController(&controller);
        const auto restore = qScopeGuard([this] { m_engine.setIncubationController(nullptr); });

        QQmlComponent component(&m_engine);
        component.setData(kHeavy, QUrl());
        QQmlIncubator incubator(QQmlIncubator::Asynchronous);
        component.create(incubator);
        QVERIFY(incubator.isLoading());
        QTRY_VERIFY_WITH_TIMEOUT(incubator.isReady(), 20000);
        QCOMPARE(controller.incubatingObjectCount(), 0);
        delete incubator.object();
    }
};

TVR_TEST_MAIN(TstFrameIncubationController)
#include "tst_frame_incubation_controller.moc"
