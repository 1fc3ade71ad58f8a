import QtQuick
import QtTest
import TvrTerminal
import DesignTest

Item {
    id: page
    width: 400
    height: 800

    CircularThemeTransitionHost {
        id: host
        anchors.fill: parent
        controller: TestThemeController
        duration: 300

        Rectangle {
            id: content
            objectName: "themed-content"
            anchors.fill: parent
            color: TvrPalette.background
            MouseArea {
                id: below
                anchors.fill: parent
            }
        }
    }

    SignalSpy {
        id: clicks
        target: below
        signalName: "clicked"
    }

    TestCase {
        name: "CircularThemeTransitionHost"
        when: windowShown

        function init() {
            host.animationsEnabled = true
            TvrPalette.controller = TestThemeController
            if (TestThemeController.themeMode !== ThemeModeController.Light) {
                TestThemeController.selectThemeMode(ThemeModeController.Light)
                tryCompare(TestThemeController, "themeMode", ThemeModeController.Light)
            }
            tryCompare(host, "revealing", false)
            clicks.clear()
        }

        function test_maximumRadius() {
            fuzzyCompare(host.runner.maximumRadiusFor(Qt.point(0, 0), Qt.size(400, 800)), 894.43, 0.01)
            fuzzyCompare(host.runner.maximumRadiusFor(Qt.point(200, 400), Qt.size(400, 800)), 447.21, 0.01)
        }

        function test_revealFromTapPoint() {
            const overlay = findChild(host, "circular-theme-transition-overlay")
            let closed = false
            TestThemeController.selectThemeMode(ThemeModeController.Dark, Qt.point(0, 0), () => { closed = true })
            tryCompare(host, "revealing", true)
            verify(overlay.visible)
            // The new theme is applied below the old look at once.
            tryCompare(TestThemeController, "themeMode", ThemeModeController.Dark)
            verify(closed)
            verify(TvrPalette.dark)
            verify(Qt.colorEqual(content.color, "#0e0e10"))
            // Pointer input reaches the application below the overlay.
            mouseClick(page, 200, 400)
            compare(clicks.count, 1)
            tryVerify(() => host.runner.radius > 0, 1000)
            tryCompare(host, "revealing", false, 2000)
            verify(!overlay.visible)
        }

        function test_secondChangeRestartsTheReveal() {
            TestThemeController.selectThemeMode(ThemeModeController.Dark, Qt.point(0, 0))
            tryCompare(host, "revealing", true)
            tryVerify(() => host.runner.radius > 0, 1000)
            TestThemeController.selectThemeMode(ThemeModeController.Light, Qt.point(400, 800))
            tryCompare(TestThemeController, "themeMode", ThemeModeController.Light)
            tryVerify(() => host.revealing && host.runner.origin === Qt.point(400, 800), 1000)
            tryCompare(host, "revealing", false, 2000)
            verify(!TvrPalette.dark)
        }

        function test_withoutOriginOrAnimationsChangesAtOnce_data() {
            return [
                { tag: "no origin", origin: undefined, animations: true },
                { tag: "animations disabled", origin: Qt.point(10, 10), animations: false },
            ]
        }
        function test_withoutOriginOrAnimationsChangesAtOnce(data) {
            host.animationsEnabled = data.animations
            TestThemeController.selectThemeMode(ThemeModeController.Dark, data.origin)
            compare(TestThemeController.themeMode, ThemeModeController.Dark)
            verify(!host.revealing)
            wait(50)
            verify(!host.revealing)
        }
    }
}
