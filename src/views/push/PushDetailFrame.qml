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
        active: root.vm.bodyState === "content"
        visible: active
        sourceComponent: root.vm.detailView === "html" ? htmlView
                       : root.vm.detailView === "url" ? urlView : cardView
    }

    Component {
        id: htmlView
        PlatformHtmlDocument {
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
}
