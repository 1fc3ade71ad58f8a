pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Qt.labs.qmlmodels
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

    // The HTML the list handed over, else the document at its address.
    Repeater {
        objectName: "push-document-content"
        model: [page.html !== ""]
        delegate: DelegateChooser {
            role: "modelData"
            DelegateChoice {
                roleValue: true
                PushHtmlSheet {
                    width: page.availableWidth
                    height: page.availableHeight
                    html: page.html
                }
            }
            DelegateChoice {
                roleValue: false
                PlatformUrlDocument {
                    width: page.availableWidth
                    height: page.availableHeight
                    url: page.url
                }
            }
        }
    }
}
