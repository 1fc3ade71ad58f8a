import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The login form shared by every layout; `desktop` switches the four options
// and the agreement wording.
ColumnLayout {
    id: form
    required property LoginViewModel viewModel
    property bool desktop: false
    signal serviceAgreementRequested()
    signal privacyPolicyRequested()

    spacing: 14

    readonly property bool sendEnabled: viewModel.canSendCode && !viewModel.isLoading
                                        && !viewModel.isSendingCode && viewModel.countdown === 0

    Text {
        visible: !form.desktop
        text: "手机号码"
        color: TvrPalette.textBody
        font: TvrTypography.font(14, Font.Medium)
    }

    LoginFieldBox {
        id: phoneBox
        objectName: "login_phone_input_container"
        Layout.fillWidth: true
        focused: phoneInput.activeFocus

        // Mobile: "+86" with a down arrow and a divider; desktop: a phone icon.
        Row {
            visible: !form.desktop
            height: parent.height
            spacing: 6
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "+86"
                color: TvrPalette.textPrimary
                font: TvrTypography.font(15, Font.Medium)
            }
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue313"
                size: 16
                color: TvrPalette.textSecondary
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: 18
                color: TvrPalette.border
            }
        }
        TvrIcon {
            visible: form.desktop
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue325"
            size: 20
            color: TvrPalette.textSecondary
        }
        TextField {
            id: phoneInput
            objectName: "login_phone_input_inner"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - (clearButton.visible ? clearButton.width + 10 : 0)
            background: null
            leftPadding: 0
            rightPadding: 0
            placeholderText: "请输入手机号码"
            maximumLength: 11
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,11}/ }
            inputMethodHints: Qt.ImhDialableCharactersOnly
            color: TvrPalette.textPrimary
            placeholderTextColor: TvrPalette.textTertiary
            font: TvrTypography.font(16)
            text: form.viewModel.phone
            onTextEdited: form.viewModel.phone = text
            onAccepted: form.viewModel.submitLogin()
        }
        ToolButton {
            id: clearButton
            objectName: "login-phone-clear"
            anchors.verticalCenter: parent.verticalCenter
            visible: phoneInput.text.length > 0
            width: 28
            height: 28
            padding: 0
            background: null
            contentItem: TvrIcon { glyph: "\ue5c9"; size: 18; color: TvrPalette.textTertiary }
            onClicked: form.viewModel.phone = ""
        }
    }

    Text {
        visible: !form.desktop
        text: "验证码"
        color: TvrPalette.textBody
        font: TvrTypography.font(14, Font.Medium)
    }

    LoginFieldBox {
        objectName: "login_verification_input_container"
        Layout.fillWidth: true
        focused: codeInput.activeFocus

        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue0da"
            size: 20
            color: TvrPalette.textSecondary
        }
        TextField {
            id: codeInput
            objectName: "login_verification_input_inner"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - x - sendButton.width - 10
            background: null
            leftPadding: 0
            rightPadding: 0
            placeholderText: "请输入验证码"
            maximumLength: 6
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            inputMethodHints: Qt.ImhDigitsOnly
            color: TvrPalette.textPrimary
            placeholderTextColor: TvrPalette.textTertiary
            font: TvrTypography.font(16)
            text: form.viewModel.code
            onTextEdited: form.viewModel.code = text
            onAccepted: form.viewModel.submitLogin()
        }
        AbstractButton {
            id: sendButton
            objectName: "login-send-code-button"
            anchors.verticalCenter: parent.verticalCenter
            height: 34
            width: contentItem.implicitWidth + 24
            enabled: form.sendEnabled
            onClicked: form.viewModel.submitSendCode()
            background: Rectangle {
                radius: 8
                color: sendButton.enabled ? TvrPalette.accentSoft : TvrPalette.surfaceMuted
            }
            contentItem: Text {
                text: form.viewModel.countdown < 1 ? "获取验证码" : form.viewModel.countdown + " 秒后重新发送"
                color: sendButton.enabled ? TvrPalette.accentText : TvrPalette.textTertiary
                font: TvrTypography.font(14, Font.Medium)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    RowLayout {
        visible: !form.desktop
        spacing: 6
        TvrIcon { glyph: "\ue65f"; size: 14; color: TvrPalette.accentText }
        Text {
            text: "未注册的手机号将自动完成注册"
            color: TvrPalette.textSecondary
            font: TvrTypography.font(12)
        }
    }

    AbstractButton {
        id: loginButton
        objectName: "login-submit-button"
        Layout.fillWidth: true
        Layout.topMargin: 6
        implicitHeight: 48
        enabled: !form.viewModel.isLoading
        onClicked: form.viewModel.submitLogin()
        background: Rectangle {
            radius: 12
            color: TvrPalette.accentStrong
            opacity: loginButton.enabled ? 1 : 0.85
        }
        contentItem: Item {
            Row {
                anchors.centerIn: parent
                spacing: 6
                opacity: form.viewModel.isLoading ? 0 : 1
                Behavior on opacity { NumberAnimation { duration: 180 } }
                Text {
                    text: "登 录"
                    color: "white"
                    font: TvrTypography.font(16, Font.DemiBold)
                }
                TvrIcon {
                    visible: !form.desktop
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5c8"
                    size: 18
                    color: "white"
                }
            }
            Row {
                objectName: "login-busy"
                anchors.centerIn: parent
                spacing: 8
                opacity: form.viewModel.isLoading ? 1 : 0
                visible: opacity > 0
                Behavior on opacity { NumberAnimation { duration: 180 } }
                BusyIndicator {
                    width: 18
                    height: 18
                    running: form.viewModel.isLoading && OnScreen.shown
                    palette.dark: "white"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "安全验证中..."
                    color: "white"
                    font: TvrTypography.font(15, Font.Medium)
                }
            }
        }
    }

    RowLayout {
        spacing: 4
        CheckBox {
            id: termsBox
            objectName: "login-terms-checkbox"
            checked: form.viewModel.agreeTerms
            padding: 0
            onToggled: form.viewModel.toggleAgreeTerms()
        }
        Text {
            id: terms
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            textFormat: Text.StyledText
            color: TvrPalette.textSecondary
            linkColor: TvrPalette.accentText
            font: TvrTypography.font(12)
            text: (form.desktop ? "我已阅读并同意 " : "我已阅读并同意塔维琳 ")
                  + "<a href=\"service\"><b>" + (form.desktop ? "《服务协议》" : "《用户协议》") + "</b></a>"
                  + (form.desktop ? " 和 " : " 与 ")
                  + "<a href=\"privacy\"><b>《隐私政策》</b></a>"
            onLinkActivated: function (link) {
                if (link === "service")
                    form.serviceAgreementRequested()
                else
                    form.privacyPolicyRequested()
            }
            HoverHandler {
                cursorShape: terms.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
