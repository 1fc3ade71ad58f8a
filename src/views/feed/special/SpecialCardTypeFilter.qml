pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// A material type filter of the special cards: a 28-high pill with the
// selected label and a down arrow, or a spinner while the list reloads (the
// filter is then disabled and its tooltip reads "正在加载物料"). Its menu
// lists every option; choosing one names the option's value.
Rectangle {
    id: root
    required property string label
    property var options: [] // specialCardChoice values
    property bool loading: false
    property string loadingKey: ""
    property string idleToolTip: "筛选物料类型"
    signal chosen(string value)

    readonly property string toolTipText: root.loading ? "正在加载物料" : root.idleToolTip
    // Made on the first tap: a card is made with its filter and seldom opens it.
    property Popup menu: null

    implicitWidth: row.implicitWidth + 2 * TvrScreenUtil.spacingValue(10)
    implicitHeight: TvrScreenUtil.spacingValue(28)
    width: implicitWidth
    height: implicitHeight
    radius: 8
    color: TvrPalette.surface
    border.width: 1
    border.color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.32)
    Accessible.role: Accessible.ButtonMenu
    Accessible.name: root.label
    Accessible.description: root.toolTipText

    Row {
        id: row
        anchors.centerIn: parent
        spacing: TvrScreenUtil.spacingValue(4)
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
            color: TvrPalette.accentText
        }
        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            CircularProgress {
                objectName: root.loadingKey
                anchors.centerIn: parent
                visible: root.loading
                size: 14
                strokeWidth: 2
                color: TvrPalette.accent
                trackColor: "transparent"
            }
            TvrIcon {
                anchors.centerIn: parent
                visible: !root.loading
                glyph: "\ue313" // keyboard_arrow_down
                size: 16
                color: TvrPalette.accentText
            }
        }
    }

    HoverHandler {
        id: hover
        cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    ToolTip.visible: hover.hovered
    ToolTip.text: root.toolTipText
    TapHandler {
        enabled: root.enabled && !root.loading
        // Toggles: the menu leaves a press on the pill alone.
        onTapped: root.toggleMenu()
    }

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
            objectName: "special-card-filter-menu"
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            y: root.height + 2
            x: root.width - width
            padding: 0
            width: Math.max(root.width, TvrScreenUtil.spacingValue(140))
            background: Rectangle {
                radius: 8
                color: TvrPalette.surfaceElevated
                border.width: 1
                border.color: TvrPalette.border
            }
            Column {
                width: popup.width
                Repeater {
                    model: root.options.length
                    delegate: Rectangle {
                        id: option
                        required property int index
                        readonly property specialCardChoice choice: root.options[option.index]
                        objectName: "special-card-filter-option-" + option.choice.key
                        width: popup.width
                        height: 48
                        color: optionHover.containsMouse ? TvrPalette.surfaceHover : "transparent"
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            x: TvrScreenUtil.spacingValue(12)
                            width: parent.width - 2 * x
                            text: option.choice.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Medium)
                            color: option.choice.label === root.label ? TvrPalette.accentText : TvrPalette.textPrimary
                        }
                        MouseArea {
                            id: optionHover
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: {
                                popup.close()
                                root.chosen(option.choice.key)
                            }
                        }
                    }
                }
            }
        }
    }
}
