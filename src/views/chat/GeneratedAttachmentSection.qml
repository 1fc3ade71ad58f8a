pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// "AI 生成附件及媒体" under a finished answer: one card per generated
// attachment, each with a preview and a download.
Column {
    id: root
    objectName: "chat-generated-attachment-section"
    // The message's generated attachments as the message list exposes them
    // (chatGeneratedAttachment values).
    required property var attachments

    readonly property GeneratedAttachmentListModel cards: GeneratedAttachmentListModel {
        attachments: root.attachments
        services: AppServices
    }
    readonly property real scale: TvrScreenUtil.spacingScale

    // Nothing at all for an answer without attachments.
    visible: cards.count > 0
    spacing: 0

    Rectangle {
        width: root.width
        height: 1
        color: TvrPalette.borderSubtle
    }
    Item { width: 1; height: 12 * root.scale }
    Row {
        objectName: "chat-generated-attachment-header"
        spacing: 6 * root.scale
        TvrIcon {
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue65f" // auto_awesome
            size: 18
            color: TvrPalette.accentText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "AI 生成附件及媒体"
            textFormat: Text.PlainText
            color: TvrPalette.textTertiary
            font: TvrTypography.font(12 * TvrScreenUtil.fontScale * TvrTypography.textScale, 500)
        }
    }
    Item { width: 1; height: 8 * root.scale }
    Column {
        width: root.width
        spacing: 6 * root.scale
        Repeater {
            model: root.cards
            delegate: GeneratedAttachmentCard {
                required property int index
                required property string cardId
                required property string title
                required property string meta
                required property string iconGlyph
                required property bool canPreview
                required property bool isDownloading
                objectName: "chat-generated-attachment-" + index
                width: root.width
                idText: cardId
                titleText: title
                metaText: meta
                glyph: iconGlyph
                previewable: canPreview
                downloading: isDownloading
                onPreviewRequested: root.cards.preview(index)
                onDownloadRequested: root.cards.download(index)
            }
        }
    }
}
