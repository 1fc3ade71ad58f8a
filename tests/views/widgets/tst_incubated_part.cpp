#include "support/test_main.h"
#include "widgets/frame_incubation_controller.h"

#include <algorithm>

#include <QPointer>
#include <QScopeGuard>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A bound file, as the cards are: the part reads the view's own ids. The part
// sets its implicit height only; the wrapper gives it its size.
const char *const kScene = "pragma ComponentBehavior: Bound\n"
                           "import QtQuick\n"
                           "import TvrTerminal\n"
                           "Item {\n"
                           "    id: view\n"
                           "    width: 300; height: 400\n"
                           "    property bool needed: true\n"
                           "    property int rows: 40\n"
                           "    property int typedRows: 0\n"
                           "    readonly property alias part: part\n"
                           "    Column {\n"
                           "        width: parent.width\n"
                           "        Rectangle { objectName: \"above\"; width: parent.width; height: 20 }\n"
                           "        IncubatedPart {\n"
                           "            id: part\n"
                           "            width: parent.width\n"
                           "            needed: view.needed\n"
                           "            sourceComponent: Component {\n"
                           "                Column {\n"
                           "                    objectName: \"made\"\n"
                           "                    Repeater {\n"
                           "                        model: view.rows\n"
                           "                        Rectangle { width: 10; height: 5 }\n"
                           "                    }\n"
                           "                    Repeater {\n"
                           "                        model: view.typedRows\n"
                           "                        TvrText { text: \"甲\"; onTextChanged: {} }\n"
                           "                    }\n"
                           "                }\n"
                           "            }\n"
                           "        }\n"
                           "        Rectangle { objectName: \"below\"; width: parent.width; height: 20 }\n"
                           "    }\n"
                           "}\n";

// A part of rows of chips: a type with a repeater of its own, whose chips read
// the type's list by their index, as a card's tab chips do.
const char *const kChipsScene = "pragma ComponentBehavior: Bound\n"
                                "import QtQuick\n"
                                "import TvrTerminal\n"
                                "Item {\n"
                                "    id: view\n"
                                "    width: 300; height: 400\n"
                                "    property var labels: []\n"
                                "    readonly property alias part: part\n"
                                "    component Chips: Flow {\n"
                                "        id: chips\n"
                                "        property var labels: []\n"
                                "        Repeater {\n"
                                "            model: chips.labels.length\n"
                                "            Text {\n"
                                "                id: chip\n"
                                "                required property int index\n"
                                "                objectName: \"chip\"\n"
                                "                readonly property string label: chips.labels[chip.index]\n"
                                "                text: chip.label\n"
                                "                width: Math.min(implicitWidth, chips.width)\n"
                                "            }\n"
                                "        }\n"
                                "    }\n"
                                "    IncubatedPart {\n"
                                "        id: part\n"
                                "        width: parent.width\n"
                                "        needed: false\n"
                                "        sourceComponent: Component {\n"
                                "            Column {\n"
                                "                Chips { width: 300; labels: view.labels }\n"
                                "                Chips { width: 100; labels: view.labels }\n"
                                "            }\n"
                                "        }\n"
                                "    }\n"
                                "}\n";

// A list of rows, each a card with a part that is not needed, as the feed's
// rows made ahead of its view. Without reuse, a row the list lets go of has
// its context cleared and is deleted later.
const char *const kListScene = "pragma ComponentBehavior: Bound\n"
                               "import QtQuick\n"
                               "import TvrTerminal\n"
                               "ListView {\n"
                               "    id: list\n"
                               "    width: 300; height: 400\n"
                               "    model: 0\n"
                               "    component Card: Item {\n"
                               "        id: card\n"
                               "        property int number\n"
                               "        implicitHeight: Math.max(40, part.implicitHeight)\n"
                               "        IncubatedPart {\n"
                               "            id: part\n"
                               "            width: card.width\n"
                               "            needed: false\n"
                               "            sourceComponent: Component {\n"
                               "                Text { objectName: \"made\"; text: \"卡片\" + card.number }\n"
                               "            }\n"
                               "        }\n"
                               "    }\n"
                               "    delegate: Card {\n"
                               "        required property int index\n"
                               "        width: list.width\n"
                               "        number: index\n"
                               "    }\n"
                               "}\n";

// A view made between frames, as the list makes its cards ahead of a scroll.
class ViewIncubator : public QQmlIncubator
{
public:
    ViewIncubator() : QQmlIncubator(Asynchronous) {}
    QPointer<QObject> made;

protected:
    void setInitialState(QObject *object) override { made = object; }
};

