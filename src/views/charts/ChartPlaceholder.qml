pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import TvrTerminal

// A muted panel with an icon, a message and an optional outlined button.
Rectangle {
    id: root
    property string icon: "\uf22b"
    property string message
    property bool emptyStyle: true
    property string actionLabel
    signal actionTriggered()

    radius: 12
    color: TvrPalette.surfaceMuted

    Column {
        anchors.centerIn: parent
        width: parent.width - 32
        spacing: 8

        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: root.icon
            size: 28
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "super-chart-placeholder-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            text: root.message
            textStyle: root.emptyStyle ? TvrTypography.emptyState : TvrTypography.body
            color: root.emptyStyle ? TvrTypography.emptyState.color : TvrPalette.textSecondary
        }
        Button {
            id: action
            objectName: "super-chart-placeholder-action"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: root.actionLabel.length > 0
            text: root.actionLabel
            flat: true
            font: TvrTypography.caption.font
            onClicked: root.actionTriggered()
            contentItem: TvrText {
                text: action.text
                textStyle: TvrTypography.caption
                color: TvrPalette.textPrimary
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 30
                implicitWidth: 72
                radius: 15
                color: "transparent"
                border.width: 1
                border.color: TvrPalette.border
            }
        }
    }
}
