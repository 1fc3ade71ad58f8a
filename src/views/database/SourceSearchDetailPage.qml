pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// One search result outside the knowledge categories: its own text when it
// has no address, a Markdown file fetched and rendered here, or the address
// in the platform's document viewer (PDF, HTML, web page, Word through the
// online viewer).
Page {
    id: page
    objectName: "source-search-detail-page"
    // `title` is the page's own: the result's title.
    // A SourceSearchDetailKind, and its name for the view key.
    required property int kind
    required property string kindName
    required property string url
    property string contentText
    property string answer
    property string resultId
    // The search whose result this is; it offers "引用到AI对话".
    property SourceSearchViewModel referenceTarget: null

    readonly property real unit: TvrScreenUtil.spacingScale

    background: Rectangle { color: TvrPalette.background }

    header: ToolBar {
        objectName: "source-search-detail-app-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "source-search-detail-back"
                Layout.leftMargin: 4
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                Accessible.name: "返回"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 16
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
    }

    // One body for the result's kind (a 6.4 Loader cannot create components of
    // a bound file: repeaters of at most one).
    Item {
        id: body
        objectName: "source-search-detail-" + page.kindName
        anchors.fill: parent

        Repeater {
            model: page.kind === SourceSearchDetailKind.Content ? 1 : 0
            delegate: KnowledgeSourceDetailContent {
                width: body.width
                height: body.height
                objectName: "source-search-interaction-detail-content"
                content: page.contentText
                answer: page.answer
                showAnswer: true
                contentKey: "source-search-detail-content-text"
                answerKey: "source-search-detail-answer"
                emptyText: "暂无来源内容"
                markdown: false
                topInset: 16 * page.unit
                bottomInset: 24 * page.unit
                header: Item {
                    width: parent ? parent.width : 0
                    implicitHeight: titleText.implicitHeight + 14 * page.unit
                    TvrText {
                        id: titleText
                        objectName: "source-search-detail-title"
                        x: 18 * page.unit
                        width: parent.width - 36 * page.unit
                        text: page.title
                        textStyle: TvrTypography.pageTitle
                        wrapMode: Text.Wrap
                    }
                }
                footer: Item {
                    width: parent ? parent.width : 0
                    implicitHeight: page.referenceTarget ? referenceButton.height + 16 * page.unit : 0
                    Button {
                        id: referenceButton
                        objectName: "source-search-detail-reference-ai"
                        visible: page.referenceTarget !== null
                        anchors.right: parent.right
                        anchors.rightMargin: 18 * page.unit
                        anchors.bottom: parent.bottom
                        highlighted: true
                        text: "引用到AI对话"
                        font: TvrTypography.font(12 * TvrScreenUtil.fontScale * TvrTypography.textScale, 500)
                        onClicked: {
                            if (page.referenceTarget && page.referenceTarget.referenceResultInAiConversation(page.resultId))
                                AppNavigation.pop()
                        }
                    }
                }
            }
        }
        Repeater {
            model: page.kind === SourceSearchDetailKind.Markdown ? 1 : 0
            delegate: SourceSearchMarkdownDocument {
                width: body.width
                height: body.height
                url: page.url
            }
        }
        Repeater {
            model: page.kind !== SourceSearchDetailKind.Content && page.kind !== SourceSearchDetailKind.Markdown ? 1 : 0
            delegate: PlatformUrlDocument {
                width: body.width
                height: body.height
                url: page.url
            }
        }
    }
}
