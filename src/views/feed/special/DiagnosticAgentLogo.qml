import QtQuick
import TvrTerminal

// The agent's logo inside the box its caller gives, inset by 5: a packaged
// image, a network image or an SVG; the accent sparkle while there is none
// or when it fails.
Item {
    id: root
    property string address: ""

    readonly property bool showsImage: image.status === Image.Ready

    DiagnosticAgentLogoSource {
        id: logoSource
        address: root.address
    }

    Image {
        id: image
        objectName: "diagnostic-agent-logo-image"
        anchors.fill: parent
        anchors.margins: TvrScreenUtil.spacingValue(5)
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
        color: TvrPalette.accent
    }
}
