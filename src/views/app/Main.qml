import QtQuick
import QtQuick.Controls
import TvrTerminal.App

ApplicationWindow {
    id: window
    objectName: "app-window"

    // The location of the first page; the program starts at "/".
    property string initialRoute: "/"
    // Responsive breakpoints by logical width.
    readonly property string breakpoint: width < 600 ? "MOBILE"
                                       : width < 1024 ? "TABLET"
                                       : width < 1280 ? "DESKTOP" : "WIDE"

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 560
    visible: true
    title: "塔维琳终端"

    PageFrame {
        id: frame
        anchors.fill: parent

        StackView {
            id: navigator
            objectName: "root-navigator"
            anchors.fill: parent
        }
    }

    Connections {
        target: AppNavigation
        function onReplaceAllRequested(component, properties, location) {
            navigator.replace(null, component, properties)
        }
        function onPushRequested(component, properties, location) {
            navigator.push(component, properties)
        }
    }

    Component.onCompleted: {
        AppNavigation.navigator = navigator
        AppNavigation.go(initialRoute)
    }

    // The start-up gates are pass-through for now: the user enters after the first frame.
    property bool entered: false
    onFrameSwapped: {
        if (!entered) {
            entered = true
            Qt.callLater(Startup.enterApplication)
        }
    }
}
