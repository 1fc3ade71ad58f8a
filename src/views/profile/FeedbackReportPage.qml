pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/feedback": a free text and a contact sent as feedback or a report,
// then the operator's reporting contacts. The texts stay after a failure and
// are cleared after a success.
ProfileSubpageScaffold {
    id: page
    objectName: "feedback-report-page"
    keyPrefix: "feedback-report"
    required property string location

    readonly property real sideMargin: TvrAdaptive.horizontalPadding + 8
    readonly property real bodyWidth: Math.max(0, Math.min(page.bodyMaxWidth, page.width - 2 * page.sideMargin))

    title: "反馈与举报"

    readonly property FeedbackReportViewModel vm: FeedbackReportViewModel {
        services: AppServices
        onSubmitSucceeded: {
            contentField.clear()
            contactField.clear()
        }
    }

    function submit() {
        if (page.vm.isSubmitting)
            return
        page.forceActiveFocus()
        page.vm.handleSubmit(contentField.text, contactField.text)
    }

    Flickable {
        id: scroller
        objectName: "feedback-report-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * TvrSpacing.x6
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: (scroller.width - width) / 2
            y: TvrSpacing.x6
            width: page.bodyWidth
            spacing: TvrSpacing.x4

            FeedbackInputPanel {
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(contentField.implicitHeight,
                                                 8 * contentField.font.pixelSize * 1.45 + contentField.topPadding
                                                 + contentField.bottomPadding)
                ScrollView {
                    anchors.fill: parent
                    TextArea {
                        id: contentField
                        objectName: "feedback_report_content_field"
                        placeholderText: "请输入反馈与举报内容"
                        wrapMode: TextEdit.Wrap
                        font: TvrTypography.font(TvrTypography.bodyStrong.size, 400)
                        color: TvrPalette.textPrimary
                        background: null
                        inputMethodHints: Qt.ImhMultiLine
                        Accessible.name: "反馈与举报内容"
                    }
                }
            }

            FeedbackInputPanel {
                Layout.fillWidth: true
                Layout.preferredHeight: contactField.implicitHeight
                TextField {
                    id: contactField
                    objectName: "feedback_report_contact_field"
                    anchors.fill: parent
                    placeholderText: "请填写联系电话/邮箱/QQ"
                    font: TvrTypography.font(TvrTypography.bodyStrong.size, 400)
                    color: TvrPalette.textPrimary
                    background: null
                    onAccepted: page.submit()
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.topMargin: TvrSpacing.x4
                Layout.preferredHeight: 44
                TvrBoxShadow {
                    anchors.fill: submitButton
                    radius: 22
                    shadows: [{ color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.28), offsetX: 0, offsetY: 6, blur: 16, spread: 0 }]
                }
                AbstractButton {
                    id: submitButton
                    objectName: "feedback_report_submit_button"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 192
                    height: 44
                    enabled: !page.vm.isSubmitting
                    onClicked: page.submit()
                    background: Rectangle {
                        radius: 22
                        color: TvrPalette.accentStrong
                    }
                    contentItem: Item {
                        CircularProgress {
                            objectName: "feedback_report_submit_spinner"
                            anchors.centerIn: parent
                            visible: page.vm.isSubmitting
                            size: 18
                            strokeWidth: 2
                            color: "white"
                            trackColor: "transparent"
                        }
                        Text {
                            anchors.centerIn: parent
                            visible: !page.vm.isSubmitting
                            text: "提交"
                            color: "white"
                            font: TvrTypography.font(TvrTypography.bodyStrong.size, 600)
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "feedback-report-contacts"
                Layout.fillWidth: true
                Layout.topMargin: TvrSpacing.x8 * 1.5
                spacing: TvrSpacing.x2
                TvrText {
                    Layout.fillWidth: true
                    text: "举报联系方式："
                    textStyle: TvrTypography.bodyStrong
                }
                TvrText {
                    Layout.fillWidth: true
                    text: "您可以通过以下电话和邮箱进行违法和不良信息举报"
                    textStyle: TvrTypography.body
                    color: TvrPalette.textSecondary
                    wrapMode: Text.Wrap
                }
                TvrText {
                    objectName: "feedback-report-phone"
                    Layout.fillWidth: true
                    text: "举报电话：" + page.vm.reportPhone
                    textStyle: TvrTypography.body
                    wrapMode: Text.Wrap
                }
                TvrText {
                    objectName: "feedback-report-email"
                    Layout.fillWidth: true
                    text: "邮箱：" + page.vm.legalEmail
                    textStyle: TvrTypography.body
                    wrapMode: Text.WrapAnywhere
                }
            }
        }
    }
}