// Steps are run only when the test says so.
class ManualIncubation : public QQmlIncubationController
{
public:
    void finishAll()
    {
        while (incubatingObjectCount() > 0)
            incubateFor(5);
    }
};

} // namespace

class TstIncubatedPart : public QObject
{
    Q_OBJECT

private:
    QQmlEngine m_engine;
    ManualIncubation m_incubation;
    QQuickWindow m_window;

    std::unique_ptr<QQuickItem> create(bool needed) { return createIn(m_engine, needed); }

    std::unique_ptr<QQuickItem> createIn(QQmlEngine &engine, bool needed)
    {
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/incubated_part_test.qml")));
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("needed"), needed}})));
        if (!root) {
            qWarning() << component.errorString();
            return root;
        }
        // In the window, so that the columns are laid out.
        root->setParentItem(m_window.contentItem());
        return root;
    }

    // `scene` made between frames in `context`, `steps` steps into its making.
    std::unique_ptr<QQmlComponent> beginAtStep(ViewIncubator &view, const char *scene, QQmlContext *context, int steps,
                                               const QVariantMap &properties)
    {
        auto component = std::make_unique<QQmlComponent>(&m_engine);
        component->setData(scene, QUrl(QStringLiteral("qrc:/incubated_part_test.qml")));
        view.setInitialProperties(properties);
        component->create(view, context);
        for (int i = 0; i < steps && m_incubation.incubatingObjectCount() > 0; ++i)
            m_incubation.incubateFor(0);
        return component;
    }

    // The view's part while the view is still being made (before its alias is).
    static QQuickItem *partIn(QQuickItem *root)
    {
        const QList<QQuickItem *> items = root ? root->findChildren<QQuickItem *>() : QList<QQuickItem *>();
        const auto it = std::find_if(items.begin(), items.end(), [](QQuickItem *item) {
            return QByteArray(item->metaObject()->className()).contains("IncubatedPart");
        });
        return it == items.end() ? nullptr : *it;
    }

    static QQuickItem *part(QQuickItem *root) { return root->property("part").value<QQuickItem *>(); }
    static QQuickItem *made(QQuickItem *root) { return part(root)->property("item").value<QQuickItem *>(); }

    // The part gives the wrapper its height, the wrapper gives the part its
    // size, and what follows the wrapper in the view is placed after it.
    static void checkPlaced(QQuickItem *root)
    {
        QQuickItem *wrapper = part(root);
        QQuickItem *item = made(root);
        QVERIFY(item);
        QCOMPARE(item->parentItem(), wrapper);
        QTRY_COMPARE(item->implicitHeight(), 5.0 * root->property("rows").toInt());
        QCOMPARE(wrapper->implicitHeight(), item->implicitHeight());
        QCOMPARE(wrapper->height(), item->implicitHeight());
        QCOMPARE(item->size(), wrapper->size());
        QQuickItem *below = root->findChild<QQuickItem *>(QStringLiteral("below"));
        QTRY_COMPARE(below->y(), 20 + item->implicitHeight());
    }

