import QtQuick
import QtQuick.Controls
import QtTest
import TvrTerminal

Item {
    id: page
    width: 400
    height: 400

    DismissKeyboardOnTapOutside {
        anchors.fill: parent

        TextField {
            id: search
            x: 20; y: 20; width: 200
            text: "招商"
        }
        TextField {
            id: other
            x: 20; y: 120; width: 200
        }
    }

    TestCase {
        name: "DismissKeyboardOnTapOutside"
        when: windowShown

        function test_tapOutsideTakesTheFocus() {
            search.forceActiveFocus()
            verify(search.activeFocus)
            mouseClick(search, 10, 10)
            verify(search.activeFocus, "a tap inside keeps the focus")
            mouseClick(page, 300, 300)
            verify(!search.activeFocus)
            compare(search.text, "招商")
        }

        function test_tapOnAnotherFieldMovesTheFocus() {
            search.forceActiveFocus()
            mouseClick(other, 10, 10)
            verify(other.activeFocus)
            verify(!search.activeFocus)
        }
    }
}
