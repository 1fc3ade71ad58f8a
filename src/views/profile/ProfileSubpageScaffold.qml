pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The frame of the profile pages: a title bar with the way back, and the
// body centred below it, limited to 1040 (from a window 1024 wide) or 920
// (from 900). The body's items fill the centred area themselves.
Page {
    id: scaffold
    // Prefix of the frame's keys ("<prefix>-back", "<prefix>-body").
    property string keyPrefix: "profile-subpage"
    default property alias body: bodyArea.data
    // Breakpoints compare the window's width: beside the desktop sidebar the page is narrower.
    readonly property real windowWidth: scaffold.Window.width > 0 ? scaffold.Window.width : scaffold.width
    readonly property real bodyMaxWidth: scaffold.windowWidth >= 1024 ? 1040 : (scaffold.windowWidth >= 900 ? 920 : scaffold.width)

    background: Rectangle { color: TvrPalette.background }

    header: SubpageAppBar {
        title: scaffold.title
        keyPrefix: scaffold.keyPrefix
        showBack: scaffold.StackView.index > 0
        // Over the body's column, so that on wide windows the title stands above the content.
        columnWidth: scaffold.bodyMaxWidth
    }

    Item {
        id: bodyArea
        objectName: scaffold.keyPrefix + "-body"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(scaffold.bodyMaxWidth, parent.width)
        height: parent.height
    }
}
