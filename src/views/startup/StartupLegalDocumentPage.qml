import QtQuick
import QtQuick.Controls
import TvrTerminal

// One of the two legal texts, read from the gate: only "关闭" leaves it.
Rectangle {
    id: page
    objectName: "startup-legal-document-page"
    required property string title
    required property string url

    signal closeRequested()

    color: TvrPalette.background

    Item {
        id: bar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 56

        TvrText {
            anchors.centerIn: parent
            text: page.title
            textStyle: TvrTypography.panelTitle
        }
        AbstractButton {
            id: closeButton
            objectName: "startup-legal-document-close"
            anchors.right: parent.right
            anchors.rightMargin: TvrSpacing.x3
            anchors.verticalCenter: parent.verticalCenter
            text: "关闭"
            padding: TvrSpacing.x2
            hoverEnabled: true
            contentItem: Text {
                text: closeButton.text
                font: TvrTypography.label.font
                color: TvrPalette.accentText
                opacity: closeButton.down ? 0.6 : 1
            }
            background: Item {}
            onClicked: page.closeRequested()
        }
    }

    PlatformUrlDocument {
        objectName: "startup-legal-document-body"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(640, parent.width)
        url: page.url
        scrollable: true
    }
}
