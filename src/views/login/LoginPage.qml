pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.qmlmodels
import TvrTerminal

// The screen of "/login": desktop card from 900 wide, a phone-shaped shell
// from 600, and the plain mobile content below that.
Page {
    id: page
    objectName: "login-page"
    required property string location
    title: "登录"
    padding: 0

    enum Arrangement { Desktop, Shell, Plain }
    readonly property int arrangement: width >= 900 ? LoginPage.Desktop : width >= 600 ? LoginPage.Shell : LoginPage.Plain

    background: Rectangle {
        color: page.arrangement === LoginPage.Shell ? "#17171a" : TvrPalette.background
    }

    LoginViewModel {
        id: vm
        services: AppServices
        onAgreementConfirmationRequested: page.openAgreementDialog()
        onLoginSucceeded: SessionService.completeLogin(page.location)
    }

    // Made the first time the form asks: a sign-in with the agreement ticked never needs it.
    property Dialog agreementDialog: null
    function openAgreementDialog() {
        if (!page.agreementDialog)
            page.agreementDialog = agreementDialogComponent.createObject(page) as Dialog
        page.agreementDialog.open()
    }

    function openServiceAgreement() { AppNavigation.pushAppRoute("/legal/service-agreement") }
    function openPrivacyPolicy() { AppNavigation.pushAppRoute("/legal/privacy-policy") }

    // A tap outside a control drops the keyboard focus.
    MouseArea {
        anchors.fill: parent
        onPressed: function (mouse) {
            page.forceActiveFocus()
            mouse.accepted = false
        }
    }

    // The layout of the current width, made anew when the width crosses a breakpoint.
    Repeater {
        model: [page.arrangement]
        delegate: DelegateChooser {
            role: "modelData"

            // ---- desktop --------------------------------------------------------

            DelegateChoice {
                roleValue: LoginPage.Desktop
                Item {
                    id: desktopRoot
                    objectName: "login-desktop-layout"
                    anchors.fill: parent
                    readonly property real sideMargin: width >= 1440 ? 40 : 28
                    readonly property real verticalMargin: height >= 900 ? 36 : 24

                    LoginGridBackground { anchors.fill: parent }

                    Flickable {
                        id: desktopScroll
                        anchors.fill: parent
                        contentWidth: width
                        contentHeight: Math.max(height, card.height + 2 * desktopRoot.verticalMargin)
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true

                        Rectangle {
                            id: card
                            objectName: "login_desktop_card"
                            width: Math.max(0, Math.min(880, desktopRoot.width - 2 * desktopRoot.sideMargin))
                            height: Math.max(460, Math.min(500, desktopRoot.height - 2 * desktopRoot.verticalMargin))
                            x: (desktopScroll.width - width) / 2
                            y: Math.max(desktopRoot.verticalMargin, (desktopScroll.height - height) / 2)
                            radius: 16
                            color: TvrPalette.surface
                            border.color: TvrPalette.border
                            border.width: 1
                            clip: true

                            readonly property real brandWidth: Math.max(330, Math.min(370, width * 0.42))

                            LoginDesktopBrandPanel {
                                id: brand
                                width: card.brandWidth
                                height: parent.height
                            }
                            Rectangle {
                                id: divider
                                x: brand.width
                                width: 1
                                height: parent.height
                                color: TvrPalette.border
                            }
                            Item {
                                x: divider.x + 1
                                width: parent.width - x
                                height: parent.height

                                ColumnLayout {
                                    anchors.centerIn: parent
                                    width: Math.max(320, Math.min(398, card.width - card.brandWidth - 65))
                                    spacing: 24

                                    Text {
                                        objectName: "login-desktop-title"
                                        text: "手机验证码登录"
                                        color: TvrPalette.textPrimary
                                        font: TvrTypography.font(24, Font.DemiBold)
                                    }
                                    LoginForm {
                                        Layout.fillWidth: true
                                        viewModel: vm
                                        desktop: true
                                        onServiceAgreementRequested: page.openServiceAgreement()
                                        onPrivacyPolicyRequested: page.openPrivacyPolicy()
                                    }
                                }
                            }

                            // Corner accents: small L-shaped lines 12 px in from each corner.
                            Repeater {
                                model: 4
                                // The card by its id: a delegate being released has no parent.
                                delegate: Item {
                                    id: corner
                                    required property int index
                                    readonly property bool atRight: index % 2 === 1
                                    readonly property bool atBottom: index >= 2
                                    width: 14
                                    height: 14
                                    x: atRight ? card.width - 12 - width : 12
                                    y: atBottom ? card.height - 12 - height : 12
                                    enabled: false
                                    Rectangle { width: 14; height: 2; color: TvrPalette.accent; y: corner.atBottom ? 12 : 0 }
                                    Rectangle { width: 2; height: 14; color: TvrPalette.accent; x: corner.atRight ? 12 : 0 }
                                }
                            }
                        }
                    }
                }
            }

            // ---- phone shell (600 to below 900) ----------------------------------

            DelegateChoice {
                roleValue: LoginPage.Shell
                Item {
                    anchors.fill: parent
                    Rectangle {
                        id: shell
                        objectName: "login-phone-shell"
                        width: 430
                        height: Math.min(915, parent.height - 24)
                        anchors.centerIn: parent
                        radius: 44
                        color: "#1c1c1f"
                        clip: true

                        Rectangle {
                            anchors.fill: parent
                            anchors.margins: 8
                            radius: 36
                            color: TvrPalette.background
                            clip: true

                            Item {
                                id: statusBar
                                objectName: "login-mock-status-bar"
                                width: parent.width
                                height: 44
                                Text {
                                    anchors.left: parent.left
                                    anchors.leftMargin: 28
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "09:42"
                                    color: TvrPalette.textPrimary
                                    font: TvrTypography.font(15, Font.DemiBold)
                                }
                                Row {
                                    anchors.right: parent.right
                                    anchors.rightMargin: 24
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 4
                                    TvrIcon { glyph: "\ue202"; size: 16; color: TvrPalette.textPrimary }
                                    Text { text: "5G"; color: TvrPalette.textPrimary; font: TvrTypography.font(12, Font.DemiBold) }
                                    TvrIcon { glyph: "\ue1a4"; size: 16; color: TvrPalette.textPrimary; rotation: 90 }
                                }
                            }
                            LoginContent {
                                anchors.top: statusBar.bottom
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                viewModel: vm
                                onServiceAgreementRequested: page.openServiceAgreement()
                                onPrivacyPolicyRequested: page.openPrivacyPolicy()
                            }
                        }
                    }
                }
            }

            // ---- plain (below 600) -----------------------------------------------

            DelegateChoice {
                roleValue: LoginPage.Plain
                LoginContent {
                    objectName: "login-plain-layout"
                    anchors.fill: parent
                    viewModel: vm
                    onServiceAgreementRequested: page.openServiceAgreement()
                    onPrivacyPolicyRequested: page.openPrivacyPolicy()
                }
            }
        }
    }

    Component {
        id: agreementDialogComponent

        Dialog {
            id: agreementDialog
            objectName: "login-agreement-dialog"
            title: "提示"
            modal: true
            anchors.centerIn: parent
            width: Math.min(320, page.width - 48)
            Label {
                width: parent.width
                wrapMode: Text.Wrap
                text: "登录成功即同意用户协议和隐私协议"
            }
            footer: DialogButtonBox {
                Button {
                    objectName: "login-agreement-cancel"
                    text: "取消"
                    onClicked: agreementDialog.reject()
                }
                Button {
                    objectName: "login-agreement-confirm"
                    text: "确定"
                    onClicked: agreementDialog.accept()
                }
            }
            onAccepted: vm.confirmAgreementAndLogin()
        }
    }
}