private slots:
    void initTestCase()
    {
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_engine.setIncubationController(&m_incubation);
        m_window.resize(300, 400);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void madeWithItsViewWhenNeeded()
    {
        std::unique_ptr<QQuickItem> root = create(true);
        QVERIFY(root);
        QCOMPARE(m_incubation.incubatingObjectCount(), 0);
        checkPlaced(root.get());

        // It follows the wrapper's size and its own content afterwards.
        part(root.get())->setWidth(120);
        QCOMPARE(made(root.get())->width(), 120.0);
        root->setProperty("rows", 10);
        checkPlaced(root.get());
        QCOMPARE(part(root.get())->height(), 50.0);
    }

    void madeBetweenFramesWhenNotNeeded()
    {
        std::unique_ptr<QQuickItem> root = create(false);
        QVERIFY(root);
        QVERIFY(!made(root.get()));
        QCOMPARE(part(root.get())->height(), 0.0);
        QCOMPARE(m_incubation.incubatingObjectCount(), 1);

        QSignalSpy madeSpy(part(root.get()), SIGNAL(itemChanged()));
        m_incubation.finishAll();
        QCOMPARE(madeSpy.count(), 1);
        checkPlaced(root.get());
    }

    // Scrolled into view while it waits for its turn: made in the polish pass
    // of the next frame, with no further incubation step.
    void neededWhileItWaitsIsMadeBeforeTheNextFrame()
    {
        std::unique_ptr<QQuickItem> root = create(false);
        QVERIFY(root);
        QVERIFY(!made(root.get()));
        QCOMPARE(m_incubation.incubatingObjectCount(), 1);

        QSignalSpy frames(&m_window, &QQuickWindow::frameSwapped);
        root->setProperty("needed", true);
        QVERIFY(frames.wait());
        QCOMPARE(m_incubation.incubatingObjectCount(), 0);
        checkPlaced(root.get());
    }

    // Where the window's frames pace the engine, parts wait in the pacer's
    // line, not as incubations of the engine: one is made after each frame,
    // in the order their views were made, and one scrolled into view is made
    // before the next frame, its place in line passing to the next.
    void partsWaitInLineForFrames()
    {
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        tvr::FrameIncubationController pacer(&m_window);
        // Long frames: no slice between the test's own frames, however loaded the machine.
        pacer.setFrameInterval(std::chrono::milliseconds(3000));
        engine.setIncubationController(&pacer);
        const auto drawFrame = [this] {
            QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
            m_window.contentItem()->update();
            const bool drawn = swapped.wait(5000);
            QCoreApplication::processEvents();
            return drawn;
        };
        // Frames flow from here on: the parts wait for the next frame.
        QVERIFY(drawFrame());

        std::vector<std::unique_ptr<QQuickItem>> views;
        for (int i = 0; i < 4; ++i) {
            views.push_back(createIn(engine, false));
            QVERIFY(views.back());
        }
        const auto madeCount = [&views] {
            return std::count_if(views.begin(), views.end(), [](const auto &view) { return made(view.get()); });
        };
        QCOMPARE(pacer.queuedHeavySteps(), 4);
        QCOMPARE(pacer.incubatingObjectCount(), 0);
        QCOMPARE(madeCount(), 0);

        QVERIFY(drawFrame());
        QCOMPARE(madeCount(), 1);
        QVERIFY(made(views[0].get()));

        views[2]->setProperty("needed", true);
        QVERIFY(drawFrame());
        QVERIFY(made(views[2].get()));
        // The frame's own slice made the next in line as well.
        QVERIFY(made(views[1].get()));
        QCOMPARE(madeCount(), 3);

        QVERIFY(drawFrame());
        QCOMPARE(madeCount(), 4);
        QCOMPARE(pacer.queuedHeavySteps(), 0);
        for (const auto &view : views)
            checkPlaced(view.get());
    }

    // The view, its context or the part alone dropped at every step of the
    // making: while the view itself is made (the part not begun), while the
    // part waits for its turn, and once it is made. The part's wait ends with
    // it, nothing is made for a view that went, and nothing prints (init()).
    void droppedAtEveryStep_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<int>("typedRows");
        QTest::newRow("view") << QStringLiteral("view") << 0;
        QTest::newRow("context") << QStringLiteral("context") << 0;
        QTest::newRow("part") << QStringLiteral("part") << 0;
        // Types of other files are made through a context of their own,
        // derived from the part's: the one a gone context takes down.
        QTest::newRow("context, typed rows") << QStringLiteral("context") << 40;
        QTest::newRow("view, typed rows") << QStringLiteral("view") << 40;
    }
    void droppedAtEveryStep()
    {
        QFETCH(QString, dropped);
        QFETCH(int, typedRows);
        bool sawWaiting = false;
        bool sawMade = false;
        for (int steps = 0; !sawMade; ++steps) {
            QVERIFY2(steps < 1000, "the part was never made");
            auto context = std::make_unique<QQmlContext>(&m_engine);
            ViewIncubator view;
            const auto component = beginAtStep(view, kScene, context.get(), steps,
                                               {{QStringLiteral("needed"), false}, {QStringLiteral("typedRows"), typedRows}});

            // An incubator left running would go on after the test.
            QPointer<QQuickItem> root = qobject_cast<QQuickItem *>(view.made);
            auto end = qScopeGuard([&] {
                view.clear();
                delete root.data();
            });
            QPointer<QQuickItem> wrapper = partIn(root);
            QPointer<QQuickItem> inner = wrapper ? wrapper->childItems().value(0) : nullptr;
            sawMade = wrapper && wrapper->property("item").value<QQuickItem *>();
            sawWaiting = sawWaiting || (wrapper && !sawMade);
            // The part alone goes only from a view that is made.
            if (dropped == u"part" && !view.isReady())
                continue;

            if (dropped == u"view") {
                view.clear();
                delete root.data();
            } else if (dropped == u"part") {
                delete wrapper.data();
            } else {
                // The view stays a moment, its bindings and the part's
                // incubation going on in a context that is gone.
                context.reset();
                m_incubation.finishAll();
                view.clear();
                delete root.data();
            }
            QVERIFY(!inner);
            QVERIFY(!wrapper);
            m_incubation.finishAll();
            QCOMPARE(m_incubation.incubatingObjectCount(), 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        QVERIFY(sawWaiting);
    }

    // A view dropped while its part waits for its turn takes the wait with it.
    void droppedWhileItWaits()
    {
        std::unique_ptr<QQuickItem> root = create(false);
        QVERIFY(root);
        QVERIFY(!made(root.get()));
        QCOMPARE(m_incubation.incubatingObjectCount(), 1);

        root.reset();
        QCOMPARE(m_incubation.incubatingObjectCount(), 0);
        m_incubation.finishAll();
    }

    // The list lets go of its rows while their parts wait (a reset, a row
    // removed): a row's context is cleared at once and the row deleted later.
    // No part is made for a row in between, into contexts that are going.
    void noPartIsMadeForARowTheListLetGo()
    {
        QQmlComponent component(&m_engine);
        component.setData(kListScene, QUrl(QStringLiteral("qrc:/incubated_part_list_test.qml")));
        std::unique_ptr<QQuickItem> list(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(list, qPrintable(component.errorString()));
        list->setParentItem(m_window.contentItem());
        list->setProperty("model", 20);
        QTRY_VERIFY(m_incubation.incubatingObjectCount() > 0);
        QList<QPointer<QQuickItem>> waiting;
        for (QQuickItem *row : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (QQuickItem *part = partIn(row))
                waiting << part;
        }
        QVERIFY(!waiting.isEmpty());

        list->setProperty("model", 0);
        m_incubation.finishAll();
        for (const QPointer<QQuickItem> &part : std::as_const(waiting)) {
            if (part)
                QVERIFY(!part->property("item").value<QQuickItem *>());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const QPointer<QQuickItem> &part : std::as_const(waiting))
            QVERIFY(!part);

        // Rows made again for the list make their parts.
        list->setProperty("model", 3);
        m_incubation.finishAll();
        const QList<QQuickItem *> rows = list->property("contentItem").value<QQuickItem *>()->childItems();
        QCOMPARE(std::count_if(rows.begin(), rows.end(),
                               [](QQuickItem *row) {
                                   QQuickItem *part = partIn(row);
                                   return part && part->property("item").value<QQuickItem *>();
                               }),
                 3);
    }

    // The chips' list shrinks at every step of the making of a view whose
    // part holds rows of chips. Each row of chips then has one chip per label
    // and no chip reads past the list; nothing prints (init()). A part made
    // piece by piece had its repeaters make their chips piece by piece, and a
    // chip begun before the list shrank was finished into a stale index, past
    // the repeater's own list, which corrupted memory.
    void chipsFollowTheirListAtEveryStepOfTheMaking()
    {
        const auto labels = [](int count) {
            QStringList list;
            for (int i = 0; i < count; ++i)
                list << QStringLiteral("标签%1").arg(i);
            return list;
        };
        bool sawMade = false;
        for (int steps = 0; !sawMade; ++steps) {
            QVERIFY2(steps < 1000, "the part was never made");
            ViewIncubator view;
            const auto component =
                beginAtStep(view, kChipsScene, m_engine.rootContext(), steps, {{QStringLiteral("labels"), labels(6)}});
            QPointer<QQuickItem> root = qobject_cast<QQuickItem *>(view.made);
            auto end = qScopeGuard([&] {
                view.clear();
                delete root.data();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            });
            if (!root)
                continue;
            QQuickItem *wrapper = partIn(root);
            sawMade = wrapper && wrapper->property("item").value<QQuickItem *>();

            const int left = steps % 3;
            root->setProperty("labels", labels(left));
            m_incubation.finishAll();
            QVERIFY(view.isReady());
            QQuickItem *rows = made(root);
            QVERIFY(rows);
            const QList<QQuickItem *> chipRows = rows->childItems();
            QCOMPARE(chipRows.size(), 2);
            for (QQuickItem *chipRow : chipRows) {
                const QList<QQuickItem *> chips = chipRow->childItems();
                const auto count = std::count_if(chips.begin(), chips.end(), [](QQuickItem *chip) {
                    return chip->objectName() == u"chip";
                });
                QCOMPARE(count, left);
            }
        }
    }
};

TVR_TEST_MAIN(TstIncubatedPart)
#include "tst_incubated_part.moc"
