import QtQuick
import TvrTerminal

// A home tab whose feature is not built yet: its title.
Rectangle {
    id: root
    property int tabIndex: -1
    property string title
    property string key
    // Only the current tab runs animations and timers.
    property bool active: false
    objectName: "home-tab-page-" + key
    color: "transparent"

    TvrText {
        anchors.centerIn: parent
        text: root.title
        textStyle: TvrTypography.pageTitle
    }
}
