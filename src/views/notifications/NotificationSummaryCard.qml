import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The unread count, the number of records and the sync state, with the
// "mark all read" button. The metrics stand side by side from 520 wide.
TvrPanel {
    id: root
    objectName: "notification-summary-card"
    required property int unreadCount
    required property int recordCount
    readonly property bool stacked: root.width < 520
    signal markAllReadRequested()

    radius: 12
    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x4

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TvrSpacing.x4
        spacing: TvrSpacing.x3

        RowLayout {
            Layout.fillWidth: true
            TvrText {
                Layout.fillWidth: true
                text: "通知概览"
                textStyle: TvrTypography.panelTitle
            }
            AbstractButton {
                id: markAll
                objectName: "notification-mark-all-read"
                enabled: root.unreadCount >= 1
                padding: 6
                onClicked: root.markAllReadRequested()
                contentItem: Row {
                    spacing: 4
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue877" // done_all
                        size: 18
                        color: markAll.enabled ? TvrPalette.accentText : TvrPalette.textTertiary
                    }
                    TvrText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "全部已读"
                        textStyle: TvrTypography.label
                        color: markAll.enabled ? TvrPalette.accentText : TvrPalette.textTertiary
                    }
                }
                background: Rectangle {
                    radius: 6
                    color: markAll.hovered && markAll.enabled ? TvrPalette.accentSoft : "transparent"
                }
            }
        }

        GridLayout {
            objectName: "notification-summary-metrics"
            Layout.fillWidth: true
            columns: root.stacked ? 1 : 3
            rowSpacing: TvrSpacing.x2
            columnSpacing: TvrSpacing.x3
            SummaryMetric {
                objectName: "notification-metric-unread"
                Layout.fillWidth: true
                Layout.preferredWidth: 1 // equal shares side by side
                label: "未读"
                value: String(root.unreadCount)
                valueColor: TvrPalette.accentText
            }
            SummaryMetric {
                objectName: "notification-metric-total"
                Layout.fillWidth: true
                Layout.preferredWidth: 1 // equal shares side by side
                label: "总记录"
                value: String(root.recordCount)
                valueColor: TvrPalette.accentText
            }
            SummaryMetric {
                objectName: "notification-metric-state"
                Layout.fillWidth: true
                Layout.preferredWidth: 1 // equal shares side by side
                label: "状态"
                value: "已同步"
                valueColor: TvrPalette.successText
            }
        }
    }
}
