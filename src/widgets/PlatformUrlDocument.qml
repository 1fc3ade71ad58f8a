import QtQuick
import QtQuick.Controls
import TvrTerminal

// The document at an address: an object-storage address is signed first,
// then a text or Markdown file is shown as selectable text, an Office file
// opened by the desktop and anything else in the web view; an address that is not a web address shows the
// unsupported state. The chosen view is loaded by file, so a text document
// never loads the web view.
Item {
    id: root
    objectName: "platform-url-document"
    required property string url
    property bool scrollable: true
    // A file or MIME type ("markdown", "text/plain; charset=utf-8"), or empty.
    property string typeHint

    readonly property PlatformUrlDocumentState documentState: PlatformUrlDocumentState {
        url: root.url
        typeHint: root.typeHint
    }
    readonly property int status: documentState.status
    readonly property url documentSource: status !== PlatformUrlDocumentState.Ready ? ""
        : documentState.kind !== "" ? Qt.resolvedUrl("SelectableRemoteDocument.qml")
        : Qt.resolvedUrl("PlatformResolvedUrlDocument.qml")

    function showDocument() {
        if (root.status !== PlatformUrlDocumentState.Ready) {
            content.source = ""
            return
        }
        const state = root.documentState
        const properties = state.kind !== ""
            ? { url: Qt.binding(() => state.primaryUrl), fallbackUrl: Qt.binding(() => state.fallbackUrl),
                kind: Qt.binding(() => state.kind), scrollable: true }
            : { url: Qt.binding(() => state.primaryUrl), fallbackUrl: Qt.binding(() => state.fallbackUrl),
                usePdfViewer: Qt.binding(() => state.usePdfViewer),
                openExternally: Qt.binding(() => state.openExternally), scrollable: true }
        content.setSource(root.documentSource, properties)
    }
    // Starts out empty: the first document arrives as a change.
    onDocumentSourceChanged: showDocument()

    BusyIndicator {
        objectName: "url-document-signing"
        anchors.centerIn: parent
        visible: root.status === PlatformUrlDocumentState.Signing
        running: OnScreen.shown
    }
    DocumentErrorState {
        objectName: "url-signing-error"
        anchors.fill: parent
        visible: root.status === PlatformUrlDocumentState.SigningFailed
        message: "文件地址获取失败，请重试"
        onRetryRequested: root.documentState.retrySigning()
    }
    // Not a web address: nothing is signed or loaded.
    ReservedAttachmentPreview {
        objectName: "url-document-unsupported"
        anchors.fill: parent
        visible: root.status === PlatformUrlDocumentState.Unsupported
        message: "暂不支持打开该地址"
    }
    Loader {
        id: content
        objectName: "url-document-content"
        anchors.fill: parent
    }
}
