import QtQuick
import QtQuick.Controls
import TvrTerminal

// A search result's Markdown file, fetched over https with a time limit and a
// size cap, and rendered with inert links and no remote images.
Item {
    id: root
    objectName: "source-search-markdown"
    required property string url

    readonly property RemoteGeneratedMarkdownState markdownState: RemoteGeneratedMarkdownState {
        url: root.url
        httpsOnly: true
        // A text document from the open web; anything larger is not one to read here.
        maxBytes: 4 * 1024 * 1024
    }
    readonly property int status: markdownState.status

    BusyIndicator {
        objectName: "source-search-detail-markdown-loading"
        anchors.centerIn: parent
        visible: root.status === RemoteGeneratedMarkdownState.Loading
        running: OnScreen.shown
    }
    Column {
        objectName: "source-search-detail-markdown-error"
        anchors.centerIn: parent
        visible: root.status === RemoteGeneratedMarkdownState.Failed
        spacing: 10
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue2c1" // cloud_off
            size: 42
            color: TvrPalette.textTertiary
        }
        TvrText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "原文加载失败"
            textStyle: TvrTypography.bodyStrong
        }
        Button {
            objectName: "source-search-detail-markdown-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "重新加载"
            onClicked: root.markdownState.reload()
        }
    }
    TvrText {
        objectName: "source-search-detail-markdown-empty"
        anchors.centerIn: parent
        visible: root.status === RemoteGeneratedMarkdownState.Empty
        text: "暂无可展示的原文内容"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }
    MarkdownView {
        objectName: "source-search-detail-markdown-document"
        anchors.fill: parent
        visible: root.status === RemoteGeneratedMarkdownState.Ready
        markdown: visible ? root.markdownState.text : ""
        leftMargin: 20 * TvrScreenUtil.spacingScale
        rightMargin: 20 * TvrScreenUtil.spacingScale
        topMargin: 16 * TvrScreenUtil.spacingScale
        bottomMargin: 32 * TvrScreenUtil.spacingScale
    }
}
