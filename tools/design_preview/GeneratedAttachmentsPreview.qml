pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// An answer's generated attachments: the section with a card of every kind,
// a card while it downloads, and the preview page's notice and error bodies.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    required property var attachments // chatGeneratedAttachment values
    readonly property bool wide: width >= 1024

    Component.onCompleted: TvrPalette.controller = root.themeController

    Rectangle {
        anchors.fill: parent
        color: TvrPalette.canvas
    }

    Flow {
        x: 16
        y: 16
        width: root.width - 32
        spacing: 16

        Rectangle {
            width: root.wide ? 560 : parent.width
            height: answer.height + 32
            radius: 16
            color: TvrPalette.background
            border.color: TvrPalette.borderSubtle

            Column {
                id: answer
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                TvrText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: "已根据公告整理出季度经营纪要，并生成以下文件供下载查阅。"
                    textStyle: TvrTypography.body
                }
                GeneratedAttachmentSection {
                    width: parent.width
                    attachments: root.attachments
                }
                GeneratedAttachmentCard {
                    width: parent.width
                    idText: "generated-attachment-sample"
                    titleText: "下载中的附件.pdf"
                    metaText: "PDF · 1.5MB"
                    glyph: "\ue415"
                    downloading: true
                }
            }
        }

        Repeater {
            model: [
                { kind: "office", title: "财务摘要.xlsx", url: "https://files.test/c.xlsx", message: "Office 文件预览功能开发中" },
                { kind: "unsupported", title: "AI 生成附件", url: "", message: "暂不支持预览该文件" },
                { kind: "markdown", title: "经营纪要.md", url: "http://127.0.0.1:9/a.md", message: "" }
            ]
            delegate: Rectangle {
                id: frame
                required property var modelData
                width: root.wide ? Math.floor((root.width - 32 - 560 - 16 * 3) / 3) - 2 : parent.width
                height: root.wide ? 420 : 240
                radius: 16
                clip: true
                color: TvrPalette.background
                border.color: TvrPalette.borderSubtle
                ChatGeneratedAttachmentPreviewPage {
                    anchors.fill: parent
                    anchors.margins: 1
                    location: ""
                    title: frame.modelData.title
                    previewKind: frame.modelData.kind
                    url: frame.modelData.url
                    reservedMessage: frame.modelData.message
                }
            }
        }
    }
}
