import QtQuick
import TvrTerminal

// Wraps the whole application. A theme change with an origin shows the new
// theme in a circle that grows from the origin over `duration`, while the old
// look stays outside it. Pointer input passes through the overlay.
Item {
    id: host
    objectName: "circular-theme-transition-host"
    property ThemeModeController controller: null
    property int duration: 1000
    // Cleared where the platform asks for reduced motion: the theme then changes at once.
    property alias animationsEnabled: runner.animationsEnabled
    readonly property alias revealing: runner.revealing
    readonly property alias runner: runner
    default property alias content: boundary.data

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    // Every view reads the palette of this controller's brightness.
    onControllerChanged: if (controller) TvrPalette.controller = controller
    Component.onCompleted: if (controller) TvrPalette.controller = controller

    Item {
        id: boundary
        objectName: "circular-theme-transition-boundary"
        anchors.fill: parent
    }

    CircularRevealOverlay {
        id: overlay
        objectName: "circular-theme-transition-overlay"
        // Sized only while revealing: between reveals it keeps no window-sized texture.
        width: runner.revealing ? host.width : 0
        height: runner.revealing ? host.height : 0
        visible: runner.revealing
        enabled: false
        source: runner
        center: runner.origin
        radius: runner.radius
    }

    ThemeTransitionRunner {
        id: runner
        controller: host.controller
        target: boundary
        duration: host.duration
    }
}
