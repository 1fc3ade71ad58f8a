pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The three-dot menu of a special card row: one entry per action (48 high),
// disabled entries greyed and not choosable. `entries` holds
// specialCardMenuEntry values.
Item {
    id: root
    property var entries: []
    property string toolTipText: "更多操作"
    signal chosen(int index)

    readonly property bool hasEntries: root.entries.length > 0
    // Made on the first tap: a list makes every row's button and opens few menus.
    property Popup menu: null

    implicitWidth: TvrScreenUtil.spacingValue(30)
    implicitHeight: TvrScreenUtil.spacingValue(30)

    TvrIcon {
        anchors.centerIn: parent
        glyph: "\ue5d3" // more_horiz
        size: 18
        color: root.enabled && root.hasEntries ? TvrPalette.accentText : TvrPalette.textTertiary
    }
    // A MouseArea, not a TapHandler: it takes the press, so the row beneath
    // does not see the tap as its own.
    MouseArea {
        id: area
        anchors.fill: parent
        enabled: root.enabled && root.hasEntries
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        // Toggles: the menu leaves a press on this button alone.
        onClicked: root.toggleMenu()
    }
    ToolTip.visible: area.containsMouse
    ToolTip.text: root.toolTipText
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: root.toolTipText

    // Hidden with its card (a list keeps a card scrolled out of view hidden,
    // for the next row of its kind), the menu closes: left open, it would float
    // over the list and come back on another card.
    onVisibleChanged: if (!root.visible && root.menu) root.menu.close()

    function toggleMenu() {
        if (!root.menu)
            root.menu = menuComponent.createObject(root) as Popup
        if (root.menu.visible)
            root.menu.close()
        else
            root.menu.open()
    }

    Component {
        id: menuComponent
        Popup {
            id: popup
            objectName: "special-card-row-menu"
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            y: root.height
            x: root.width - width
            padding: 0
            width: TvrScreenUtil.spacingValue(140)
            background: Rectangle {
                radius: 8
                color: TvrPalette.surfaceElevated
                border.width: 1
                border.color: TvrPalette.border
            }
            Column {
                width: popup.width
                Repeater {
                    model: root.entries.length
                    delegate: Rectangle {
                        id: entry
                        required property int index
                        // Entries arrive as specialCardMenuEntry values or plain objects.
                        readonly property var entryData: root.entries[entry.index]
                        readonly property string label: entry.entryData.label
                        readonly property bool choosable: entry.entryData.enabled
                        objectName: "special-card-menu-entry-" + entry.index
                        width: popup.width
                        height: 48
                        color: entryHover.containsMouse && entry.choosable ? TvrPalette.surfaceHover : "transparent"
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            x: TvrScreenUtil.spacingValue(12)
                            width: parent.width - 2 * x
                            text: entry.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Medium)
                            color: entry.choosable ? TvrPalette.textPrimary : TvrPalette.textTertiary
                        }
                        // Takes the press: nothing beneath the menu sees the tap.
                        MouseArea {
                            id: entryHover
                            anchors.fill: parent
                            hoverEnabled: true
                            enabled: entry.choosable
                            onClicked: {
                                popup.close()
                                root.chosen(entry.index)
                            }
                        }
                    }
                }
            }
        }
    }
}
