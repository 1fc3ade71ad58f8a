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
    // Where the text ends, in the block's coordinates (the streaming cursor goes there).
    readonly property rect endRect: isText ? textEndRect(text, text.length, text.width, text.contentHeight)
                                  : isCode ? codeEndRect(codeText.length, codeText.contentHeight)
                                  : isTable ? tableEndRect
                                  : Qt.rect(indent, Math.max(0, height - 18), 0, 18)
    // The end of the text of the last row's last filled cell, set by that cell.
    property rect tableEndRect: Qt.rect(indent, Math.max(0, height - 18), 0, 18)

    // A live link was tapped (documents keep links inert: they never emit).
    signal linkActivated(string link)

    // MarkdownBlock::Kind
    readonly property bool isText: kind === 0 || kind === 1
    readonly property bool isCode: kind === 2
    readonly property bool isRule: kind === 3
    readonly property bool isTable: kind === 4
    readonly property real indent: listDepth * 18 + quoteDepth * 14

    // The arguments only make the binding follow text and layout changes.
    function textEndRect(edit: TextEdit, length: int, width: real, height: real): rect {
        const r = edit.positionToRectangle(length);
        return Qt.rect(edit.x + r.x, edit.y + r.y, r.width, r.height);
    }
    function codeEndRect(length: int, height: real): rect {
        const r = codeText.positionToRectangle(length);
        return Qt.rect(code.x + codeFlick.x + codeText.x + r.x - codeFlick.contentX, code.y + codeFlick.y + r.y,
                       r.width, r.height);
    }

    objectName: "markdown-block-" + index
    height: isRule ? 1 : isCode ? code.height : isTable ? tableFlick.height : text.height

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
        text: "<p style=\"line-height:170%; margin-top:0; margin-bottom:0\">" + block.richText + "</p>"
        onLinkActivated: link => block.linkActivated(link)

        HoverHandler {
            cursorShape: text.hoveredLink.length > 0 ? Qt.PointingHandCursor : Qt.IBeamCursor
        }
    }
    Rectangle {
        id: code
        visible: block.isCode
        x: block.indent
        width: parent.width - block.indent
        height: visible ? codeText.implicitHeight + 2 * TvrSpacing.x3 : 0
        radius: 10
        color: TvrPalette.surfaceMuted
        border.color: TvrPalette.borderSubtle
        Flickable {
            id: codeFlick
            anchors.fill: parent
            anchors.margins: TvrSpacing.x3
            clip: block.scrollsWideContent
            contentWidth: block.scrollsWideContent ? Math.max(width, codeText.implicitWidth) : width
            contentHeight: height
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentWidth > width
            TextEdit {
                id: codeText
                objectName: "markdown-code-" + block.index
                width: codeFlick.contentWidth
                readOnly: true
                selectByMouse: true
                wrapMode: block.scrollsWideContent ? TextEdit.NoWrap : TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: 13
                color: TvrPalette.textPrimary
                text: block.plainText
            }
        }
    }
    Rectangle {
        visible: block.isRule
        width: parent.width
        height: 1
        color: TvrPalette.border
    }
    Flickable {
        id: tableFlick
        objectName: "markdown-table-" + block.index
        visible: block.isTable
        x: block.indent
        width: parent.width - block.indent
        height: visible ? table.height : 0
        clip: block.scrollsWideContent
        contentWidth: table.width
        contentHeight: table.height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        Column {
            id: table
            readonly property int columns: block.isTable && block.tableRows.length > 0
                                            ? Math.max(1, block.tableRows[0].length) : 1
            // An answer keeps columns readable and scrolls; a document fits them to the width.
            readonly property real columnWidth: block.scrollsWideContent
                                                ? Math.max(tableFlick.width / columns, 112)
                                                : tableFlick.width / columns
            width: columnWidth * columns
            Repeater {
                model: block.isTable ? block.tableRows : []
                delegate: Row {
                    id: tableRow
                    required property var modelData
                    required property int index
                    readonly property bool isLastRow: index === block.tableRows.length - 1
                    // Trailing empty cells leave the end after the text before them.
                    readonly property int lastFilledCell: {
                        for (let i = modelData.length - 1; i > 0; --i) {
                            if (String(modelData[i]).length > 0)
                                return i;
                        }
                        return 0;
                    }
                    Repeater {
                        model: tableRow.modelData
                        delegate: Rectangle {
                            id: cell
                            required property string modelData
                            required property int index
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
                                text: cell.modelData
                                onLinkActivated: link => block.linkActivated(link)
                            }
                            Binding {
                                when: tableRow.isLastRow && cell.index === tableRow.lastFilledCell
                                target: block
                                property: "tableEndRect"
                                value: {
                                    const r = cellText.positionToRectangle(cellText.length);
                                    // Reads of the text's size make the value follow its layout.
                                    return cellText.contentWidth >= 0 && cellText.contentHeight >= 0
                                           ? Qt.rect(tableFlick.x + table.x - tableFlick.contentX + tableRow.x + cell.x + cellText.x + r.x,
                                                     tableFlick.y + table.y + tableRow.y + cell.y + cellText.y + r.y, r.width, r.height)
                                           : Qt.rect(0, 0, 0, 0);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
