pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The first row of a message: a question on the right (with the strip of
// what it went with and its action bar), or the top of an answer's bubble on
// the left with its indicators; the answer's blocks and end follow as rows
// of their own.
Item {
    id: root
    // The list row holding the message (ChatMessageRow): its roles and flags.
    required property ChatMessageRowBase row
    readonly property ChatConversationController controller: row.controller
    readonly property ChatViewModel viewModel: row.viewModel
    readonly property string messageId: row.messageId
    readonly property bool isUser: row.isUser
    // A question's text (an answer's is drawn by its block rows).
    readonly property string userText: row.userText
    readonly property var skillList: row.skillList
    readonly property var attachments: row.attachments
    readonly property var referenceItems: row.referenceItems
    readonly property bool shareSelecting: row.shareSelecting
    readonly property bool shareSelected: row.shareSelected
    readonly property real checkboxWidth: row.checkboxWidth

    readonly property string skillLabel: {
        if (!isUser)
            return ""
        const skills = root.skillList || []
        for (let i = 0; i < skills.length; ++i) {
            const label = String(skills[i]).trim()
            if (label.length > 0)
                return label
        }
        return ""
    }
    readonly property var chips: isUser ? chipsFor(referenceItems, attachments) : []
    // An answer's action bar is on its end row.
    readonly property bool showsActionBar: isUser && userText.trim().length > 0
    readonly property real windowWidth: TvrAdaptive.width
    readonly property real maxBubbleWidth: Math.min(isUser ? 580 : 760,
                                                    Math.max(220, windowWidth * (isUser ? 0.78 : 0.92)))
    readonly property real textSize: TvrTypography.body.font.pixelSize + TvrScreenUtil.fontValue(4) - 4

    function chipsFor(references: var, files: var): var {
        return (references || files) ? controller.messageChips(messageId) : []
    }

    implicitHeight: column.implicitHeight

    // Recommend mode: whether this message's pair goes with the recommendation.
    CheckBox {
        id: shareCheckbox
        objectName: "chat-share-checkbox-" + root.messageId
        visible: root.shareSelecting
        width: root.checkboxWidth
        height: root.checkboxWidth
        padding: 0
        y: bubble.y + Math.max(0, (Math.min(bubble.height, 60) - height) / 2)
        // The selection decides the mark; a click only asks for the change.
        checkable: false
        checked: root.shareSelected
        enabled: root.row.shareKey.length > 0
        Accessible.name: root.isUser ? "选择问题" : "选择回答"
        onClicked: root.row.shareSelection.toggle(root.row.shareKey)
        indicator: Rectangle {
            x: (shareCheckbox.width - width) / 2
            y: (shareCheckbox.height - height) / 2
            width: 18
            height: 18
            radius: 5
            color: shareCheckbox.checked ? "#D97757" : TvrPalette.surface
            border.width: shareCheckbox.checked ? 0 : 1.5
            border.color: TvrPalette.textTertiary
            opacity: shareCheckbox.enabled ? 1 : 0.38
            TvrIcon {
                anchors.centerIn: parent
                visible: shareCheckbox.checked
                glyph: "\ue5ca" // check
                size: 14
                color: "#FFFFFF"
            }
        }
    }

    Column {
        id: column
        x: root.shareSelecting ? root.checkboxWidth : 0
        width: root.width - x
        spacing: 6

        MessageCitationStrip {
            objectName: "chat-reference-context-strip-" + root.messageId
            visible: root.isUser && root.chips.length > 0
            width: parent.width
            chips: root.chips
        }

        Rectangle {
            id: bubble
            objectName: "chat-message-" + root.messageId
            readonly property real padding: 14
            x: root.isUser ? parent.width - width : 0
            readonly property real widthLimit: Math.min(root.maxBubbleWidth, column.width)
            width: root.isUser ? Math.min(widthLimit, Math.ceil(questionMeasure.implicitWidth) + 2 * padding + 1)
                               : widthLimit
            // An answer's bubble goes on in its block rows: here its top only.
            height: root.isUser ? questionText.height + 2 * padding : padding + answer.height
            radius: 16
            color: !root.isUser ? "transparent"
                   : root.shareSelected ? TvrPalette.accentSoftStrong : TvrPalette.accentSoft
            border.width: root.isUser ? 1 : 0
            border.color: root.shareSelected ? "#D97757" : TvrPalette.accentBorder

            AnswerBubbleSection {
                visible: !root.isUser
                width: parent.width
                height: parent.height
                roundsTop: true
                selected: root.shareSelected
            }

            // The question's natural width, unwrapped: the bubble hugs short questions.
            Text {
                id: questionMeasure
                visible: false
                text: questionText.text
                textFormat: root.skillLabel.length > 0 ? Text.RichText : Text.PlainText
                font: questionText.font
            }
            TextEdit {
                id: questionText
                visible: root.isUser
                x: bubble.padding
                y: bubble.padding
                width: bubble.width - 2 * bubble.padding
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: root.skillLabel.length > 0 ? TextEdit.RichText : TextEdit.PlainText
                // Empty for an answer, drawn by its Markdown: a hidden copy
                // would be laid out again on every streamed piece.
                text: root.skillLabel.length > 0
                      ? "<span style=\"color:" + TvrPalette.accentText + ";font-family:'" + TvrTypography.iconFamily + "'\">\ue65f</span> "
                        + "<span style=\"color:" + TvrPalette.accentText + ";font-weight:600\">" + root.escaped(root.skillLabel) + "</span>&nbsp;&nbsp;"
                        + root.escaped(root.userText).replace(/\n/g, "<br>")
                      : root.userText
                color: TvrPalette.textBody
                font: TvrTypography.font(root.textSize, TvrTypography.body.font.weight)
                Accessible.role: Accessible.StaticText
                Accessible.name: root.userText
            }
            // Answers only: a question never builds the answer's views.
            Column {
                id: answer
                x: bubble.padding
                y: bubble.padding
                width: bubble.width - 2 * bubble.padding
                Repeater {
                    model: root.isUser ? 0 : 1
                    delegate: AssistantAnswerContent {
                        width: answer.width
                        messageId: root.messageId
                        markdownState: root.row.markdownState
                        isLoading: root.row.isLoading
                        isThinking: root.row.isThinking
                    }
                }
            }
        }

        MessageActionBar {
            visible: root.showsActionBar
            x: parent.width - width
            controller: root.controller
            viewModel: root.viewModel
            // A question's only: an answer's head row must not hold a second,
            // hidden set of its buttons (the answer's bar is on its end row).
            messageId: root.isUser ? root.messageId : ""
            isUser: true
            answered: false
            userText: root.userText
            questionId: ""
            isLiked: false
            isLiking: false
            canRegenerate: false
        }
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
