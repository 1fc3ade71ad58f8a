pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/notifications": the notifications sent about the user's company with a
// summary of the unread ones. Tapping a record marks it read; read marks
// last as long as the page.
ProfileSubpageScaffold {
    id: page
    objectName: "notification-records-page"
    keyPrefix: "notification-records"
    required property string location

    // The content column: the frame's width limit, less the side margins.
    readonly property real sideMargin: TvrAdaptive.horizontalPadding
    readonly property real bodyWidth: Math.max(0, Math.min(page.bodyMaxWidth, page.width - 2 * page.sideMargin))

    title: "通知记录"

    readonly property NotificationRecordsViewModel vm: NotificationRecordsViewModel {
        services: AppServices
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: TvrSpacing.x4
        spacing: TvrSpacing.x4

        NotificationSummaryCard {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: page.bodyWidth
            unreadCount: page.vm.unreadCount
            recordCount: page.vm.recordCount
            onMarkAllReadRequested: page.vm.markAllRead()
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            CircularProgress {
                objectName: "notification-records-loading"
                anchors.centerIn: parent
                visible: page.vm.bodyState === NotificationRecordsViewModel.Loading
            }

            ColumnLayout {
                objectName: "notification-records-error"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page.sideMargin, 360)
                visible: page.vm.bodyState === NotificationRecordsViewModel.Failed
                spacing: TvrSpacing.x3
                TvrIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: "\ue7f6" // notifications_off
                    size: 40
                    color: TvrPalette.textTertiary
                }
                TvrText {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.vm.errorText
                    textStyle: TvrTypography.body
                    color: TvrPalette.textSecondary
                }
                Button {
                    objectName: "notification-records-reload"
                    Layout.alignment: Qt.AlignHCenter
                    highlighted: true
                    text: "重新加载"
                    onClicked: page.vm.requestLoad()
                }
            }

            ColumnLayout {
                objectName: "notification-records-empty"
                anchors.centerIn: parent
                visible: page.vm.bodyState === NotificationRecordsViewModel.Empty
                spacing: TvrSpacing.x3
                TvrIcon {
                    Layout.alignment: Qt.AlignHCenter
                    glyph: "\ue7f5" // notifications_none
                    size: 40
                    color: TvrPalette.textTertiary
                }
                TvrText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "暂无通知记录"
                    textStyle: TvrTypography.body
                    color: TvrPalette.textSecondary
                }
            }

            ListView {
                id: list
                objectName: "notification-records-list"
                anchors.fill: parent
                visible: page.vm.bodyState === NotificationRecordsViewModel.Records
                clip: true
                spacing: TvrSpacing.x3
                model: page.vm.records
                bottomMargin: TvrSpacing.x6
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                delegate: NotificationRecordCard {
                    id: card
                    x: (list.width - card.width) / 2
                    width: page.bodyWidth
                    onTapped: page.vm.markAsRead(card.recordId)
                }
            }
        }
    }
}
