pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/message-notifications": whether the system lets the app post
// notifications, the way to the system settings, and, only while they are on,
// the master subscription switch and the way to the subscription page.
ProfileSubpageScaffold {
    id: page
    objectName: "notification-settings-page"
    keyPrefix: "notification-settings"
    required property string location

    readonly property real sideMargin: TvrAdaptive.horizontalPadding + 8

    readonly property NotificationSettingsViewModel controller: NotificationSettingsViewModel {
        services: AppServices
        navigation: AppNavigation
    }

    title: "消息通知"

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
            width: Math.max(0, Math.min(scroller.width, page.width - 2 * page.sideMargin))
            spacing: TvrSpacing.x5

            ProfileActionItem {
                objectName: "notification-status-settings-row"
                Layout.fillWidth: true
                title: "消息推送通知"
                tappable: true
                onTapped: page.controller.openNotificationSettings()
                Row {
                    spacing: TvrSpacing.x1
                    CircularProgress {
                        objectName: "notification-status-progress"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.controller.checkingStatus
                        size: 14
                        strokeWidth: 2
                    }
                    TvrText {
                        objectName: "notification-status-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.controller.statusText
                        textStyle: TvrTypography.body
                        color: page.controller.showsSubscriptionControls ? TvrPalette.accentText : TvrPalette.textSecondary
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
                        color: TvrPalette.accentText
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
                    visible: page.controller.subscriptionState === NotificationSettingsViewModel.SubscriptionLoading
                    size: 24
                    strokeWidth: 2
                }
                Button {
                    id: retryButton
                    objectName: "notification-subscription-retry"
                    Layout.alignment: Qt.AlignLeft
                    visible: page.controller.subscriptionState === NotificationSettingsViewModel.SubscriptionRetry
                    text: "重新加载订阅设置"
                    flat: true
                    leftPadding: 0
                    onClicked: page.controller.reloadSubscriptions()
                    contentItem: Text {
                        text: retryButton.text
                        font: TvrTypography.font(TvrTypography.body.size, 600)
                        color: TvrPalette.accentText
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.topMargin: TvrSpacing.x2
                    visible: page.controller.subscriptionState === NotificationSettingsViewModel.SubscriptionLoaded
                    spacing: TvrSpacing.x3
                    ProfileActionItem {
                        objectName: "notification-subscription-switch-row"
                        Layout.fillWidth: true
                        title: "订阅推送"
                        subtitle: "同意接收订阅类消息推送"
                        tappable: !page.controller.pushBusy
                        onTapped: page.controller.setSubscriptionPushEnabled(!page.controller.pushEnabled)
                        Item {
                            width: 46
                            height: 28
                            CircularProgress {
                                objectName: "notification-subscription-switch-progress"
                                anchors.centerIn: parent
                                visible: page.controller.pushBusy
                                size: 20
                                strokeWidth: 2
                            }
                            Item {
                                objectName: "notification-subscription-switch-frame"
                                visible: !page.controller.pushBusy
                                anchors.fill: parent
                                Switch {
                                    objectName: "notification-subscription-switch"
                                    anchors.centerIn: parent
                                    checked: page.controller.pushEnabled
                                    onToggled: page.controller.setSubscriptionPushEnabled(checked)
                                }
                            }
                        }
                    }
                    ProfileActionItem {
                        objectName: "notification-subscription-categories-row"
                        Layout.fillWidth: true
                        title: "订阅栏目"
                        subtitle: "选择需要接收的栏目"
                        tappable: true
                        onTapped: page.controller.openSubscriptionSettings()
                        TvrIcon {
                            glyph: "\ue5cc" // chevron_right
                            size: 20
                            color: TvrPalette.textTertiary
                        }
                    }
                }
            }
        }
    }
}
