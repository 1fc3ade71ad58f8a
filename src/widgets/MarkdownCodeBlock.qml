pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// A Markdown code block: monospace text on a muted panel, selectable.
// Documents wrap it to the width; an answer lets wide code scroll sideways.
// The text is shown in chunks of lines (MarkdownCodeChunkListModel): a text
// item redraws all of its text on each change, so a long block that streams
// in changes only its last chunk. A block given whole is one chunk; in one
// that streamed in, a selection stays within a chunk, and only the chunks
// near the part on screen are kept in the scene.
Rectangle {
    id: root
    property string text
    property bool scrollsWideContent: false
    // The part on screen, in this item's coordinates: only the chunks near
    // it are kept in the scene. All of it by default.
    property real viewportY: 0
    property real viewportHeight: 1e9
    // The chunks' column's name, for tests and accessibility tools.
    property string textName
    readonly property MarkdownCodeChunkListModel chunks: MarkdownCodeChunkListModel {
        text: root.text
    }
    // The widest chunk's laid-out width (wide code scrolls sideways).
    property real widestChunk: 0
    // Where the code ends (the streaming cursor goes there), in this item's coordinates.
    readonly property rect endRect: {
        const last = chunkRepeater.count > 0 ? chunkRepeater.itemAt(chunkRepeater.count - 1) as TextEdit : null;
        if (!last)
            return Qt.rect(0, 0, 0, 0);
        const r = last.positionToRectangle(last.length);
        // Reads of the text's size and place make the value follow its layout.
        return last.contentHeight >= 0 && last.y >= 0
               ? Qt.rect(codeFlick.x + codeColumn.x + last.x + r.x - codeFlick.contentX, codeFlick.y + last.y + r.y,
                         r.width, r.height)
               : Qt.rect(0, 0, 0, 0);
    }

    // Back to the block as first shown, for a view that reuses its blocks.
    function resetView() {
        codeFlick.contentX = 0;
    }

    // A chunk that grew may only widen the block. Only the widest chunk
    // narrowing or going (a new text) has every chunk measured again: a new
    // chunk starts narrow, and a block that streams in adds one every few
    // lines.
    function chunkWidthChanged(before: real, after: real) {
        if (after >= root.widestChunk)
            root.widestChunk = after;
        else if (before >= root.widestChunk)
            measureChunks(null);
    }
    function measureChunks(gone: Item) {
        let widest = 0;
        for (let i = 0; i < chunkRepeater.count; ++i) {
            const chunk = chunkRepeater.itemAt(i) as TextEdit;
            if (chunk && chunk !== gone)
                widest = Math.max(widest, chunk.contentWidth);
        }
        root.widestChunk = widest;
    }

    height: codeColumn.height + 2 * TvrSpacing.x3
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
        contentWidth: root.scrollsWideContent ? Math.max(width, root.widestChunk) : width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        ViewportColumn {
            id: codeColumn
            objectName: root.textName
            // The whole code, as its chunks show it.
            readonly property string text: root.chunks.text
            width: codeFlick.contentWidth
            viewportY: root.viewportY - codeFlick.y
            viewportHeight: root.viewportHeight
            Repeater {
                id: chunkRepeater
                model: root.chunks
                onItemRemoved: (index, item) => {
                    if ((item as TextEdit).contentWidth >= root.widestChunk)
                        root.measureChunks(item);
                }
                delegate: TextEdit {
                    id: chunk
                    required property int index
                    required property string chunkText
                    objectName: "code-chunk-" + index
                    width: codeColumn.width
                    readOnly: true
                    selectByMouse: true
                    wrapMode: root.scrollsWideContent ? TextEdit.NoWrap : TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.family: "monospace"
                    font.pixelSize: 13
                    color: TvrPalette.textPrimary

                    // The last chunk grows at its end: the new lines are inserted
                    // after those shown, so only they are laid out, and what is
                    // selected in it stays.
                    property string shownText
                    function showText() {
                        const next = chunk.chunkText;
                        const shown = chunk.shownText;
                        if (next === shown)
                            return;
                        if (shown.length > 0 && next.length > shown.length && next.startsWith(shown))
                            chunk.insert(chunk.length, next.substring(shown.length));
                        else
                            chunk.text = next;
                        chunk.shownText = next;
                    }
                    onChunkTextChanged: showText()
                    // The width last reported to the block.
                    property real reportedWidth: 0
                    function reportWidth() {
                        const before = chunk.reportedWidth;
                        chunk.reportedWidth = chunk.contentWidth;
                        root.chunkWidthChanged(before, chunk.contentWidth);
                    }
                    onContentWidthChanged: reportWidth()
                    Component.onCompleted: {
                        showText();
                        reportWidth();
                    }
                }
            }
        }
    }
}
