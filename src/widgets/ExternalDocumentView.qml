import QtQuick
import TvrTerminal

// A file no view of the app can show (an Office file): fetched into the
// cache folder with a ring while it arrives, then opened by the desktop's
// default application; the error view when either fails.
Rectangle {
    id: root
    objectName: "external-document-view"
    required property string url
    // Loaded once when `url` fails; empty for none.
    property string fallbackUrl

    color: TvrPalette.background

    PdfDocumentLoader {
        id: fileLoader
        objectName: "external-document-loader"
        openExternally: true
        url: root.url
        fallbackUrl: root.fallbackUrl
    }

    CircularProgress {
        objectName: "external-document-progress"
        anchors.centerIn: parent
        visible: fileLoader.status === PdfDocumentLoader.Loading
        value: fileLoader.progress
    }

    TvrText {
        objectName: "external-document-opened"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 2 * TvrSpacing.x6)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: fileLoader.status === PdfDocumentLoader.Ready
        text: "已用系统默认应用打开该文件"
        textStyle: TvrTypography.body
    }

    DocumentErrorState {
        objectName: "external-document-error"
        anchors.fill: parent
        visible: fileLoader.status === PdfDocumentLoader.Failed
        message: "文件打开失败，请检查网络后重试"
        onRetryRequested: fileLoader.retry()
    }
}
