import QtQuick
import QtQuick.Controls
import TvrTerminal

// The news flash item's hover card: title, full time, "问AI" and the description.
Rectangle {
    id: root
    required property string title
    required property string fullTimeText
    required property string description
    required property real maxHeight
    signal askAi()
    signal cardHovered(bool hovered)

    height: Math.min(root.maxHeight, content.height + 8 + descriptionText.implicitHeight + 24)
    radius: 12
    color: TvrPalette.surface
    border.color: TvrPalette.border
    border.width: 1

    TvrBoxShadow {
        anchors.fill: parent
        z: -1
        radius: root.radius
        shadows: TvrPalette.overlayShadow
    }
    HoverHandler {
        onHoveredChanged: root.cardHovered(hovered)
    }

    Column {
        id: content
        x: 12
        y: 12
        width: root.width - 24
        spacing: 8

        TvrText {
            width: parent.width
            text: root.title
            textStyle: TvrTypography.bodyStrong
            font.pixelSize: 15
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Item {
            width: parent.width
            height: 28

            TvrText {
                anchors.left: parent.left
                anchors.right: askButton.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: root.fullTimeText
                visible: root.fullTimeText.length > 0
                textStyle: TvrTypography.caption
                font.pixelSize: 12
                font.family: "DejaVu Sans"
                elide: Text.ElideRight
            }
            Button {
                id: askButton
                objectName: "financial-telegraph-ask-ai"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                implicitHeight: 28
                padding: 4
                icon.width: 14
                icon.height: 14
                contentItem: Row {
                    spacing: 4
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue65f" // auto_awesome
                        size: 14
                        color: TvrPalette.accentText
                    }
                    TvrText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "问AI"
                        textStyle: TvrTypography.caption
                        color: TvrPalette.accentText
                    }
                }
                Accessible.name: "问AI"
                onClicked: root.askAi()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
    }
    Flickable {
        x: 12
        y: content.y + content.height + 8
        width: root.width - 24
        height: Math.max(0, root.height - y - 12)
        contentHeight: descriptionText.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        TvrText {
            id: descriptionText
            width: parent.width
            text: root.description
            wrapMode: Text.Wrap
            textStyle: TvrTypography.body
            font.pixelSize: 15
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.65
        }
    }
}
