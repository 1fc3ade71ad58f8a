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
                { tag: "dark", dark: true, filled: "#1fd97757", foreground: "#d97757" },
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
