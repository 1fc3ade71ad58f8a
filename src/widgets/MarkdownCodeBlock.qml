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

    // A streamed block grows at its end: the new lines are inserted after
    // those shown, so only they are laid out, not the whole block again.
    property string shownText
    function showText() {
        const next = root.text;
        const shown = root.shownText;
        if (next === shown)
            return;
        if (shown.length > 0 && next.length > shown.length && next.startsWith(shown))
            codeText.insert(codeText.length, next.substring(shown.length));
        else
            codeText.text = next;
        root.shownText = next;
    }
    onTextChanged: showText()
    Component.onCompleted: showText()

    height: codeText.implicitHeight + 2 * TvrSpacing.x3
    radius: 10
    color: TvrPalette.surfaceMuted
    border.color: TvrPalette.borderSubtle

    Flickable {
        id: codeFlick
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        clip: root.scrollsWideContent
        // The text's laid-out width, not its implicit width: reading that makes
        // the edit lay its whole text out twice on every change (unbounded,
        // then at its width), which a long streamed block cannot afford.
        contentWidth: root.scrollsWideContent ? Math.max(width, codeText.contentWidth) : width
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
        }
    }
}
