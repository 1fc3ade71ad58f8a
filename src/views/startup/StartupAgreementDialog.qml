import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The first-run question: accept the agreement and the privacy policy.
Rectangle {
    id: dialog
    objectName: "startup-agreement-dialog"
    // The height the dialog may take at most.
    property real availableHeight: 600

    signal agreeRequested()
    signal disagreeRequested()
    // By the link's view key.
    signal linkRequested(string linkKey)

    function link(key: string, label: string): string {
        return "<a href=\"" + key + "\" style=\"color:" + TvrPalette.accentText
            + ";font-weight:600;text-decoration:none\">" + label + "</a>"
    }

    radius: 16
    color: TvrPalette.surface
    implicitHeight: Math.min(content.implicitHeight + 2 * TvrSpacing.x6, availableHeight * 0.74)

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: TvrSpacing.x6
        spacing: TvrSpacing.x4

        Text {
            Layout.fillWidth: true
            text: "温馨提示"
            horizontalAlignment: Text.AlignHCenter
            font: TvrTypography.font(TvrTypography.dialogTitle.size, 600)
            color: TvrPalette.textPrimary
        }

        Flickable {
            id: scroller
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: body.implicitHeight
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

            Text {
                id: body
                objectName: "startup-agreement-text"
                width: scroller.width
                wrapMode: Text.Wrap
                textFormat: Text.RichText
                font: TvrTypography.pageDescription.font
                color: TvrPalette.textBody
                lineHeightMode: Text.ProportionalHeight
                lineHeight: 1.68
                text: "感谢您选择塔维琳！在使用前请务必阅读并同意"
                      + dialog.link("startup-agreement-service-link", "《服务协议》") + "和"
                      + dialog.link("startup-agreement-privacy-link", "《隐私政策》")
                      + "，我们将按照协议和政策内容为您提供服务。<br><br>"
                      + "基于您的授权及服务之必要，我们会处理账号信息、设备信息、网络信息、使用记录等必要个人信息。您同意"
                      + dialog.link("startup-agreement-privacy-link-secondary", "《隐私政策》")
                      + "仅代表同意在使用基础功能时处理相关必要信息；附加功能如需处理个人信息，将单独征求您的同意。"
                onLinkActivated: function (link) { dialog.linkRequested(link) }

                HoverHandler {
                    cursorShape: body.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
        }

        AgreementButton {
            objectName: "startup-agreement-agree"
            Layout.fillWidth: true
            text: "同意"
            fillColor: TvrPalette.accentStrong
            labelColor: "white"
            onClicked: dialog.agreeRequested()
        }
        AgreementButton {
            objectName: "startup-agreement-disagree"
            Layout.fillWidth: true
            Layout.topMargin: -TvrSpacing.x2
            text: "不同意"
            fillColor: TvrPalette.surfaceMuted
            labelColor: TvrPalette.textBody
            onClicked: dialog.disagreeRequested()
        }
    }
}
