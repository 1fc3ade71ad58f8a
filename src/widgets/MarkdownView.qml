pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// A Markdown text as a virtualised list of selectable blocks: only the blocks
// in view exist. Links are shown but do nothing.
ListView {
    id: root
    objectName: "markdown-view"
    required property string markdown
    readonly property MarkdownViewModel viewModel: MarkdownViewModel {
        markdown: root.markdown
        incremental: true
    }
    readonly property real contentWidthAvailable: width - leftMargin - rightMargin
    // Of a frame, the part that building a large text's first blocks may take.
    readonly property int fillBudgetMs: 6

    // A large text's blocks come a few per frame until the view is full: a
    // screen of rich-text blocks built in one turn does not fit in a frame.
    // The rest then comes at once, as rows out of view cost nothing to add.
    function fillFrame() {
        const start = Date.now();
        while (viewModel.hasMore) {
            if (contentHeight > height) {
                viewModel.showAll();
                return;
            }
            viewModel.showMore(1);
            forceLayout();
            if (Date.now() - start >= fillBudgetMs)
                return;
        }
    }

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
    // No blocks built ahead of the view: a jump or fast scroll past them
    // would build them for nothing in the same frame, and a block scrolled
    // into view comes from the reused ones at once anyway.
    cacheBuffer: 0

    // One pool of reused blocks per kind (MarkdownBlock::Kind): a table or
    // code block scrolled in takes over one of its own kind and keeps its
    // items, where one of another kind would build them anew.
    component Block: MarkdownBlockDelegate {
        width: root.contentWidthAvailable
        viewportY: root.contentY - y
        viewportHeight: root.height
        tracksEnd: false
        ListView.onReused: resetView()
    }
    delegate: DelegateChooser {
        role: "kind"
        DelegateChoice {
            roleValue: 2 // code
            Block {}
        }
        DelegateChoice {
            roleValue: 4 // table
            Block {}
        }
        DelegateChoice {
            Block {}
        }
    }

    FrameAnimation {
        running: root.viewModel.hasMore
        onTriggered: root.fillFrame()
    }
}
