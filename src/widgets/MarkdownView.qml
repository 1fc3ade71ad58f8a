pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// A Markdown text as a virtualised list of selectable blocks: only the blocks
// in view exist. Links are shown but do nothing.
ListView {
    id: root
    objectName: "markdown-view"
    required property string markdown
    readonly property MarkdownViewModel viewModel: MarkdownViewModel { markdown: root.markdown }
    readonly property real contentWidthAvailable: width - leftMargin - rightMargin

    model: viewModel.blocks
    clip: true
    topMargin: TvrSpacing.x4
    bottomMargin: TvrSpacing.x8
    leftMargin: TvrSpacing.x5
    rightMargin: TvrSpacing.x5
    spacing: TvrSpacing.x3
    boundsBehavior: Flickable.StopAtBounds

    delegate: Item {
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

        // MarkdownBlock::Kind
        readonly property bool isText: kind === 0 || kind === 1
        readonly property bool isCode: kind === 2
        readonly property bool isRule: kind === 3
        readonly property bool isTable: kind === 4
        readonly property real indent: listDepth * 18 + quoteDepth * 14

        objectName: "markdown-block-" + index
        width: root.contentWidthAvailable
        height: isRule ? 1 : isCode ? code.height : isTable ? table.height : text.height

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
            TextEdit {
                id: codeText
                anchors.fill: parent
                anchors.margins: TvrSpacing.x3
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                font.pixelSize: 13
                color: TvrPalette.textPrimary
                text: block.plainText
            }
        }
        Rectangle {
            visible: block.isRule
            width: parent.width
            height: 1
            color: TvrPalette.border
        }
        Column {
            id: table
            visible: block.isTable
            x: block.indent
            width: parent.width - block.indent
            Repeater {
                model: block.isTable ? block.tableRows : []
                delegate: Row {
                    id: tableRow
                    required property var modelData
                    required property int index
                    readonly property int columns: Math.max(1, modelData.length)
                    Repeater {
                        model: tableRow.modelData
                        delegate: Rectangle {
                            id: cell
                            required property string modelData
                            width: table.width / tableRow.columns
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
                            }
                        }
                    }
                }
            }
        }
    }
}
