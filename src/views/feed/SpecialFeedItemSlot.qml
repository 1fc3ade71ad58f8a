import QtQuick
import TvrTerminal

// Where a special card goes in the feed list: for now a neutral panel with
// the card's title and summary, at most 1180 wide and centred.
Item {
    id: root
    objectName: "special-card-panel-" + root.feedItemId

    required property string feedItemId
    required property string title
    required property string summary

    readonly property real padding: TvrScreenUtil.spacingValue(16)

    implicitHeight: panel.height

    TvrPanel {
        id: panel
        width: Math.min(root.width, 1180)
        height: column.implicitHeight + 2 * root.padding
        anchors.horizontalCenter: parent.horizontalCenter
        radius: 14

        Column {
            id: column
            x: root.padding
            y: root.padding
            width: panel.width - 2 * root.padding
            spacing: TvrScreenUtil.spacingValue(6)

            TvrText {
                width: parent.width
                text: root.title
                textStyle: TvrTypography.bodyStrong
                wrapMode: Text.Wrap
            }
            TvrText {
                width: parent.width
                visible: root.summary.length > 0
                text: root.summary
                textStyle: TvrTypography.body
                color: TvrPalette.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
    }
}
