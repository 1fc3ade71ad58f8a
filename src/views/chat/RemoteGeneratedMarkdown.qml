import QtQuick
import QtQuick.Controls
import TvrTerminal

// A generated Markdown or text attachment, fetched and shown rendered: a
// spinner while it loads, the error with "重新加载", or the empty text.
Item {
    id: root
    objectName: "remote-generated-markdown"
    required property string url

    readonly property RemoteGeneratedMarkdownState markdownState: RemoteGeneratedMarkdownState {
        url: root.url
    }
    readonly property int status: markdownState.status

    BusyIndicator {
        objectName: "chat-generated-attachment-markdown-loading"
        anchors.centerIn: parent
        visible: root.status === RemoteGeneratedMarkdownState.Loading
        running: OnScreen.shown
    }
    DocumentErrorState {
        objectName: "chat-generated-attachment-markdown-error"
        anchors.fill: parent
        visible: root.status === RemoteGeneratedMarkdownState.Failed
        outlined: true
        message: "附件加载失败"
        onRetryRequested: root.markdownState.reload()
    }
    TvrText {
        objectName: "chat-generated-attachment-markdown-empty"
        anchors.centerIn: parent
        visible: root.status === RemoteGeneratedMarkdownState.Empty
        text: "暂无可展示的附件内容"
        textStyle: TvrTypography.body
    }
    MarkdownView {
        objectName: "chat-generated-attachment-markdown-document"
        anchors.fill: parent
        visible: root.status === RemoteGeneratedMarkdownState.Ready
        markdown: visible ? root.markdownState.text : ""
    }
}
