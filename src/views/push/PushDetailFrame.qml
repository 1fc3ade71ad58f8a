pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qt.labs.qmlmodels
import TvrTerminal

// The body of a landing detail page: the state, then the content as HTML in
// the web view, the document at its address, or a text card.
Item {
    id: root
    required property PushTargetViewModel vm
    // The card's heading when the content has no title.
    required property string pageTitle
    // The view the content shows in, none while the state view stands. Held
    // as an int so that the view below is made again only when it changes.
    readonly property int shownView: root.vm.bodyState === PushTargetViewModel.Content ? root.vm.detailView
                                                                                      : PushTargetViewModel.NoDetail

    PushStateView {
        anchors.fill: parent
        bodyState: root.vm.bodyState
        errorText: root.vm.errorText
        onRetryRequested: root.vm.requestLoad()
    }

    // Only the shown view is made.
    Repeater {
        objectName: "push-detail-content"
        model: root.shownView === PushTargetViewModel.NoDetail ? [] : [root.shownView]
        delegate: DelegateChooser {
            role: "modelData"
            DelegateChoice {
                roleValue: PushTargetViewModel.HtmlDetail
                PushHtmlSheet {
                    width: root.width
                    height: root.height
                    html: root.vm.contentHtml
                }
            }
            DelegateChoice {
                roleValue: PushTargetViewModel.UrlDetail
                PlatformUrlDocument {
                    width: root.width
                    height: root.height
                    url: root.vm.contentUrl
                }
            }
            DelegateChoice {
                roleValue: PushTargetViewModel.CardDetail
                PushTextCard {
                    width: root.width
                    height: root.height
                    title: root.vm.contentTitle !== "" ? root.vm.contentTitle : root.pageTitle
                    summary: root.vm.contentSummary
                    body: root.vm.contentBody
                }
            }
        }
    }
}
