/*
 * Checks that pressing an item by name in a shown window reaches that item's own click handling.
 * Each data row loads the same QML page into a fresh window, sends a hover, presses one name and
 * reads the root's "clicked" property; a last test covers a window without items.
 */
#include "screenshot_tap.h"
#include "support/test_main.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

// `--tap` must click like a person: also on a button inside a list view,
// whose Flickable filters the clicks of its children.
class TstScreenshotTap : public QObject
{
    Q_OBJECT

private slots:
    void pressesTheNamedItem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clicked");
        QTest::newRow("plain button") << "plain" << "plain";
        QTest::newRow("button in a list header") << "in-header" << "in-header";
        QTest::newRow("button in a list delegate") << "in-row-1" << "in-row-1";
        // Here the name is the link's target, so pressing "/profile" must leave "link:/profile" in
        // "clicked".
        QTest::newRow("inline link") << "/profile" << "link:/profile";
    }
    void pressesTheNamedItem()
    {
        QFETCH(QString, name);
        QFETCH(QString, clicked);
        QQuickWindow window;
        window.resize(390, 600);
        QQmlEngine engine;
        QQmlComponent component(&engine, QUrl::fromLocalFile(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/tap_targets.qml")));
        // Declared after the window and engine, so it is destroyed before both.
        std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(root, qPrintable(component.errorString()));
        root->setParentItem(window.contentItem());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // The window system has already delivered pointer events (a hover) stamped with its own clock.
        QMouseEvent hover(QEvent::MouseMove, QPointF(380, 590), window.mapToGlobal(QPointF(380, 590)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // A hand-built event carries timestamp 0; 5000 ms puts the window's last pointer event
        // ahead of that.
        hover.setTimestamp(5000);
        QCoreApplication::sendEvent(&window, &hover);
        QVERIFY(tvr::screenshot::pressItem(&window, name));
        // Polls, since the click may take effect only once events are processed.
        QTRY_COMPARE(root->property("clicked").toString(), clicked);
    }

    void nothingShownNothingPressed()
    {
        QQuickWindow window;
        QVERIFY(!tvr::screenshot::pressItem(&window, QStringLiteral("absent")));
    }
};

TVR_TEST_MAIN(TstScreenshotTap)
#include "tst_screenshot_tap.moc"
