import QtQuick
import TvrTerminal

// A pushed report's own HTML on a sheet of the web view's white, inside the
// page's side margins as the lists are, with room around the text: the HTML
// brings no margins of its own.
Item {
    id: root
    required property string html

    Rectangle {
        objectName: "push-html-sheet"
        x: (parent.width - width) / 2
        width: Math.min(880, parent.width - 2 * TvrAdaptive.horizontalPadding)
        height: parent.height
        radius: 12
        color: "white"
        clip: true

        PlatformHtmlDocument {
            objectName: "push-html-document"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 12
            html: root.html
        }
    }
}
