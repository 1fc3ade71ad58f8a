import QtQuick
import QtQuick.Controls
import TvrTerminal

// The question input of the chat composer: a multi-line field over the question
// text model, with the selected skill as a chip at the start of the text and
// the hint behind a bare chip. Enter sends (submitRequested, when canSubmit),
// Shift+Enter and Ctrl+Enter break the line, Backspace on a bare chip reports
// the chip removed through the text model.
Item {
    id: root

    required property ChatQuestionTextModel textModel
    // The selected skill's label; empty: no chip.
    property string agentLabel
    property bool wide: true
    property bool uploading: false
    // The composer's rule for sending.
    property bool canSubmit: false
    readonly property TextArea field: field

    signal submitRequested()

    readonly property string hint: uploading
        ? "附件上传中…"
        : (wide ? "请输入问题，可通过shift/Ctrl + 回车换行" : "请输入问题")
    readonly property real textScale: TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property real fieldFontSize: 15 * textScale
    readonly property real chipFontSize: (wide ? 12 : 11) * textScale
    readonly property color chipColor: TvrPalette.accentText
    readonly property real verticalInset: wide ? 0 : 10 * TvrScreenUtil.spacingScale
    readonly property real lineHeight: Math.ceil(fieldFontSize * 1.3)

    implicitWidth: 320
    implicitHeight: Math.min(Math.max(field.implicitHeight, (wide ? 2 : 1) * lineHeight + 2 * verticalInset),
                             4 * lineHeight + 2 * verticalInset)

    ChatQuestionInputController {
        id: controller
        editor: field
        model: root.textModel
        agentLabel: root.agentLabel
        inlineHint: root.hint
        chipWidth: chip.implicitWidth
        canSubmit: root.canSubmit
        onSubmitRequested: root.submitRequested()
    }

    FontMetrics {
        id: chipMetrics
        font: chipLabel.font
    }

    ScrollView {
        anchors.fill: parent

        TextArea {
            id: field
            objectName: "chat-question-input"
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            font: TvrTypography.font(root.fieldFontSize, TvrTypography.body.weight)
            color: TvrPalette.textPrimary
            // Behind a chip the text model's own hint is drawn instead.
            placeholderText: root.textModel.hasLeadingAgent ? "" : root.hint
            enabled: !root.uploading
            inputMethodHints: Qt.ImhMultiLine | Qt.ImhNoPredictiveText
            verticalAlignment: root.wide ? TextEdit.AlignTop : TextEdit.AlignVCenter
            leftPadding: 0
            rightPadding: 0
            topPadding: root.verticalInset
            bottomPadding: root.verticalInset
            background: null
            Accessible.name: root.hint
            Accessible.description: root.textModel.leadingAgentLabel

            // Drawn over the prefix's slot, which the controller sizes to it.
            Row {
                id: chip
                objectName: "chat-question-chip"
                visible: root.textModel.hasLeadingAgent && controller.chipRect.width > 0
                x: controller.chipRect.x
                y: controller.chipRect.y + (controller.chipRect.height - height) / 2
                Accessible.ignored: true

                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue65f" // auto_awesome
                    size: Math.min(16, Math.max(12, root.chipFontSize))
                    color: root.chipColor
                }
                Text {
                    id: chipLabel
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -1
                    leftPadding: chipMetrics.advanceWidth(" ")
                    rightPadding: chipMetrics.advanceWidth("  ")
                    text: root.textModel.leadingAgentLabel
                    font: TvrTypography.font(root.chipFontSize, TvrTypography.bodyStrong.weight)
                    color: root.chipColor
                    textFormat: Text.PlainText
                }
            }

            Text {
                objectName: "chat-question-inline-hint"
                visible: root.textModel.hasLeadingAgent && root.textModel.userText.length === 0
                         && field.preeditText.length === 0 && text.length > 0
                x: controller.chipRect.x + controller.chipRect.width
                y: controller.chipRect.y
                width: Math.max(0, field.width - field.rightPadding - x)
                height: controller.chipRect.height
                verticalAlignment: Text.AlignVCenter
                elide: Text.ElideRight
                text: root.textModel.inlineHintText
                font: field.font
                color: TvrPalette.textTertiary
                textFormat: Text.PlainText
                Accessible.ignored: true
            }
        }
    }
}
