#include "support/test_main.h"

#include <QPointer>
#include <QQmlComponent>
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
                           "                }\n"
                           "            }\n"
                           "        }\n"
                           "        Rectangle { objectName: \"below\"; width: parent.width; height: 20 }\n"
                           "    }\n"
                           "}\n";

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

    std::unique_ptr<QQuickItem> create(bool needed)
    {
        QQmlComponent component(&m_engine);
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

    // Scrolled into view while it is still being made: finished in the polish
    // pass of the next frame, with no further incubation step.
    void neededWhileMadeIsFinishedBeforeTheNextFrame()
    {
        std::unique_ptr<QQuickItem> root = create(false);
        QVERIFY(root);
        m_incubation.incubateFor(0);
        QVERIFY(!made(root.get()));
        QCOMPARE(m_incubation.incubatingObjectCount(), 1);

        QSignalSpy frames(&m_window, &QQuickWindow::frameSwapped);
        root->setProperty("needed", true);
        QVERIFY(frames.wait());
        QCOMPARE(m_incubation.incubatingObjectCount(), 0);
        checkPlaced(root.get());
    }

    // A view dropped while its part is half made takes the part with it.
    void droppedWhileMade()
    {
        std::unique_ptr<QQuickItem> root = create(false);
        QVERIFY(root);
        QPointer<QQuickItem> halfMade;
        while (!halfMade && m_incubation.incubatingObjectCount() > 0) {
            m_incubation.incubateFor(0);
            halfMade = part(root.get())->childItems().value(0);
        }
        QVERIFY(halfMade);
        QVERIFY(!made(root.get()));
        QCOMPARE(m_incubation.incubatingObjectCount(), 1);

        root.reset();
        QVERIFY(!halfMade);
        QCOMPARE(m_incubation.incubatingObjectCount(), 0);
        m_incubation.finishAll();
    }
};

TVR_TEST_MAIN(TstIncubatedPart)
#include "tst_incubated_part.moc"
