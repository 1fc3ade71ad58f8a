import QtQuick
import QtQuick.Controls
import QtTest
import TvrTerminal

Item {
    id: page
    width: 600
    height: 400

    Button { id: filled; text: "查看报告"; highlighted: true }
    Button { id: outlined; y: 50; text: "问 AI" }
    Switch { id: toggle; y: 100 }
    TextField { id: field; y: 150; width: 200 }
    Button { id: filledOff; y: 200; text: "生成报告"; highlighted: true; enabled: false }
    Button { id: outlinedOff; y: 250; text: "问 AI"; enabled: false }
    Button { id: flatOff; y: 300; text: "更多"; flat: true; enabled: false }
    Button { id: flatOn; y: 350; text: "查看全部"; flat: true }

    TestCase {
        name: "TvrStyle"
        when: windowShown

        function cleanup() {
            TvrPalette.dark = false
            toggle.checked = false
        }

        function test_buttons_data() {
            return [
                { tag: "light", dark: false, filled: "#191816", foreground: "#ffffff" },
                { tag: "dark", dark: true, filled: "#1fd97757", foreground: "#dd8669" },
            ]
        }
        function test_buttons(data) {
            TvrPalette.dark = data.dark
            verify(Qt.colorEqual(filled.background.color, data.filled), String(filled.background.color))
            verify(Qt.colorEqual(filled.contentItem.color, data.foreground))
            compare(filled.background.radius, 10)
            compare(outlined.background.border.width, 1)
            verify(filled.height >= 40)
        }

        function luminance(c) {
            const channel = v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4)
            return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b)
        }
        function contrast(a, b) {
            const la = luminance(a), lb = luminance(b)
            return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05)
        }
        // `top`, with an opacity, laid over an opaque `ground`.
        function over(top, opacity, ground) {
            const a = top.a * opacity
            return Qt.rgba(top.r * a + ground.r * (1 - a), top.g * a + ground.g * (1 - a),
                           top.b * a + ground.b * (1 - a), 1)
        }

        // Disabled, a button keeps its shape and a label that reads on it.
        function test_disabledButtons_data() {
            return [
                { tag: "light filled", dark: false, button: "filled" },
                { tag: "light outlined", dark: false, button: "outlined" },
                { tag: "light flat", dark: false, button: "flat" },
                { tag: "dark filled", dark: true, button: "filled" },
                { tag: "dark outlined", dark: true, button: "outlined" },
                { tag: "dark flat", dark: true, button: "flat" },
            ]
        }
        function test_disabledButtons(data) {
            TvrPalette.dark = data.dark
            const button = { filled: filledOff, outlined: outlinedOff, flat: flatOff }[data.button]
            verify(!button.enabled)
            const ground = TvrPalette.surface
            const fill = over(button.background.color, button.opacity, ground)
            const text = over(button.contentItem.color, button.opacity, fill)
            const ratio = contrast(text, fill)
            verify(ratio >= 4.5, data.tag + ": " + text + " on " + fill + " is " + ratio.toFixed(2))
            if (data.button === "filled")
                verify(contrast(fill, ground) > 1.05 || button.background.border.width > 0, "filled keeps a shape")
        }

        // A text button's label is the only sign it is a button: it reads at
        // 4.5:1 on every page and card fill it sits on.
        function test_flatButtonLabelReads_data() {
            const rows = []
            for (const dark of [false, true]) {
                for (const fill of ["canvas", "background", "surface", "surfaceMuted", "surfaceSubtle", "surfaceAccent"])
                    rows.push({ tag: (dark ? "dark " : "light ") + fill, dark: dark, fill: fill })
            }
            return rows
        }
        function test_flatButtonLabelReads(data) {
            TvrPalette.dark = data.dark
            const ground = TvrPalette[data.fill]
            const ratio = contrast(over(flatOn.contentItem.color, flatOn.opacity, ground), ground)
            verify(ratio >= 4.5, data.tag + ": " + flatOn.contentItem.color + " is " + ratio.toFixed(2))
        }

        function test_lightSwitchThumbIsWhiteOnAndOff() {
            compare(String(toggle.thumbColor), "#ffffff")
            toggle.checked = true
            compare(String(toggle.thumbColor), "#ffffff")
            verify(Qt.colorEqual(toggle.trackColor, "#d97757"))
            TvrPalette.dark = true
            verify(Qt.colorEqual(toggle.thumbColor, "#f4f4f6"))
        }

        function test_fieldBorderFollowsFocus() {
            verify(Qt.colorEqual(field.background.border.color, TvrPalette.border))
            field.forceActiveFocus()
            verify(Qt.colorEqual(field.background.border.color, "#d97757"))
            compare(field.background.border.width, 1.4)
            compare(field.background.radius, 14)
        }
    }
}
