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
    // Blocks scrolled out are reused for those scrolled in: building a
    // screen of blocks anew per frame does not fit in one.
    reuseItems: true

    delegate: MarkdownBlockDelegate {
        width: root.contentWidthAvailable
        viewportY: root.contentY - y
        viewportHeight: root.height
        ListView.onReused: resetView()
    }
}
