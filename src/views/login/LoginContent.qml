import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The mobile login content: brand, form and footer; scrolls, and keeps the
// footer at the bottom when there is room.
Flickable {
    id: content
    required property LoginViewModel viewModel
    signal serviceAgreementRequested()
    signal privacyPolicyRequested()

    contentWidth: width
    contentHeight: column.height
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    ColumnLayout {
        id: column
        x: 24
        width: content.width - 48
        height: Math.max(implicitHeight, content.height - 58)
        spacing: 0

        Item { Layout.preferredHeight: 40 }

        // Brand section.
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 12
            LoginBrandMark { Layout.alignment: Qt.AlignHCenter; size: 56 }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "塔维琳"
                color: TvrPalette.textPrimary
                font.family: "TvrNotoSerifSC"
                font.pixelSize: 28
                font.weight: Font.DemiBold
            }
            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: pill.implicitWidth + 20
                implicitHeight: pill.implicitHeight + 8
                radius: height / 2
                color: TvrPalette.accentSoft
                Text {
                    id: pill
                    anchors.centerIn: parent
                    text: "durevarir"
                    color: TvrPalette.accentText
                    font: TvrTypography.font(12, Font.Medium)
                }
            }
        }

        Item { Layout.preferredHeight: 36 }

        LoginForm {
            Layout.fillWidth: true
            viewModel: content.viewModel
            desktop: false
            onServiceAgreementRequested: content.serviceAgreementRequested()
            onPrivacyPolicyRequested: content.privacyPolicyRequested()
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 24 }

        // Footer.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            spacing: 10
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: TvrPalette.borderSubtle }
            Text {
                Layout.alignment: Qt.AlignHCenter
                text: "澜舟时讯社出品"
                color: TvrPalette.textTertiary
                font: TvrTypography.font(12)
            }
        }
    }
}
