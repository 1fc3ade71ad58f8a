pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One text of a knowledge source at its full height, for a list that scrolls
// around it: Markdown through the shared renderer (links inert, no images),
// or selectable plain text. Server text is never rich text.
Column {
    id: root
    property string text
    property bool markdown: true
    property color color: TvrPalette.textBody

    spacing: TvrSpacing.x3

    MarkdownViewModel {
        id: blocks
        markdown: root.markdown ? root.text : ""
    }
    Repeater {
        model: root.markdown ? blocks.blocks : null
        delegate: MarkdownBlockDelegate {
            width: root.width
        }
    }
    TextEdit {
        visible: !root.markdown
        width: root.width
        text: root.markdown ? "" : root.text
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: root.color
        selectionColor: TvrPalette.accentSoftStrong
        font: TvrTypography.bodyStrong.font
    }
}
