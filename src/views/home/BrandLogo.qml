import QtQuick
import TvrTerminal

// The brand tile: the logo mark on the accent colour.
Item {
    id: root
    objectName: "mobile-brand-logo-background"
    property real size: 40
    property real markSize: 21
    property real radius: 9
    property bool shadow: true
    width: size
    height: size

    TvrBoxShadow {
        anchors.fill: parent
        visible: root.shadow
        radius: root.radius
        shadows: TvrPalette.cardShadow
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: TvrPalette.accent
    }
    Image {
        objectName: "mobile-brand-logo-mark"
        anchors.centerIn: parent
        width: root.markSize
        height: root.markSize
        source: "qrc:/qt/qml/TvrTerminal/assets/images/logo.png"
        sourceSize.width: 64
        sourceSize.height: 64
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
