import QtQuick
import QtQuick.Controls
import TvrTerminal

// Stands in for a page whose feature is not built yet: its title and location.
Page {
    id: page
    objectName: "placeholder-page"
    required property string location
    // The page the route table will show here.
    required property string pageName
    // What the real page will be built from: the route's arguments by name.
    required property var arguments
    required title

    header: ToolBar {
        ToolButton {
            objectName: "placeholder-back"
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
        anchors.centerIn: parent
        text: page.location
        color: TvrPalette.textSecondary
    }
}
