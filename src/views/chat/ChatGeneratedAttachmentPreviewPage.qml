import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The preview of an answer's generated attachment: Markdown and text
// rendered, web pages and PDF files in the document viewer, a notice for
// media, Office files and anything that is not a web address.
Page {
    id: page
    objectName: "chat-generated-attachment-preview-page"
    required property string location
    required title
    // ChatGeneratedAttachmentPreviewKind's name.
    required property string previewKind
    // The absolute address; empty for an unsupported attachment.
    required property string url

    // What media, Office and unsupported attachments show instead of content.
    required property string reservedMessage

    background: Rectangle { color: TvrPalette.background }

    header: ToolBar {
        objectName: "chat-generated-attachment-preview-app-bar"
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                id: back
                objectName: "chat-generated-attachment-preview-back"
                Layout.leftMargin: 4
                visible: page.StackView.index > 0
                Accessible.name: "返回"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                objectName: "chat-generated-attachment-preview-title"
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 4 : 16
                Layout.rightMargin: 16
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
    }

    // The body's file is loaded only for its kind, so a Markdown preview never
    // brings in the web engine.
    Loader {
        id: body
        objectName: "chat-generated-attachment-preview-" + page.previewKind
        anchors.fill: parent

        // Once the page is complete (its properties may arrive one by one), then
        // once per kind and address.
        property bool completed: false
        property string loadedKey
        function load() {
            const key = page.previewKind + "\n" + page.url
            if (!completed || key === loadedKey)
                return
            loadedKey = key
            switch (ChatKindRules.previewBody(page.previewKind)) {
            case ChatKinds.MarkdownPreview:
                setSource(Qt.resolvedUrl("RemoteGeneratedMarkdown.qml"), { url: page.url })
                break
            case ChatKinds.DocumentPreview:
                setSource(Qt.resolvedUrl("../../widgets/PlatformUrlDocument.qml"),
                          { url: page.url, scrollable: true, typeHint: "" })
                break
            default:
                setSource(Qt.resolvedUrl("ReservedAttachmentPreview.qml"), { message: page.reservedMessage })
            }
        }

        Component.onCompleted: {
            completed = true
            load()
        }
    }

    onPreviewKindChanged: body.load()
    onUrlChanged: body.load()
}
