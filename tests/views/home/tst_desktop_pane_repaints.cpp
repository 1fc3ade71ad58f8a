#include "support/test_main.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSGRendererInterface>
#include <QtTest>

#include <memory>

// Named, not anonymous: the suites of a folder are compiled in batches.
namespace pane_repaints {

// The desktop panes' toggle icons beside a square that changes colour: a
// frame drawn for the square alone.
const char *kScene = R"(
import QtQuick
import TvrTerminal

Item {
    width: 240
    height: 120
    property alias square: square

    Rectangle {
        id: square
        objectName: "square"
        x: 160; y: 40; width: 40; height: 40
        color: "#d97757"
    }
    Row {
        x: 10; y: 10
        spacing: 10
        DesktopSidePaneToggleIcon { objectName: "side-expand" }
        DesktopSidePaneToggleIcon { objectName: "side-mirrored"; mirrored: true; expand: false }
        DesktopMainPaneToggleIcon { objectName: "main-maximize" }
        DesktopMainPaneToggleIcon { objectName: "main-minimize"; maximize: false }
    }
}
)";

// The software renderer logs the region it repainted in each frame
// ("render QRegion(…) …") on its own category; the tests read it there.
QRegion g_lastRepaint;
int g_repaints = 0;
QtMessageHandler g_previous = nullptr;

void readRepaints(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "qt.scenegraph.softwarecontext.renderer") == 0) {
        if (type != QtDebugMsg || !message.startsWith(QLatin1String("render ")))
            return;
        static const QRegularExpression rect(QStringLiteral("(-?\\d+),(-?\\d+) (\\d+)x(\\d+)"));
        const qsizetype end = message.indexOf(QLatin1Char(']'));
        const QString region = message.left(end >= 0 ? end : message.indexOf(QLatin1Char(')')));
        const bool several = region.contains(QLatin1String("size="));
        QRegion painted;
        bool bounds = several;
        for (auto it = rect.globalMatch(region); it.hasNext();) {
            const auto match = it.next();
            if (bounds) {
                bounds = false;
                continue;
            }
            painted += QRect(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
                             match.captured(4).toInt());
        }
        g_lastRepaint = painted;
        ++g_repaints;
        return;
    }
    g_previous(type, context, message);
}

} // namespace pane_repaints


// With the software renderer (the benches' and machines without a GPU), a
// frame that changes one item repaints that item only: the panes' icons,
// which do not change, are not drawn again in every frame.
class TstDesktopPaneRepaints : public QObject
{
    Q_OBJECT

    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_scene;

    QRect sceneRect(const char *name) const
    {
        auto *item = m_scene->findChild<QQuickItem *>(QString::fromLatin1(name));
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect() : QRect();
    }

    int m_colours = 0;

    // Repaints the square in a colour it has not had and waits for that frame.
    QRegion repaintSquare()
    {
        const QColor colour = QColor::fromHsv((++m_colours * 37) % 360, 160, 200);
        const int before = pane_repaints::g_repaints;
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
        m_scene->property("square").value<QObject *>()->setProperty("color", colour);
        if (!QTest::qWaitFor([&] { return !swapped.isEmpty() && pane_repaints::g_repaints > before; }, 5000))
            return {};
        return pane_repaints::g_lastRepaint;
    }

private slots:
    void initTestCase()
    {
        QCOMPARE(m_window.rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        pane_repaints::g_previous = qInstallMessageHandler(pane_repaints::readRepaints);
        QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=true"));

        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&m_engine);
        component.setData(pane_repaints::kScene, QUrl(QStringLiteral("qrc:/tst_desktop_pane_repaints.qml")));
        m_scene.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_scene, qPrintable(component.errorString()));
        m_window.resize(240, 120);
        m_scene->setParentItem(m_window.contentItem());
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        QTRY_VERIFY(pane_repaints::g_repaints > 0);
    }

    void cleanupTestCase()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("qt.scenegraph.softwarecontext.renderer.debug=false"));
        qInstallMessageHandler(pane_repaints::g_previous);
    }

    void iconsAreNotRepaintedWithOtherItems_data()
    {
        QTest::addColumn<QString>("icon");
        QTest::newRow("side pane toggle") << QStringLiteral("side-expand");
        QTest::newRow("side pane toggle, mirrored") << QStringLiteral("side-mirrored");
        QTest::newRow("main pane maximize") << QStringLiteral("main-maximize");
        QTest::newRow("main pane minimize") << QStringLiteral("main-minimize");
    }

    void iconsAreNotRepaintedWithOtherItems()
    {
        QFETCH(QString, icon);
        const QRect iconRect = sceneRect(qPrintable(icon));
        QVERIFY(!iconRect.isEmpty());
        // Drawn all the same: strokes over the blank window.
        const QImage shot = m_window.grabWindow();
        int stroked = 0;
        for (int y = iconRect.top(); y <= iconRect.bottom(); ++y) {
            for (int x = iconRect.left(); x <= iconRect.right(); ++x)
                stroked += shot.pixelColor(x, y).alpha() > 0 && shot.pixel(x, y) != shot.pixel(0, 0);
        }
        QVERIFY2(stroked > iconRect.width(), qPrintable(QStringLiteral("%1 is not drawn").arg(icon)));
        // Two frames: the first after the icons were drawn may still settle them.
        for (int frame = 0; frame < 2; ++frame) {
            const QRegion repainted = repaintSquare();
            // The frame was seen and drew the square.
            QVERIFY(repainted.contains(sceneRect("square")));
            QVERIFY2(!repainted.intersects(iconRect),
                     qPrintable(QStringLiteral("%1 repainted in a frame that changed only the square").arg(icon)));
        }
    }
};

TVR_TEST_MAIN_FUNCTION(TstDesktopPaneRepaints, argc, argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    tvr::test::setUpApplication();
    TstDesktopPaneRepaints test;
    return tvr::test::exec(&test, argc, argv);
}
#include "tst_desktop_pane_repaints.moc"
