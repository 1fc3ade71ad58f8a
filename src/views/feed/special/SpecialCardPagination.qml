pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Page buttons of a special card's material list: previous, every page from
// 1 to the page count (no elision) and next, in a row that scrolls sideways
// when it is wider than the room, right-aligned otherwise.
Item {
    id: root
    required property int page
    required property int pageCount
    // "agent-workbench-pagination" or "value-communication-pagination".
    required property string keyPrefix
    signal pageChosen(int page)

    readonly property real buttonSize: TvrScreenUtil.spacingValue(26)

    implicitHeight: root.buttonSize
    clip: true

    Flickable {
        id: strip
        anchors.fill: parent
        contentWidth: row.implicitWidth
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        interactive: contentWidth > width
        boundsBehavior: Flickable.StopAtBounds

        Row {
            id: row
            x: Math.max(0, strip.width - implicitWidth)
            spacing: TvrScreenUtil.spacingValue(6)

            SpecialCardPageButton {
                objectName: root.keyPrefix + "-previous"
                size: root.buttonSize
                arrow: SpecialCardPageButton.Previous
                iconSize: 15
                tappable: root.page > 1
                onTapped: root.pageChosen(root.page - 1)
            }
            Repeater {
                model: Math.max(1, root.pageCount)
                delegate: SpecialCardPageButton {
                    required property int index
                    objectName: root.keyPrefix + "-page-" + (index + 1)
                    size: root.buttonSize
                    number: index + 1
                    selected: index + 1 === root.page
                    tappable: !selected
                    onTapped: root.pageChosen(index + 1)
                }
            }
            SpecialCardPageButton {
                objectName: root.keyPrefix + "-next"
                size: root.buttonSize
                arrow: SpecialCardPageButton.Next
                iconSize: 20
                tappable: root.page < root.pageCount
                onTapped: root.pageChosen(root.page + 1)
            }
        }
    }
}
