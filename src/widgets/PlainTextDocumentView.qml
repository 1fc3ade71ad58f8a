pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// A plain text as a virtualised list of selectable chunks: only the chunks in
// view are laid out, so a text of megabytes never stalls the UI thread.
ListView {
    id: root
    objectName: "plain-text-document"
    required property PlainTextChunkListModel chunks
    readonly property real contentWidthAvailable: width - leftMargin - rightMargin

    model: chunks
    clip: true
    topMargin: TvrSpacing.x4
    bottomMargin: TvrSpacing.x8
    leftMargin: TvrSpacing.x5
    rightMargin: TvrSpacing.x5
    boundsBehavior: Flickable.StopAtBounds

    delegate: TextEdit {
        id: chunk
        required property int index
        required property string chunkText

        objectName: "plain-text-chunk-" + index
        width: root.contentWidthAvailable
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        font: TvrTypography.body.font
        color: TvrPalette.textBody
        text: chunkText

        TextLineHeight {
            document: chunk.textDocument
            factor: 1.7
        }
    }
}
