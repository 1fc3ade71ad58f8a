import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// A landing text shown as a centred card: heading, summary and the body as
// selectable plain text.
Flickable {
    id: root
    objectName: "push-text-card"
    required property string title
    required property string summary
    required property string body

    contentWidth: width
    contentHeight: card.height + 2 * TvrSpacing.x5
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}

    Rectangle {
        id: card
        x: (root.width - width) / 2
        y: TvrSpacing.x5
        width: Math.min(880, root.width - 2 * TvrAdaptive.horizontalPadding)
        height: column.implicitHeight + 2 * TvrSpacing.x5
        radius: 16
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle

        ColumnLayout {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: TvrSpacing.x5
            spacing: TvrSpacing.x3

            TvrText {
                objectName: "push-text-card-title"
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                textStyle: TvrTypography.panelTitle
                wrapMode: Text.Wrap
            }
            TvrText {
                objectName: "push-text-card-summary"
                Layout.fillWidth: true
                visible: root.summary !== ""
                text: root.summary
                textFormat: Text.PlainText
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
                wrapMode: Text.Wrap
            }
            PushSelectableText {
                objectName: "push-text-card-body"
                Layout.fillWidth: true
                text: root.body !== "" ? root.body : "暂无正文内容"
                textStyle: TvrTypography.body
            }
        }
    }
}
