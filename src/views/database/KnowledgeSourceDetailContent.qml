pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The text of a knowledge source: its body and, when asked, its answer under
// a small "答" tag; an empty state when there is neither. Scrolls by itself;
// `header` goes above the text (progress and error rows of the page, a
// title), `footer` below it (an action). Both take items made by the caller,
// full width.
Item {
    id: root
    property string content
    property string answer
    property bool showAnswer: false
    property string contentKey: "knowledge-source-detail-content-text"
    property string answerKey: "knowledge-source-detail-answer"
    property string emptyText: "暂无来源内容"
    // Markdown (links inert, no images); otherwise selectable plain text.
    property bool markdown: true
    property alias header: headerSlot.data
    property alias footer: footerSlot.data
    // False while the body is still on its way: nothing but the header.
    property bool showEmptyState: true
    property real horizontalInset: 18 * TvrScreenUtil.spacingScale
    property real topInset: 18 * TvrScreenUtil.spacingScale
    property real bottomInset: 32 * TvrScreenUtil.spacingScale

    readonly property bool hasContent: root.content.trim().length > 0
    readonly property bool answerShown: root.showAnswer && root.answer.trim().length > 0
    readonly property bool empty: !root.hasContent && !root.answerShown
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale

    Flickable {
        id: scroll
        anchors.fill: parent
        clip: true
        topMargin: root.topInset
        bottomMargin: root.bottomInset
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: width
        contentHeight: column.height

        Column {
            id: column
            width: scroll.width

            Column {
                id: headerSlot
                width: parent.width
            }
            // One block per part shown: the content, then the answer.
            Column {
                width: parent.width
                spacing: 18 * TvrScreenUtil.spacingScale

                Column {
                    id: emptyState
                    visible: root.empty && root.showEmptyState
                    x: root.horizontalInset
                    width: parent.width - 2 * root.horizontalInset
                    topPadding: 28
                    bottomPadding: 28
                    spacing: 8
                    TvrIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        glyph: "\ue156" // inbox
                        size: 28
                        color: TvrPalette.textTertiary
                    }
                    TvrText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: root.emptyText
                        color: TvrPalette.textSecondary
                    }
                }
                KnowledgeSourceDetailText {
                    id: contentText
                    objectName: root.hasContent ? root.contentKey : ""
                    visible: root.hasContent
                    x: root.horizontalInset
                    width: parent.width - 2 * root.horizontalInset
                    text: root.hasContent ? root.content : ""
                    markdown: root.markdown
                }
                Item {
                    visible: root.answerShown
                    x: root.horizontalInset
                    width: parent.width - 2 * root.horizontalInset
                    height: Math.max(tag.height, answerText.height)
                    Rectangle {
                        id: tag
                        objectName: "knowledge-source-detail-answer-tag"
                        width: tagText.implicitWidth + 8
                        height: tagText.implicitHeight + 4
                        radius: 4
                        color: TvrPalette.warningSoft
                        TvrText {
                            id: tagText
                            anchors.centerIn: parent
                            text: "答"
                            font: TvrTypography.font(11 * root.textUnit, 700)
                            color: TvrPalette.warningText
                        }
                    }
                    KnowledgeSourceDetailText {
                        id: answerText
                        objectName: root.answerShown ? root.answerKey : ""
                        x: tag.width + 8
                        width: parent.width - x
                        text: root.answerShown ? root.answer : ""
                        markdown: root.markdown
                    }
                }
            }
            Column {
                id: footerSlot
                width: parent.width
            }
        }
    }
}
