import QtQuick
import QtQuick.Controls
import TvrTerminal

// A full-width error strip with a close button.
Rectangle {
    id: root
    required property string message
    signal closeRequested()

    implicitHeight: Math.max(40, text.implicitHeight + 16)
    color: TvrPalette.dangerSoft
    Accessible.role: Accessible.AlertMessage
    Accessible.name: message

    TvrIcon {
        id: icon
        x: TvrAdaptive.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\ue001" // error
        size: 18
        color: TvrPalette.accentText
    }
    TvrText {
        id: text
        objectName: root.objectName + "-message"
        x: icon.x + icon.width + 8
        width: closeButton.x - x - 8
        anchors.verticalCenter: parent.verticalCenter
        text: root.message
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        textStyle: TvrTypography.body
    }
    Rectangle {
        id: closeButton
        objectName: root.objectName + "-close"
        anchors.right: parent.right
        anchors.rightMargin: TvrAdaptive.horizontalPadding - 6
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 30
        radius: 15
        color: closeHover.hovered ? TvrPalette.surfaceHover : "transparent"
        Accessible.role: Accessible.Button
        Accessible.name: "关闭"
        Accessible.onPressAction: root.closeRequested()
        TvrIcon {
            anchors.centerIn: parent
            glyph: "\ue5cd" // close
            size: 18
            color: TvrPalette.textSecondary
        }
        HoverHandler { id: closeHover; cursorShape: Qt.PointingHandCursor }
        TapHandler { onTapped: root.closeRequested() }
        ToolTip.visible: closeHover.hovered
        ToolTip.text: "关闭"
        ToolTip.delay: 500
    }
}
