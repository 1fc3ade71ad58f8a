pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile" ("我的"): who is signed in, the agent switch, the account,
// notification, appearance, cache, update, feedback, about and legal entries,
// the privacy authorisation switch and logout. The privacy flag, version and
// cache size are read once the page's entry transition is over.
ProfileSubpageScaffold {
    id: page
    objectName: "profile-page"
    keyPrefix: "profile"
    required property string location
    property ThemeModeController themeController: Startup.themeController

    readonly property real sideMargin: TvrAdaptive.horizontalPadding + 8
    readonly property real bodyWidth: Math.max(0, Math.min(page.bodyMaxWidth, page.width - 2 * page.sideMargin))
    readonly property bool showsCacheAndUpdate: page.controller.showsCacheAndUpdateRowsAt(page.windowWidth)

    readonly property ProfileViewModel controller: ProfileViewModel {
        services: AppServices
        saveDialog: AppServices.saveFileDialog
        onAgentChosen: AppNavigation.pop()
        onPrivacyRevoked: SessionService.revokePrivacyAuthorization()
        onUpdateDialogChanged: {
            const dialog = page.controller.updateDialog
            if (dialog)
                updateDialogLoader.setSource(Qt.resolvedUrl("../update/AppUpdateDialog.qml"), { controller: dialog })
            else
                updateDialogLoader.source = ""
        }
    }

    title: "我的"

    StackView.onActivated: page.controller.startInitialLoad()
    // Not pushed by a navigator: there is no entry transition to wait for
    // (asked a turn later, once a navigator has attached the page).
    Timer {
        interval: 0
        running: true
        onTriggered: {
            if (page.StackView.view === null)
                page.controller.startInitialLoad()
        }
    }

    function handleRow(title: string) {
        switch (title) {
        case "账号安全": AppNavigation.pushAppRoute("/profile/account-security"); break
        case "消息通知": AppNavigation.pushAppRoute("/profile/message-notifications"); break
        case "订阅设置": AppNavigation.pushAppRoute("/profile/subscriptions"); break
        case "主题模式": themeSheet.open(); break
        case "清除缓存": if (!page.controller.clearingCache) clearCacheDialog.ask(); break
        case "检查更新": page.controller.checkForUpdates(); break
        case "反馈与举报": AppNavigation.pushAppRoute("/profile/feedback"); break
        case "关于我们": AppNavigation.pushAppRoute("/profile/about"); break
        case "服务协议": AppNavigation.pushAppRoute("/legal/service-agreement"); break
        case "隐私政策": AppNavigation.pushAppRoute("/legal/privacy-policy"); break
        case "个人信息收集清单": AppNavigation.pushAppRoute("/profile/personal-info-collection"); break
        default: AppToast.info(title)
        }
    }

    function handlePrivacyChange(accepted: bool) {
        if (accepted)
            page.controller.acceptPrivacy()
        else
            revokeDialog.ask()
    }

    component Group: Rectangle {
        default property alias rows: groupColumn.data
        Layout.fillWidth: true
        implicitHeight: groupColumn.implicitHeight
        radius: 16
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle
        clip: true
        ColumnLayout {
            id: groupColumn
            width: parent.width
            spacing: 0
        }
    }

    component MenuRow: ProfileMenuRow {
        Layout.fillWidth: true
        onClicked: page.handleRow(title)
    }

    component TrailingLabel: TvrText {
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }

    Flickable {
        id: scroller
        objectName: "profile-scroll"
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
            spacing: TvrSpacing.x4

            // The user card.
            Rectangle {
                objectName: "profile-user-card"
                Layout.fillWidth: true
                implicitHeight: userRow.implicitHeight + 2 * TvrSpacing.x4
                radius: 16
                color: TvrPalette.surface
                border.color: TvrPalette.borderSubtle
                RowLayout {
                    id: userRow
                    anchors.fill: parent
                    anchors.margins: TvrSpacing.x4
                    spacing: TvrSpacing.x3
                    Rectangle {
                        Layout.preferredWidth: 56
                        Layout.preferredHeight: 56
                        radius: 28
                        color: TvrPalette.accentSoft
                        TvrIcon {
                            anchors.centerIn: parent
                            glyph: "\ue7fd" // person
                            size: 30
                            color: TvrPalette.accentText
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: TvrSpacing.x1
                        TvrText {
                            objectName: "profile-user-name"
                            Layout.fillWidth: true
                            text: page.controller.displayName
                            textStyle: TvrTypography.panelTitle
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        TvrText {
                            objectName: "profile-user-detail"
                            Layout.fillWidth: true
                            visible: page.controller.detailText.length > 0
                            text: page.controller.detailText
                            textStyle: TvrTypography.body
                            color: TvrPalette.textSecondary
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }
                    }
                }
            }

            ProfileAgentSwitchCard {
                Layout.fillWidth: true
                controller: page.controller
            }

            Group {
                objectName: "profile-group-account"
                MenuRow {
                    objectName: "profile-row-account-security"
                    title: "账号安全"
                    subtitle: "当前手机号：" + page.controller.maskedPhone
                    iconGlyph: "\ue897" // lock
                    showDivider: true
                }
                MenuRow {
                    objectName: "profile-row-message-notifications"
                    title: "消息通知"
                    subtitle: "全局推送开关"
                    iconGlyph: "\ue7f4" // notifications
                    showDivider: true
                }
                MenuRow {
                    objectName: "profile-row-subscriptions"
                    title: "订阅设置"
                    subtitle: "管理首页顶部同一套智能体与服务卡片订阅"
                    iconGlyph: "\ue429" // tune
                    showDivider: true
                }
                MenuRow {
                    objectName: "profile-row-theme-mode"
                    title: "主题模式"
                    subtitle: "切换深色、浅色或跟随系统"
                    iconGlyph: "\ue3ab" // brightness_6 (contrast)
                    TrailingLabel {
                        objectName: "profile-theme-mode-value"
                        text: page.controller.themeModeName(page.themeController ? page.themeController.themeMode : 0)
                    }
                }
            }

            Group {
                objectName: "profile-group-app"
                MenuRow {
                    objectName: "profile-row-clear-cache"
                    visible: page.showsCacheAndUpdate
                    title: "清除缓存"
                    subtitle: "当前缓存 " + page.controller.cacheSizeText + "，清理不影响云端记录"
                    iconGlyph: "\ue1db" // storage
                    showChevron: false
                    showDivider: true
                    CircularProgress {
                        objectName: "profile-clear-cache-progress"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.controller.clearingCache
                        size: 14
                        strokeWidth: 2
                    }
                    TrailingLabel { text: "清除"; color: TvrPalette.accentText }
                }
                MenuRow {
                    objectName: "profile-row-check-update"
                    visible: page.showsCacheAndUpdate
                    title: "检查更新"
                    subtitle: "当前版本 " + page.controller.versionLabel
                    iconGlyph: "\ue2c4" // file_download
                    showChevron: false
                    showDivider: true
                    CircularProgress {
                        objectName: "profile-check-update-progress"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.controller.checkingUpdate
                        size: 14
                        strokeWidth: 2
                    }
                    TrailingLabel { text: "检查"; color: TvrPalette.accentText }
                }
                MenuRow {
                    objectName: "profile-row-feedback"
                    title: "反馈与举报"
                    subtitle: "提交产品问题、内容问题或合规举报"
                    iconGlyph: "\ue87f" // feedback
                    showDivider: true
                }
                MenuRow {
                    objectName: "profile-row-about"
                    title: "关于我们"
                    subtitle: "塔维琳产品介绍、联系方式"
                    iconGlyph: "\ue8d0" // stars (sparkle)
                }
            }

            Group {
                objectName: "profile-group-legal"
                MenuRow {
                    objectName: "profile-row-service-agreement"
                    title: "服务协议"
                    subtitle: "查看塔维琳服务条款"
                    iconGlyph: "\ue873" // description
                    showDivider: true
                }
                MenuRow {
                    objectName: "profile-row-privacy-policy"
                    title: "隐私政策"
                    subtitle: "查看个人信息处理规则"
                    iconGlyph: "\ue32a" // security (privacy tip)
                    showDivider: true
                }
                MenuRow {
                    objectName: "profile-row-personal-info-collection"
                    title: "个人信息收集清单"
                    subtitle: "查看个人信息类型、用途与场景"
                    iconGlyph: "\ue85d" // assignment (checklist)
                    showDivider: true
                }
                ProfileMenuRow {
                    objectName: "profile-row-privacy-authorization"
                    Layout.fillWidth: true
                    title: "隐私政策授权"
                    subtitle: page.controller.privacyAccepted ? "已授权个人信息处理规则" : "未授权个人信息处理规则"
                    iconGlyph: "\ue897" // lock
                    showChevron: false
                    onClicked: page.handlePrivacyChange(!page.controller.privacyAccepted)
                    Switch {
                        id: privacySwitch
                        objectName: "privacy_authorization_switch"
                        anchors.verticalCenter: parent.verticalCenter
                        // The position follows the stored flag only; a tap asks first.
                        checkable: false
                        checked: page.controller.privacyAccepted
                        onClicked: page.handlePrivacyChange(!page.controller.privacyAccepted)
                        palette.highlight: TvrPalette.accent
                    }
                }
            }

            AbstractButton {
                id: logoutButton
                objectName: "profile-logout-button"
                Layout.fillWidth: true
                Layout.topMargin: TvrSpacing.x2
                implicitHeight: 48
                hoverEnabled: true
                onClicked: logoutDialog.ask()
                background: Rectangle {
                    radius: 14
                    color: logoutButton.down ? Qt.darker(TvrPalette.dangerSoft, 1.08) : TvrPalette.dangerSoft
                    border.color: TvrPalette.accent
                }
                contentItem: Item {
                    Row {
                        anchors.centerIn: parent
                        spacing: TvrSpacing.x2
                        TvrIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue879" // exit_to_app (logout)
                            size: 20
                            color: TvrPalette.accentText
                        }
                        TvrText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "退出登录"
                            textStyle: TvrTypography.bodyStrong
                            color: TvrPalette.accentText
                        }
                    }
                }
            }
        }
    }

    ThemeModeSheet {
        id: themeSheet
        themeController: page.themeController
    }

    ProfileConfirmDialog {
        id: clearCacheDialog
        keyPrefix: "profile-clear-cache-dialog"
        title: "清除缓存"
        text: "将删除临时文件和可重建数据，不会影响登录状态、账号信息和订阅设置。"
        confirmText: "确认清除"
        onAnswered: confirmed => { if (confirmed) page.controller.clearCache() }
    }

    ProfileConfirmDialog {
        id: revokeDialog
        keyPrefix: "profile-privacy-dialog"
        title: "温馨提示"
        text: "撤销隐私政策，将无法正常使用“塔维琳”，应用将退出；重新打开后可再次授权，是否确认撤销？"
        cancelText: "继续使用"
        confirmText: "撤销"
        onAnswered: confirmed => { if (confirmed) page.controller.revokePrivacy() }
    }

    ProfileConfirmDialog {
        id: logoutDialog
        keyPrefix: "profile-logout-dialog"
        title: "退出登录"
        text: "确定要退出当前账号吗？"
        onAnswered: confirmed => { if (confirmed) SessionService.logout() }
    }

    // The update check's result, modal over the whole window.
    Loader {
        id: updateDialogLoader
        parent: page.Overlay.overlay
        anchors.fill: parent
        z: 10
    }
}
