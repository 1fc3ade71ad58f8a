import QtQuick
import QtTest
import TvrTerminal

Item {
    id: page
    width: 390
    height: 700

    AppToastScope {
        id: scope
        anchors.fill: parent
    }

    function card(id) {
        return testCase.findChild(scope, "app_toast_" + id)
    }
    function part(id, name) {
        const c = card(id)
        return c ? testCase.findChild(c, name) : null
    }

    TestCase {
        id: testCase
        name: "AppToastScope"
        when: windowShown

        function init() {
            AppToast.reset()
            TvrPalette.dark = false
            page.width = 390
        }
        function cleanup() {
            AppToast.reset()
            TvrPalette.dark = false
        }

        function test_stackScalesAndFourthDismissesOldest() {
            const a = AppToast.success("第一条")
            const b = AppToast.info("第二条")
            const c = AppToast.warning("第三条")
            tryVerify(() => card(a) && card(b) && card(c))
            tryCompare(part(a, "app_toast_card"), "scale", 0.92, 1000)
            tryCompare(part(b, "app_toast_card"), "scale", 0.96, 1000)
            tryCompare(part(c, "app_toast_card"), "scale", 1.0, 1000)
            // Newest on top.
            verify(card(c).y < card(b).y && card(b).y < card(a).y)

            const d = AppToast.error("第四条")
            tryVerify(() => card(a) === null, 2000)
            tryCompare(part(b, "app_toast_card"), "scale", 0.92, 1000)
            tryCompare(part(c, "app_toast_card"), "scale", 0.96, 1000)
            tryCompare(part(d, "app_toast_card"), "scale", 1.0, 1000)
        }

        function test_width_data() {
            return [
                { tag: "300", window: 300, width: 268 },
                { tag: "390", window: 390, width: 358 },
                { tag: "1920", window: 1920, width: 380 },
            ]
        }
        function test_width(data) {
            page.width = data.window
            const id = AppToast.info("宽度")
            tryVerify(() => part(id, "app_toast_card"))
            compare(part(id, "app_toast_card").width, data.width)
        }

        function test_kindColours_data() {
            return [
                { tag: "error light", dark: false, kind: AppToast.Error, surface: "#fdf3ef", badge: "" },
                { tag: "error dark", dark: true, kind: AppToast.Error, surface: "#1a1a1e", badge: "#1fd97757" },
                { tag: "success light", dark: false, kind: AppToast.Success, surface: "#eff5f2", badge: "" },
                { tag: "warning dark", dark: true, kind: AppToast.Warning, surface: "#1a1a1e", badge: "#1c1810" },
            ]
        }
        function test_kindColours(data) {
            TvrPalette.dark = data.dark
            const id = AppToast.show(data.kind, "颜色")
            tryVerify(() => part(id, "app_toast_surface"))
            verify(Qt.colorEqual(part(id, "app_toast_surface").color, data.surface),
                   "surface " + part(id, "app_toast_surface").color)
            if (data.badge !== "")
                verify(Qt.colorEqual(part(id, "app_toast_badge").color, data.badge),
                       "badge " + part(id, "app_toast_badge").color)
        }

        function test_longMessageKeepsThreeLines() {
            const id = AppToast.info("一行\n两行\n三行\n四行\n五行")
            tryVerify(() => part(id, "app_toast_message"))
            const text = part(id, "app_toast_message")
            compare(text.lineCount, 3)
            verify(text.truncated)
        }

        function test_hoverHoldsTheToast() {
            const id = AppToast.success("悬停")
            tryVerify(() => part(id, "app_toast_surface"))
            wait(300) // the enter animation has finished
            const surface = part(id, "app_toast_surface")
            mouseMove(surface, surface.width / 2, surface.height / 2)
            tryVerify(() => AppToast.isPaused(id))
            mouseMove(page, 5, page.height - 5)
            tryVerify(() => !AppToast.isPaused(id))
        }

        function test_swipe_data() {
            return [
                { tag: "down does nothing", dy: 60, dismissed: false },
                { tag: "up a little settles back", dy: -6, dismissed: false },
                { tag: "up past a quarter dismisses", dy: -40, dismissed: true },
            ]
        }
        function test_swipe(data) {
            const id = AppToast.error("滑动")
            tryVerify(() => part(id, "app_toast_surface"))
            wait(300)
            const surface = part(id, "app_toast_surface")
            mouseDrag(surface, surface.width / 2, surface.height / 2, 0, data.dy)
            if (data.dismissed) {
                verify(AppToast.visibleIds.indexOf(id) < 0)
                tryVerify(() => card(id) === null, 2000)
            } else {
                verify(AppToast.visibleIds.indexOf(id) >= 0)
                tryCompare(part(id, "app_toast_card"), "y", 0, 1000)
            }
        }
    }
}
