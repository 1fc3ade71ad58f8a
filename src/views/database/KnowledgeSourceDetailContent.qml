import QtQuick
import TvrTerminal

// Not bound: a 6.4 ListView cannot create a bound header component.
// qmllint disable unqualified

// The text of a knowledge source: its body and, when asked, its answer under
// a small "答" tag; an empty state when there is neither. Scrolls by itself;
// `header` goes above the text (progress and error rows of the page, a
// title), `footer` below it (an action).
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
    property Component header: null
    property Component footer: null
    // False while the body is still on its way: nothing but the header.
    property bool showEmptyState: true
    property real horizontalInset: 18 * TvrScreenUtil.spacingScale
    property real topInset: 18 * TvrScreenUtil.spacingScale
    property real bottomInset: 32 * TvrScreenUtil.spacingScale

    readonly property bool hasContent: root.content.trim().length > 0
    readonly property bool answerShown: root.showAnswer && root.answer.trim().length > 0
    readonly property bool empty: !root.hasContent && !root.answerShown
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale

    enum Row { Content, Answer, Empty }

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        topMargin: root.topInset
        bottomMargin: root.bottomInset
        boundsBehavior: Flickable.StopAtBounds
        header: Loader {
            width: list.width
            sourceComponent: root.header
        }
        footer: Loader {
            width: list.width
            sourceComponent: root.footer
        }
        // One row per block shown: the content, then the answer.
        model: (root.hasContent ? [KnowledgeSourceDetailContent.Content] : [])
                .concat(root.answerShown ? [KnowledgeSourceDetailContent.Answer] : [])
                .concat(root.empty && root.showEmptyState ? [KnowledgeSourceDetailContent.Empty] : [])
        spacing: 18 * TvrScreenUtil.spacingScale
        delegate: Item {
            id: row
            required property int modelData
            x: root.horizontalInset
            width: list.width - 2 * root.horizontalInset
            height: row.modelData === KnowledgeSourceDetailContent.Empty ? emptyState.implicitHeight
                  : row.modelData === KnowledgeSourceDetailContent.Answer ? Math.max(tag.height, answerText.height)
                  : contentText.height

            Column {
                id: emptyState
                visible: row.modelData === KnowledgeSourceDetailContent.Empty
                width: row.width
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
                objectName: row.modelData === KnowledgeSourceDetailContent.Content ? root.contentKey : ""
                visible: row.modelData === KnowledgeSourceDetailContent.Content
                width: row.width
                text: row.modelData === KnowledgeSourceDetailContent.Content ? root.content : ""
                markdown: root.markdown
            }
            Rectangle {
                id: tag
                objectName: "knowledge-source-detail-answer-tag"
                visible: row.modelData === KnowledgeSourceDetailContent.Answer
                width: tagText.implicitWidth + 8
                height: tagText.implicitHeight + 4
                radius: 4
                color: TvrPalette.warningSoft
                TvrText {
                    id: tagText
                    anchors.centerIn: parent
                    text: "答"
                    font: TvrTypography.font(11 * root.textUnit, 700)
                    color: TvrPalette.warning
                }
            }
            KnowledgeSourceDetailText {
                id: answerText
                objectName: row.modelData === KnowledgeSourceDetailContent.Answer ? root.answerKey : ""
                visible: row.modelData === KnowledgeSourceDetailContent.Answer
                x: tag.width + 8
                width: row.width - x
                text: row.modelData === KnowledgeSourceDetailContent.Answer ? root.answer : ""
                markdown: root.markdown
            }
        }
    }
}
