pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/account-cancellation": what the user confirms, and the button
// that applies. The page is the confirmation: no dialog follows the press.
ProfileSubpageScaffold {
    id: page
    objectName: "account-cancellation-page"
    required property string location
    readonly property AccountCancellationViewModel controller: AccountCancellationViewModel {
        sessionService: SessionService
    }

    keyPrefix: "account-cancellation"
    title: "注销账号"

    Flickable {
        id: scroller
        objectName: "account-cancellation-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: card.height + 2 * TvrSpacing.x4
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        TvrBoxShadow {
            anchors.fill: card
            radius: card.radius
            shadows: TvrPalette.cardShadow
        }
        Rectangle {
            id: card
            objectName: "account-cancellation-card"
            x: TvrAdaptive.horizontalPadding
            y: TvrSpacing.x4
            width: scroller.width - 2 * TvrAdaptive.horizontalPadding
            height: column.implicitHeight + 40
            radius: 24
            color: TvrPalette.surface

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 20
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Text {
                        Layout.fillWidth: true
                        text: "开始注销前确认一下内容"
                        color: TvrPalette.textPrimary
                        font: TvrTypography.font(TvrScreenUtil.fontValue(18) * TvrTypography.textScale,
                                                 TvrTypography.mobileSectionTitle.weight)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                    TvrIcon { glyph: "\ue001"; size: 28; color: TvrPalette.accentText } // error_outline
                }
                TvrText {
                    objectName: "account-cancellation-warning"
                    Layout.fillWidth: true
                    text: "账号注销后，将不可恢复，请您谨慎操作"
                    textStyle: TvrTypography.body
                    color: TvrPalette.accentText
                    wrapMode: Text.Wrap
                }
                Repeater {
                    model: [
                        { title: "账号是您本人拥有并处于安全状态",
                          description: "账号正常使用且无违规、被封、被盗等异常情况后，才可继续申请注销流程。" },
                        { title: "注销后账号将无法再使用，相关信息将会被删除",
                          description: "注销后，您将无法使用本账号，与账号相关的内容记录、订阅偏好和操作痕迹都将无法恢复。" },
                        { title: "账号财产已结清",
                          description: "账号不存在欠款、未完成服务或争议中的权益，注销后账号的相关资产与虚拟权益将一并清理。" },
                        { title: "账号不存在纠纷",
                          description: "账号不存在投诉、举报或其他待处理事项，注销申请不会替代既有责任认定流程。" }
                    ]
                    delegate: CancellationNoticeCard {
                        required property var modelData
                        required property int index
                        objectName: "account-cancellation-notice-" + index
                        Layout.fillWidth: true
                        title: modelData.title
                        description: modelData.description
                    }
                }

                Item {
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    Layout.preferredHeight: 44
                    TvrBoxShadow {
                        anchors.fill: applyButton
                        radius: 22
                        shadows: [{ color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.28), offsetX: 0, offsetY: 6, blur: 16, spread: 0 }]
                    }
                    AbstractButton {
                        id: applyButton
                        objectName: "account-cancellation-apply"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: 156
                        height: 44
                        enabled: !page.controller.isSubmitting
                        Accessible.name: "申请注销"
                        onClicked: page.controller.submit()
                        background: Rectangle {
                            radius: 22
                            color: TvrPalette.accentStrong
                        }
                        contentItem: Item {
                            CircularProgress {
                                objectName: "account-cancellation-spinner"
                                anchors.centerIn: parent
                                visible: page.controller.isSubmitting
                                size: 20
                                strokeWidth: 2
                                color: "white"
                                trackColor: "transparent"
                            }
                            Text {
                                anchors.centerIn: parent
                                visible: !page.controller.isSubmitting
                                text: "申请注销"
                                color: "white"
                                font: TvrTypography.font(TvrTypography.bodyStrong.size, 600)
                            }
                        }
                    }
                }
            }
        }
    }
}
