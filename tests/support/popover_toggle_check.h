#pragma once

#include <QCoreApplication>
#include <QPoint>
#include <QQuickWindow>
#include <QTest>

#include <functional>

namespace tvr::test {

// A press and a release at one point, as a real mouse delivers a click.
inline void realClick(QQuickWindow *window, QPoint at)
{
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at, 20);
}

// The popover that the button at `opener` opens: a second click on the button
// closes it (its press must not close it for the release to open it again),
// and a click at `outside` closes it too. Check QTest::currentTestFailed()
// after it when more follows.
inline void verifyOpenerToggles(QQuickWindow *window, QPoint opener, QPoint outside,
                                const std::function<bool()> &shown)
{
    realClick(window, opener);
    QTRY_VERIFY(shown());
    realClick(window, opener);
    QTRY_VERIFY(!shown());
    // The release has been handled, and a later event loop turn opens nothing.
    QCoreApplication::processEvents();
    QVERIFY(!shown());

    realClick(window, opener);
    QTRY_VERIFY(shown());
    realClick(window, outside);
    QTRY_VERIFY(!shown());
    QCoreApplication::processEvents();
    QVERIFY(!shown());
}

} // namespace tvr::test
