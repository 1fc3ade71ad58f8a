import QtQuick
import TvrTerminal

// The agent's logo inside the box its caller gives, inset by 5: a packaged
// image, a network image or an SVG; the accent sparkle while there is none
// or when it fails. A packaged image is a white mark, so it sits on a badge
// of the brand colour, where it shows on light cards too.
Item {
    id: root
    property string address: ""

    readonly property bool showsImage: image.status === Image.Ready
    readonly property real inset: TvrScreenUtil.spacingValue(5)

    DiagnosticAgentLogoSource {
        id: logoSource
        address: root.address
    }

    Rectangle {
        id: badge
        objectName: "diagnostic-agent-logo-badge"
        anchors.fill: parent
        anchors.margins: root.inset
        visible: root.showsImage && logoSource.packaged
        radius: width * 0.24
        color: TvrPalette.accent
    }

    Image {
        id: image
        objectName: "diagnostic-agent-logo-image"
        anchors.fill: parent
        anchors.margins: logoSource.packaged ? root.inset + badge.width * 0.22 : root.inset
        source: logoSource.source
        sourceSize.width: Math.max(1, width) * Screen.devicePixelRatio
        sourceSize.height: Math.max(1, height) * Screen.devicePixelRatio
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        visible: root.showsImage
    }

    TvrIcon {
        objectName: "diagnostic-agent-logo-fallback"
        anchors.centerIn: parent
        visible: !root.showsImage
        glyph: "\ue65f" // auto_awesome
        size: 28
        color: TvrPalette.accentText
    }
}
