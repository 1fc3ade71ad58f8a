pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/message-notifications": whether the system lets the app post
// notifications, the way to the system settings, and, only while they are on,
// the master subscription switch and the way to the subscription page.
Page {
    id: page
    objectName: "notification-settings-page"
    required property string location

    readonly property real maxBodyWidth: page.width >= 1024 ? 1040 : (page.width >= 900 ? 920 : 1e9)
    readonly property real sideMargin: TvrAdaptive.horizontalPadding + 8
    readonly property real bodyWidth: Math.min(page.maxBodyWidth, page.width - 2 * page.sideMargin)

    readonly property NotificationSettingsController controller: NotificationSettingsController {
        navigation: AppNavigation
    }

    title: "消息通知"
    background: Rectangle { color: TvrPalette.background }
    header: ProfilePageHeader {
        title: page.title
        keyPrefix: "notification-settings"
        showBack: page.StackView.index > 0
    }

    component Card: Rectangle {
        default property alias rows: cardColumn.data
        Layout.fillWidth: true
        implicitHeight: cardColumn.implicitHeight
        radius: 16
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle
        clip: true
        ColumnLayout {
            id: cardColumn
            width: parent.width
            spacing: 0
        }
    }

    Flickable {
        id: scroller
        objectName: "notification-settings-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * TvrSpacing.x5
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: (scroller.width - width) / 2
            y: TvrSpacing.x5
            width: page.bodyWidth
            spacing: TvrSpacing.x5

            Card {
                ProfileMenuRow {
                    objectName: "notification-status-settings-row"
                    Layout.fillWidth: true
                    title: "消息推送通知"
                    iconGlyph: "\ue7f4" // notifications
                    onClicked: page.controller.openNotificationSettings()
                    CircularProgress {
                        objectName: "notification-status-progress"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.controller.checkingStatus
                        size: 14
                        strokeWidth: 2
                    }
                    TvrText {
                        objectName: "notification-status-text"
                        text: page.controller.statusText
                        textStyle: TvrTypography.body
                        color: page.controller.showsSubscriptionControls ? TvrPalette.accent : TvrPalette.textSecondary
                    }
                }
            }

            // The system's own settings decide; only the way there is shown.
            ColumnLayout {
                objectName: "notification-system-controls"
                Layout.fillWidth: true
                visible: !page.controller.showsSubscriptionControls
                spacing: TvrSpacing.x2
                TvrText {
                    objectName: "notification-system-instructions"
                    Layout.fillWidth: true
                    text: "要开启或关闭 APP 推送通知，请在" + page.controller.platformSettingsCopy + "中找到我们 APP 进行设置"
                    textStyle: TvrTypography.body
                    color: TvrPalette.textSecondary
                    wrapMode: Text.Wrap
                }
                Button {
                    id: recheckButton
                    objectName: "notification-status-recheck"
                    Layout.alignment: Qt.AlignLeft
                    visible: page.controller.showsRecheck
                    text: "重新检测"
                    flat: true
                    leftPadding: 0
                    onClicked: page.controller.recheck()
                    contentItem: Text {
                        text: recheckButton.text
                        font: TvrTypography.font(TvrTypography.body.size, 600)
                        color: TvrPalette.accent
                    }
                }
            }

            ColumnLayout {
                objectName: "notification-subscription-controls"
                Layout.fillWidth: true
                visible: page.controller.showsSubscriptionControls
                spacing: TvrSpacing.x2
                TvrText {
                    objectName: "notification-subscription-heading"
                    Layout.fillWidth: true
                    text: "开启订阅推送"
                    textStyle: TvrTypography.panelTitle
                }
                TvrText {
                    Layout.fillWidth: true
                    text: "开启后，您将第一时间收到关注公司的公告、行情异动与舆情预警。推送范围可在订阅栏目中调整。"
                    textStyle: TvrTypography.body
                    color: TvrPalette.textBody
                    wrapMode: Text.Wrap
                }
                TvrText {
                    objectName: "notification-system-settings-tip"
                    Layout.fillWidth: true
                    text: "消息推送通知：要开启或关闭APP推送通知，请在系统‘设置’-‘通知管理’中找到我们APP进行设置"
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                    wrapMode: Text.Wrap
                }
                CircularProgress {
                    objectName: "notification-subscription-loading"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: TvrSpacing.x4
                    visible: page.controller.subscriptionState === "loading"
                    size: 24
                    strokeWidth: 2
                }
                Button {
                    id: retryButton
                    objectName: "notification-subscription-retry"
                    Layout.alignment: Qt.AlignLeft
                    visible: page.controller.subscriptionState === "retry"
                    text: "重新加载订阅设置"
                    flat: true
                    leftPadding: 0
                    onClicked: page.controller.reloadSubscriptions()
                    contentItem: Text {
                        text: retryButton.text
                        font: TvrTypography.font(TvrTypography.body.size, 600)
                        color: TvrPalette.accent
                    }
                }
                Card {
                    Layout.topMargin: TvrSpacing.x2
                    visible: page.controller.subscriptionState === "loaded"
                    ProfileMenuRow {
                        objectName: "notification-subscription-switch-row"
                        Layout.fillWidth: true
                        title: "订阅推送"
                        subtitle: "同意接收订阅类消息推送"
                        iconGlyph: "\ue7f4" // notifications
                        showChevron: false
                        showDivider: true
                        enabled: !page.controller.pushBusy
                        onClicked: page.controller.setSubscriptionPushEnabled(!page.controller.pushEnabled)
                        CircularProgress {
                            objectName: "notification-subscription-switch-progress"
                            visible: page.controller.pushBusy
                            size: 20
                            strokeWidth: 2
                        }
                        Item {
                            objectName: "notification-subscription-switch-frame"
                            visible: !page.controller.pushBusy
                            width: 46
                            height: 28
                            Switch {
                                objectName: "notification-subscription-switch"
                                anchors.centerIn: parent
                                checked: page.controller.pushEnabled
                                onToggled: page.controller.setSubscriptionPushEnabled(checked)
                            }
                        }
                    }
                    ProfileMenuRow {
                        objectName: "notification-subscription-categories-row"
                        Layout.fillWidth: true
                        title: "订阅栏目"
                        subtitle: "选择需要接收的栏目"
                        iconGlyph: "\ue429" // tune
                        onClicked: page.controller.openSubscriptionSettings()
                    }
                }
            }
        }
    }
}
