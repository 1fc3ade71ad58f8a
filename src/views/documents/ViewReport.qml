import QtQuick
import TvrTerminal

// The report reader: the report's body in the document page, with its open,
// download and ask-AI actions. The web views load by address, so a Markdown
// report never compiles them.
DocumentDetailPage {
    id: root
    objectName: "view-report"
    required property ViewReportViewModel report

    title: report.title
    url: report.url
    documentType: report.documentType
    hasInlineContent: report.hasInlineContent
    actionsEnabled: true
    downloadTooltip: "下载报告"
    downloading: report.downloading
    askAiLabel: report.askAiLabel
    background: Rectangle { color: TvrPalette.background }

    onOpenRequested: report.openInApp()
    onDownloadRequested: report.download()
    onAskAiPressed: report.askAi()

    // The body is loaded here rather than handed to the page as `body`: a
    // component made by another file's loader could not reach the report. The
    // report is constant, so its body is chosen once.
    Loader {
        id: bodyLoader
        anchors.fill: parent
        objectName: root.report.bodyKind === ViewReportViewModel.UrlBody ? "view-report-url"
                  : root.report.bodyKind === ViewReportViewModel.HtmlBody ? "view-report-html" : ""
        Component.onCompleted: {
            switch (root.report.bodyKind) {
            case ViewReportViewModel.UrlBody:
                bodyLoader.setSource(Qt.resolvedUrl("../../widgets/PlatformUrlDocument.qml"), {
                    url: root.report.url,
                    scrollable: true,
                    typeHint: root.report.typeHint
                })
                break
            case ViewReportViewModel.HtmlBody:
                bodyLoader.setSource(Qt.resolvedUrl("../../widgets/PlatformHtmlDocument.qml"), {
                    html: root.report.html,
                    scrollable: true,
                    preview: false
                })
                break
            case ViewReportViewModel.MarkdownBody:
                bodyLoader.setSource(Qt.resolvedUrl("../../widgets/MarkdownView.qml"), {
                    markdown: root.report.markdown
                })
                break
            case ViewReportViewModel.EmptyBody:
                bodyLoader.sourceComponent = emptyBody
                break
            default:
                bodyLoader.sourceComponent = unsupportedBody
            }
        }
    }
    Component {
        id: emptyBody
        EmptyReport {}
    }
    Component {
        id: unsupportedBody
        UnsupportedReport {}
    }
}
