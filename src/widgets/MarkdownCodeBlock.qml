import QtQuick
import TvrTerminal

// A Markdown code block: monospace text on a muted panel, selectable.
// Documents wrap it to the width; an answer lets wide code scroll sideways.
Rectangle {
    id: root
    property string text
    property bool scrollsWideContent: false
    // The text item's name, for tests and accessibility tools.
    property string textName
    // Where the code ends (the streaming cursor goes there), in this item's coordinates.
    readonly property rect endRect: {
        const r = codeText.positionToRectangle(codeText.length);
        // Reads of the text's size make the value follow its layout.
        return codeText.contentHeight >= 0
               ? Qt.rect(codeFlick.x + codeText.x + r.x - codeFlick.contentX, codeFlick.y + r.y, r.width, r.height)
               : Qt.rect(0, 0, 0, 0);
    }

    // Back to the block as first shown, for a view that reuses its blocks.
    function resetView() {
        codeFlick.contentX = 0;
    }

    height: codeText.implicitHeight + 2 * TvrSpacing.x3
    radius: 10
    color: TvrPalette.surfaceMuted
    border.color: TvrPalette.borderSubtle

    Flickable {
        id: codeFlick
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        clip: root.scrollsWideContent
        contentWidth: root.scrollsWideContent ? Math.max(width, codeText.implicitWidth) : width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        TextEdit {
            id: codeText
            objectName: root.textName
            width: codeFlick.contentWidth
            readOnly: true
            selectByMouse: true
            wrapMode: root.scrollsWideContent ? TextEdit.NoWrap : TextEdit.Wrap
            textFormat: TextEdit.PlainText
            font.family: "monospace"
            font.pixelSize: 13
            color: TvrPalette.textPrimary
            text: root.text
        }
    }
}
