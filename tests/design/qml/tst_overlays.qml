import QtQuick
import QtQuick.Controls
import QtTest
import TvrTerminal

// Every modal popup kind dims the page with the palette's one scrim, in both
// themes (a light tint over a dark page would lighten it).
Item {
    id: page
    width: 400
    height: 600

    Popup { id: popup; modal: true; dim: true; width: 200; height: 100 }
    Dialog { id: dialog; modal: true; width: 200; height: 100; title: "确认" }
    Drawer { id: drawer; modal: true; edge: Qt.BottomEdge; width: page.width; height: 200 }

    TestCase {
        name: "Overlays"
        when: windowShown

        function cleanup() {
            popup.close()
            dialog.close()
            drawer.close()
            tryVerify(() => !popup.visible && !dialog.visible && !drawer.visible)
            TvrPalette.dark = false
        }

        // The visible dimmers the open popups have laid in the overlay.
        function dimmers() {
            const overlay = page.Overlay.overlay
            const found = []
            for (let i = 0; i < overlay.children.length; ++i) {
                const child = overlay.children[i]
                if (child.visible && child.color !== undefined && child.width === overlay.width)
                    found.push(child)
            }
            return found
        }

        function test_scrim_data() {
            const rows = []
            for (const dark of [false, true]) {
                for (const kind of ["popup", "dialog", "drawer"])
                    rows.push({ tag: kind + (dark ? " dark" : " light"), kind: kind, dark: dark })
            }
            return rows
        }
        function test_scrim(data) {
            TvrPalette.dark = data.dark
            const control = data.kind === "popup" ? popup : data.kind === "dialog" ? dialog : drawer
            control.open()
            tryVerify(() => control.opened)
            const found = dimmers()
            compare(found.length, 1)
            verify(Qt.colorEqual(found[0].color, TvrPalette.scrim),
                   String(found[0].color) + " is not " + String(TvrPalette.scrim))
            // Dark enough to dim: no channel brighter than a third.
            verify(found[0].color.r < 0.34 && found[0].color.g < 0.34 && found[0].color.b < 0.34)
        }
    }
}
