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

    body: root.report.bodyKind === ViewReportViewModel.UrlBody ? urlBody
        : root.report.bodyKind === ViewReportViewModel.HtmlBody ? htmlBody
        : root.report.bodyKind === ViewReportViewModel.MarkdownBody ? markdownBody
        : root.report.bodyKind === ViewReportViewModel.EmptyBody ? emptyBody
        : unsupportedBody

    onOpenRequested: report.openInApp()
    onDownloadRequested: report.download()
    onAskAiPressed: report.askAi()

    Component {
        id: urlBody
        Loader {
            objectName: "view-report-url"
            Component.onCompleted: setSource(Qt.resolvedUrl("../../widgets/PlatformUrlDocument.qml"), {
                url: root.report.url, // qmllint disable unqualified
                scrollable: true,
                typeHint: root.report.typeHint // qmllint disable unqualified
            })
        }
    }
    Component {
        id: htmlBody
        Loader {
            objectName: "view-report-html"
            Component.onCompleted: setSource(Qt.resolvedUrl("../../widgets/PlatformHtmlDocument.qml"), {
                html: root.report.html, // qmllint disable unqualified
                scrollable: true,
                preview: false
            })
        }
    }
    Component {
        id: markdownBody
        MarkdownView {
            markdown: root.report.markdown // qmllint disable unqualified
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
