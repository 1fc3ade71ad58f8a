import QtQuick
import QtQuick.Layouts
import TvrTerminal

// Shown after "不同意": read the agreement again or end the application.
Rectangle {
    id: dialog
    objectName: "startup-agreement-decline-dialog"

    signal exitRequested()
    signal viewAgreementRequested()

    radius: 16
    color: TvrPalette.surface
    implicitHeight: content.implicitHeight + 2 * TvrSpacing.x6

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: TvrSpacing.x6
        spacing: TvrSpacing.x4

        Text {
            Layout.fillWidth: true
            text: "你需要同意用户协议和隐私政策才能继续使用塔维琳"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font: TvrTypography.font(TvrTypography.dialogTitle.size, TvrTypography.dialogTitle.weight)
            color: TvrPalette.textPrimary
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.34
        }
        Text {
            Layout.fillWidth: true
            text: "若你不同意相关协议，很遗憾我们将无法为你提供服务。"
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            font: TvrTypography.pageDescription.font
            color: TvrPalette.textSecondary
            lineHeightMode: Text.ProportionalHeight
            lineHeight: 1.5
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: TvrSpacing.x3
            AgreementButton {
                objectName: "startup-agreement-exit-app"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "退出App"
                fillColor: TvrPalette.surfaceMuted
                labelColor: TvrPalette.textBody
                onClicked: dialog.exitRequested()
            }
            AgreementButton {
                objectName: "startup-agreement-view-agreement"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                text: "查看协议"
                fillColor: TvrPalette.accentStrong
                labelColor: "white"
                onClicked: dialog.viewAgreementRequested()
            }
        }
    }
}
