import QtQuick
import QtQuick.Controls
import TvrTerminal

// A text or Markdown file at an address, fetched and shown as selectable text.
Item {
    id: root
    objectName: "selectable-remote-document"
    required property string url
    // Tried once when the primary address fails; empty for none.
    property string fallbackUrl
    // "text" or "markdown".
    required property string kind
    property bool scrollable: true

    readonly property SelectableRemoteDocumentState documentState: SelectableRemoteDocumentState {
        url: root.url
        fallbackUrl: root.fallbackUrl
        kind: root.kind
    }
    readonly property int status: documentState.status
    readonly property bool markdown: documentState.textKind === SelectableRemoteDocumentState.Markdown
    readonly property bool loading: status === SelectableRemoteDocumentState.Loading

    BusyIndicator {
        objectName: "selectable-document-loading"
        anchors.centerIn: parent
        visible: root.status === SelectableRemoteDocumentState.Loading
        running: OnScreen.shown
    }
    DocumentErrorState {
        objectName: "selectable-document-error"
        anchors.fill: parent
        visible: root.status === SelectableRemoteDocumentState.Failed
        outlined: true
        message: "文档加载失败"
        onRetryRequested: root.documentState.reload()
    }
    TvrText {
        objectName: "selectable-document-empty"
        anchors.centerIn: parent
        visible: root.status === SelectableRemoteDocumentState.Empty
        text: "暂无可展示的文档内容"
        textStyle: TvrTypography.body
    }
    // Both views are light while empty: the Markdown view parses only its
    // own kind's text, and the chunks are filled only for plain text.
    MarkdownView {
        anchors.fill: parent
        visible: root.status === SelectableRemoteDocumentState.Ready && root.markdown
        markdown: root.markdown ? root.documentState.text : ""
        interactive: root.scrollable
    }
    PlainTextDocumentView {
        anchors.fill: parent
        visible: root.status === SelectableRemoteDocumentState.Ready && !root.markdown
        chunks: root.documentState.chunks
        interactive: root.scrollable
    }
}
