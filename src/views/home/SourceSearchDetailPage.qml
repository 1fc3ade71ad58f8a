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
    required property string title
    // "content", "web", "pdf", "html", "word" or "markdown".
    required property string kind
    required property string url
    property string contentText
    property string answer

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

    Loader {
        id: body
        objectName: "source-search-detail-" + page.kind
        anchors.fill: parent
        sourceComponent: page.kind === "content" ? contentView
                         : page.kind === "markdown" ? markdownView : urlView
    }

    Component {
        id: urlView
        PlatformUrlDocument {
            url: page.url
        }
    }

    Component {
        id: markdownView
        SourceSearchMarkdownDocument {
            url: page.url
        }
    }

    Component {
        id: contentView
        Flickable {
            contentWidth: width
            contentHeight: contentColumn.implicitHeight + (16 + 24) * page.unit
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: contentColumn
                x: 18 * page.unit
                y: 16 * page.unit
                width: parent.width - 2 * 18 * page.unit
                spacing: 14 * page.unit

                TvrText {
                    objectName: "source-search-detail-title"
                    width: parent.width
                    text: page.title
                    textStyle: TvrTypography.pageTitle
                    wrapMode: Text.Wrap
                }
                Column {
                    objectName: "source-search-interaction-detail-content"
                    width: parent.width
                    spacing: 12 * page.unit
                    TvrText {
                        objectName: "source-search-detail-content-text"
                        width: parent.width
                        visible: page.contentText.length > 0
                        text: page.contentText
                        textFormat: Text.PlainText
                        textStyle: TvrTypography.body
                        color: TvrPalette.textBody
                        wrapMode: Text.Wrap
                        lineHeight: 1.6
                    }
                    Row {
                        objectName: "source-search-detail-answer"
                        width: parent.width
                        visible: page.answer.length > 0
                        spacing: 8
                        Rectangle {
                            width: 22
                            height: 22
                            radius: 6
                            color: TvrPalette.accentSoft
                            TvrText {
                                anchors.centerIn: parent
                                text: "答"
                                textStyle: TvrTypography.caption
                                color: TvrPalette.accent
                            }
                        }
                        TvrText {
                            width: parent.width - 30
                            text: page.answer
                            textFormat: Text.PlainText
                            textStyle: TvrTypography.body
                            color: TvrPalette.textBody
                            wrapMode: Text.Wrap
                            lineHeight: 1.6
                        }
                    }
                    TvrText {
                        objectName: "source-search-detail-empty"
                        width: parent.width
                        visible: page.contentText.length === 0 && page.answer.length === 0
                        text: "暂无来源内容"
                        textStyle: TvrTypography.body
                        color: TvrPalette.textSecondary
                        horizontalAlignment: Text.AlignHCenter
                    }
                }
            }
        }
    }
}
