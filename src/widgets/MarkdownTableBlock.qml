pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// A Markdown table block: a header row and body rows of rich-text cells,
// selectable per cell. Documents fit the columns to the width; an answer
// keeps them readable and lets the table scroll sideways. Only the rows near
// the part on screen are kept in the scene.
Flickable {
    id: root
    // Rows of cell texts (rich text), the header first.
    property var rows: []
    property bool scrollsWideContent: false
    // The part on screen, in this item's coordinates: only the rows near it
    // are kept in the scene. All of it by default.
    property real viewportY: 0
    property real viewportHeight: 1e9
    // Where the text of the last row's last filled cell ends (the streaming
    // cursor goes there), in this item's coordinates; set by that cell.
    property rect endRect: Qt.rect(0, Math.max(0, height - 18), 0, 18)
    // A row's cells are built when the row is new or changed: a table that
    // streams in builds its new rows only.
    readonly property MarkdownTableRowListModel rowModel: MarkdownTableRowListModel {
        rows: root.rows
    }

    signal linkActivated(string link)

    height: table.height
    clip: scrollsWideContent
    contentWidth: table.width
    contentHeight: table.height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentWidth > width

    ViewportColumn {
        id: table
        readonly property int columns: root.rowModel.columns
        readonly property real columnWidth: root.scrollsWideContent ? Math.max(root.width / columns, 112)
                                                                    : root.width / columns
        width: columnWidth * columns
        viewportY: root.viewportY
        viewportHeight: root.viewportHeight
        Repeater {
            model: root.rowModel
            delegate: Row {
                id: tableRow
                required property int index
                required property var cells
                required property bool isLast
                objectName: "markdown-table-row-" + index
                // Trailing empty cells leave the end after the text before them.
                readonly property int lastFilledCell: {
                    for (let i = cells.length - 1; i > 0; --i) {
                        if (String(cells[i]).length > 0)
                            return i;
                    }
                    return 0;
                }
                // Cell counts as the model, cell texts read by index: a row
                // whose last cell grows keeps its cells.
                Repeater {
                    model: tableRow.cells.length
                    delegate: Rectangle {
                        id: cell
                        required property int index
                        readonly property string source: String(tableRow.cells[index] ?? "")
                        // The cell that ends the table hands it where its text
                        // ends; one that ends it no more leaves that to the next.
                        // Only that cell works it out: a table streams thousands
                        // of cells, and a text query in each was much of what a
                        // new row cost.
                        readonly property bool endsTable: tableRow.isLast && index === tableRow.lastFilledCell
                        readonly property rect textEnd: {
                            if (!endsTable)
                                return Qt.rect(0, 0, 0, 0);
                            const r = cellText.positionToRectangle(cellText.length);
                            // Reads of the text's size make the value follow its layout.
                            return cellText.contentWidth >= 0 && cellText.contentHeight >= 0
                                   ? Qt.rect(table.x - root.contentX + tableRow.x + cell.x + cellText.x + r.x,
                                             table.y + tableRow.y + cell.y + cellText.y + r.y, r.width, r.height)
                                   : Qt.rect(0, 0, 0, 0);
                        }
                        width: table.columnWidth
                        height: cellText.implicitHeight + 2 * TvrSpacing.x2
                        color: tableRow.index === 0 ? TvrPalette.surfaceMuted : "transparent"
                        border.color: TvrPalette.borderSubtle
                        TextEdit {
                            id: cellText
                            anchors.fill: parent
                            anchors.margins: TvrSpacing.x2
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            textFormat: TextEdit.RichText
                            color: TvrTypography.body.color
                            font: tableRow.index === 0 ? TvrTypography.bodyStrong.font : TvrTypography.body.font
                            // Links in the theme's link colour; the style sheet only where
                            // there is a link, as a table streams thousands of cells.
                            text: cell.source.indexOf("<a ") >= 0
                                  ? "<style>a { color: " + TvrPalette.accentText + "; }</style>" + cell.source
                                  : cell.source
                            onLinkActivated: link => root.linkActivated(link)
                        }
                        function handTextEnd() {
                            if (endsTable)
                                root.endRect = textEnd;
                        }
                        onEndsTableChanged: handTextEnd()
                        onTextEndChanged: handTextEnd()
                        Component.onCompleted: handTextEnd()
                    }
                }
            }
        }
    }
}
