import QtQuick
import TvrTerminal

// Placed once around the whole application: the scaling follows its width
// (the window's logical width) and the platform text scale it is given.
Item {
    id: root
    default property alias content: body.data
    // The platform's text scale factor; applied clamped to 1.0 ... 1.2.
    property real textScaleFactor: 1.0

    Binding {
        target: TvrScreenUtil
        property: "screenWidth"
        value: root.width
    }
    Binding {
        target: TvrScreenUtil
        property: "textScaleFactor"
        value: root.textScaleFactor
    }
    Item {
        id: body
        anchors.fill: parent
    }
}
