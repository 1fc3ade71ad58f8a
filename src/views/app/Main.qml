import QtQuick
import QtQuick.Controls
import TvrTerminal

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

    TvrScreenUtilScope {
        anchors.fill: parent

        CircularThemeTransitionHost {
            anchors.fill: parent
            controller: Startup.themeController
            duration: 1000

            PageFrame {
                id: frame
                anchors.fill: parent
                // Keys reach the gates and the navigator's top page.
                focus: true
                saveDialog: AppServices.saveFileDialog
                pushDebugFolder: Startup.pushDebugFolder
                // The update gate's entry is the start-up-ready handler.
                onEnterApplication: Startup.enterApplication()

                // Made only once the start-up gates let the user in.
                navigator: Component {
                    StackView {
                        id: navigator
                        objectName: "root-navigator"
                        anchors.fill: parent
                        // The top page has the focus, so the back keys it leaves reach the navigator.
                        focus: true

                        // Every pushed page answers the system back action.
                        Keys.onPressed: event => {
                            if (AppNavigation.isBackKey(event.key, event.modifiers, navigator.Window.activeFocusItem))
                                event.accepted = AppNavigation.goBack()
                        }
                        MouseArea {
                            objectName: "root-navigator-back-button"
                            anchors.fill: parent
                            z: 1
                            enabled: navigator.depth > 1
                            acceptedButtons: Qt.BackButton
                            onPressed: mouse => { mouse.accepted = AppNavigation.goBack() }
                        }

                        // Pages pushed for a result: request id, the page, and what it returns.
                        property var pending: []

                        function settlePending() {
                            const still = []
                            for (const entry of pending) {
                                if (entry.item && navigator.find(function (item) { return item === entry.item }) !== null)
                                    still.push(entry)
                                else
                                    AppNavigation.completePush(entry.id, entry.result)
                            }
                            pending = still
                        }

                        onDepthChanged: settlePending()

                        Connections {
                            target: AppNavigation
                            function onReplaceAllRequested(component, properties, location, instant) {
                                navigator.replace(null, component, properties, instant ? StackView.Immediate : StackView.Transition)
                                navigator.settlePending()
                            }
                            function onPushRequested(requestId, component, properties, location) {
                                const item = navigator.push(component, properties)
                                navigator.pending = navigator.pending.concat([{ id: requestId, item: item, result: undefined }])
                                if (!item)
                                    navigator.settlePending()
                            }
                            function onPopRequested(result) {
                                if (navigator.depth <= 1)
                                    return
                                for (const entry of navigator.pending) {
                                    if (entry.item === navigator.currentItem)
                                        entry.result = result
                                }
                                navigator.pop()
                            }
                            function onPopToFirstRequested() {
                                if (navigator.depth > 1)
                                    navigator.pop(null)
                            }
                        }

                        Component.onCompleted: {
                            AppNavigation.navigator = navigator
                            AppNavigation.showInitialRoute(window.initialRoute) /* made by the frame's loader: a bound file's navigator would not be */ // qmllint disable unqualified
                        }
                    }
                }
            }
        }

        // Drawn over everything else.
        // The save dialog of downloads.
        SaveFileDialogHost {
            service: AppServices.saveFileDialog
        }
        // The modal spinner of work that blocks the window (a report opened directly).
        LoadingDialogHost {
            service: AppServices.loadingDialog
        }

        AppToastScope {
            anchors.fill: parent
        }
    }
}
