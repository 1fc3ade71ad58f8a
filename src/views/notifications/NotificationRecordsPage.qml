pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/notifications": the notifications sent about the user's company with a
// summary of the unread ones. Tapping a record marks it read; read marks
// last as long as the page.
Page {
    id: page
    objectName: "notification-records-page"
    required property string location

    // The content column: limited on wide windows, the full width below 900.
    readonly property real maxBodyWidth: page.width >= 1024 ? 1040 : (page.width >= 900 ? 920 : 1e9)
    readonly property real sideMargin: TvrAdaptive.horizontalPadding
    readonly property real bodyWidth: Math.min(page.maxBodyWidth, page.width - 2 * page.sideMargin)

    title: "通知记录"
    background: Rectangle { color: TvrPalette.background }

    readonly property NotificationRecordsViewModel vm: NotificationRecordsViewModel {
        services: AppServices
    }

    header: ToolBar {
        objectName: "notification-records-app-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "notification-records-back"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                Layout.fillWidth: true
                Layout.rightMargin: 48
                horizontalAlignment: Text.AlignHCenter
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
            }
        }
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
                visible: page.vm.bodyState === "loading"
            }

            ColumnLayout {
                objectName: "notification-records-error"
                anchors.centerIn: parent
                width: Math.min(parent.width - 2 * page.sideMargin, 360)
                visible: page.vm.bodyState === "error"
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
                visible: page.vm.bodyState === "empty"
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
                visible: page.vm.bodyState === "records"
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
