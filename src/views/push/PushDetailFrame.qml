import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The body of a landing detail page: the state, then the content as HTML in
// the web view, the document at its address, or a text card.
Item {
    id: root
    required property PushTargetViewModel vm
    // The card's heading when the content has no title.
    required property string pageTitle

    PushStateView {
        anchors.fill: parent
        bodyState: root.vm.bodyState
        errorText: root.vm.errorText
        onRetryRequested: root.vm.requestLoad()
    }

    Loader {
        objectName: "push-detail-content"
        anchors.fill: parent
        sourceComponent: root.vm.bodyState !== "content" ? null
                       : root.vm.detailView === "html" ? htmlView
                       : root.vm.detailView === "url" ? urlView : cardView
    }

    // The loaded views bind to this file's ids: a 6.4 Loader refuses bound
    // components, so the pragma qmllint asks for cannot be used here.
    // qmllint disable unqualified
    Component {
        id: htmlView
        PushHtmlSheet {
            html: root.vm.contentHtml
        }
    }
    Component {
        id: urlView
        PlatformUrlDocument {
            url: root.vm.contentUrl
        }
    }
    Component {
        id: cardView
        PushTextCard {
            title: root.vm.contentTitle !== "" ? root.vm.contentTitle : root.pageTitle
            summary: root.vm.contentSummary
            body: root.vm.contentBody
        }
    }
    // qmllint enable unqualified
}
