pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One block of a Markdown text (a row of MarkdownBlockListModel): paragraph,
// heading, list item, quote, code, table or rule, selectable per block.
// Documents show it wrapped to the width; an answer lets wide code and
// tables scroll sideways instead.
Item {
    id: block
    required property int index
    required property int kind
    required property int headingLevel
    required property int listDepth
    required property string listMarker
    required property int quoteDepth
    required property string richText
    required property string plainText
    required property var tableRows
    // Wide code and tables scroll sideways instead of wrapping.
    property bool scrollsWideContent: false
    // The part on screen, in the block's coordinates: a long code block or
    // table keeps only its parts near it in the scene. All of it by default.
    property real viewportY: 0
    property real viewportHeight: 1e9
    // Whether endRect follows the text. A document has no cursor to place:
    // working the end out again on every new text of a reused block is a
    // layout query and script garbage per block scrolled in.
    property bool tracksEnd: true
    // Where the text ends, in the block's coordinates (the streaming cursor goes there).
    readonly property rect endRect: !tracksEnd ? Qt.rect(0, 0, 0, 0)
                                  : isText ? textEndRect(text, text.length, text.width, text.contentHeight)
                                  : isCode && codeLoader.item ? codeEndRect(codeLoader.item as MarkdownCodeBlock)
                                  : isTable && tableLoader.item ? tableEndRect(tableLoader.item as MarkdownTableBlock)
                                  : Qt.rect(indent, Math.max(0, height - 18), 0, 18)

    // A live link was tapped (documents keep links inert: they never emit).
    signal linkActivated(string link)

    // MarkdownBlock::Kind
    readonly property bool isText: kind === 0 || kind === 1
    readonly property bool isCode: kind === 2
    readonly property bool isRule: kind === 3
    readonly property bool isTable: kind === 4
    readonly property real indent: listDepth * 18 + quoteDepth * 14

    function codeEndRect(code: MarkdownCodeBlock): rect {
        const r = code.endRect;
        return Qt.rect(codeLoader.x + r.x, codeLoader.y + r.y, r.width, r.height);
    }
    function tableEndRect(table: MarkdownTableBlock): rect {
        const r = table.endRect;
        return Qt.rect(tableLoader.x + r.x, tableLoader.y + r.y, r.width, r.height);
    }
    // The arguments only make the binding follow text and layout changes.
    function textEndRect(edit: TextEdit, length: int, width: real, height: real): rect {
        const r = edit.positionToRectangle(length);
        return Qt.rect(edit.x + r.x, edit.y + r.y, r.width, r.height);
    }

    // Back to the block as first shown, for a view that reuses its blocks
    // (new text clears a selection by itself; a sideways scroll stays).
    function resetView() {
        if (codeLoader.item)
            (codeLoader.item as MarkdownCodeBlock).resetView();
        if (tableLoader.item)
            (tableLoader.item as MarkdownTableBlock).contentX = 0;
    }

    objectName: "markdown-block-" + index
    height: isRule ? 1 : isCode ? codeLoader.height : isTable ? tableLoader.height : text.height

    // The quote bar.
    Rectangle {
        visible: block.quoteDepth > 0
        width: 3
        height: parent.height
        radius: 1.5
        color: TvrPalette.border
    }
    TvrText {
        visible: block.listMarker.length > 0
        x: block.indent - 16
        y: 0
        text: block.listMarker
        textStyle: TvrTypography.body
    }
    TextEdit {
        id: text
        objectName: "markdown-text-" + block.index
        visible: block.isText
        x: block.indent
        width: parent.width - block.indent
        height: visible ? implicitHeight : 0
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.RichText
        color: TvrTypography.body.color
        font: block.kind === 1 ? TvrTypography.font(22 - 2 * Math.min(block.headingLevel, 4), 700)
                               : TvrTypography.body.font
        // Links take the theme's link colour from this style sheet, so a
        // change of theme recolours them without parsing the answer again.
        text: block.isText ? "<style>a { color: " + TvrPalette.accentText + "; }</style>"
                             + "<p style=\"line-height:170%; margin-top:0; margin-bottom:0\">" + block.richText + "</p>"
                           : ""
        onLinkActivated: link => block.linkActivated(link)

        HoverHandler {
            cursorShape: text.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }
    // Code and tables are built only for their own kinds: most blocks are
    // text, and a list builds a block's items whenever it scrolls into view.
    // Loaded from their files: a 6.4 Loader cannot create a bound file's
    // inline components once another file extends this one.
    Loader {
        id: codeLoader
        x: block.indent
        width: parent.width - block.indent
        active: block.isCode
        visible: active
        source: "MarkdownCodeBlock.qml"
        onLoaded: {
            const code = item as MarkdownCodeBlock;
            // The wrapping first: text laid out for the other mode would loop the width.
            code.scrollsWideContent = Qt.binding(() => block.scrollsWideContent);
            code.textName = Qt.binding(() => "markdown-code-" + block.index);
            code.viewportY = Qt.binding(() => block.viewportY - codeLoader.y);
            code.viewportHeight = Qt.binding(() => block.viewportHeight);
            code.text = Qt.binding(() => block.plainText);
        }
    }
    Rectangle {
        visible: block.isRule
        width: parent.width
        height: 1
        color: TvrPalette.border
    }
    Loader {
        id: tableLoader
        x: block.indent
        width: parent.width - block.indent
        active: block.isTable
        visible: active
        source: "MarkdownTableBlock.qml"
        onLoaded: {
            const table = item as MarkdownTableBlock;
            table.scrollsWideContent = Qt.binding(() => block.scrollsWideContent);
            table.objectName = Qt.binding(() => "markdown-table-" + block.index);
            table.rows = Qt.binding(() => block.tableRows);
            table.viewportY = Qt.binding(() => block.viewportY - tableLoader.y);
            table.viewportHeight = Qt.binding(() => block.viewportHeight);
            table.linkActivated.connect(block.linkActivated);
        }
    }
}
