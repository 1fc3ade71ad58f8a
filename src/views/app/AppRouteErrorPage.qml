import QtQuick
import QtQuick.Controls
import TvrTerminal

// Shown for a location the route table cannot serve.
Page {
    id: page
    objectName: "route-error-page"
    required property string location
    required property string message
    title: "无法打开页面"

    header: ToolBar {
        objectName: "route-error-app-bar"
        ToolButton {
            id: back
            objectName: "route-error-back"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            visible: page.StackView.index > 0
            text: "‹"
            font.pixelSize: 22
            onClicked: AppNavigation.pop()
        }
        Label {
            anchors.centerIn: parent
            text: page.title
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
    }

    Label {
        objectName: "route-error-message"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: page.message
    }
}
