import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/documents/<id>": a report row that has no numeric id, shown from the
// content the list handed over; nothing is loaded here.
Page {
    id: page
    objectName: "push-document-page"
    required property string location
    required property string documentTitle
    required property string html
    required property string url

    title: page.documentTitle !== "" ? page.documentTitle : "报告详情"
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-document-page"
        showBack: page.StackView.index > 0
    }

    Loader {
        objectName: "push-document-content"
        anchors.fill: parent
        sourceComponent: page.html !== "" ? htmlView : urlView
    }
    // The loaded views bind to this file's ids: a 6.4 Loader refuses bound
    // components, so the pragma qmllint asks for cannot be used here.
    // qmllint disable unqualified
    Component {
        id: htmlView
        PushHtmlSheet {
            html: page.html
        }
    }
    Component {
        id: urlView
        PlatformUrlDocument {
            url: page.url
        }
    }
    // qmllint enable unqualified
}
