import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// One past conversation: a card with its mode, title and time; tapping it
// opens the conversation, the bin at its end asks to delete it.
AbstractButton {
    id: entry
    objectName: "conversation-" + tid

    required property var tid
    required property string title
    required property string timeText
    required property int mode

    signal deleteRequested()

    readonly property real pad: TvrScreenUtil.spacingValue(14)

    implicitHeight: column.implicitHeight + 2 * pad
    hoverEnabled: true
    Accessible.name: title

    background: Item {
        TvrBoxShadow {
            anchors.fill: parent
            radius: 10
            shadows: TvrPalette.cardShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: TvrPalette.surface
            border.width: 1
            border.color: TvrPalette.borderSubtle
        }
        // The ink of a press or hover.
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: TvrPalette.textPrimary
            opacity: entry.down ? 0.08 : (entry.hovered ? 0.03 : 0)
            Behavior on opacity { NumberAnimation { duration: 120 } }
        }
    }

    contentItem: Item {}

    ColumnLayout {
        id: column
        x: entry.pad
        y: entry.pad
        width: entry.width - 2 * entry.pad
        spacing: TvrScreenUtil.spacingValue(6)

        RowLayout {
            Layout.fillWidth: true
            spacing: TvrScreenUtil.spacingValue(8)

            ConversationModeBadge {
                objectName: "conversation-mode-" + entry.tid
                mode: entry.mode
            }
            TvrText {
                objectName: "conversation-title-" + entry.tid
                Layout.fillWidth: true
                text: entry.title
                textStyle: TvrTypography.bodyStrong
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
            ToolButton {
                objectName: "conversation-delete-" + entry.tid
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
                padding: 0
                Accessible.name: "删除"
                ToolTip.text: "删除"
                ToolTip.visible: hovered
                contentItem: TvrIcon {
                    glyph: "\ue92e" // delete_outline
                    size: 18
                    color: TvrPalette.textTertiary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: entry.deleteRequested()
            }
        }
        TvrText {
            objectName: "conversation-time-" + entry.tid
            visible: entry.timeText.length > 0
            text: entry.timeText
            textStyle: TvrTypography.caption
            color: TvrPalette.textTertiary
        }
    }
}
