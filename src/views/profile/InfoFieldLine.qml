import QtQuick
import QtQuick.Layouts
import TvrTerminal

// "label：value" of a personal-information item; the value may be a link.
RowLayout {
    id: line
    required property string label
    required property string value
    // Non-empty: the value is a link to this route location.
    property string location
    signal linkActivated()

    spacing: 0

    TvrText {
        Layout.alignment: Qt.AlignTop
        text: line.label + "："
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
        font.weight: 600
    }
    Text {
        objectName: "value"
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        text: line.value
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.family: TvrTypography.body.font.family
        font.pixelSize: TvrTypography.body.font.pixelSize
        font.weight: line.location.length > 0 ? 700 : 400
        font.underline: line.location.length > 0
        color: line.location.length > 0 ? TvrPalette.accentText : TvrPalette.textBody

        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.margins: -2
            radius: 4
            color: TvrPalette.accentHoverOverlay
            visible: linkHover.hovered
        }
        HoverHandler {
            id: linkHover
            enabled: line.location.length > 0
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            enabled: line.location.length > 0
            onTapped: line.linkActivated()
        }
    }
}
