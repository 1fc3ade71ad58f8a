pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Every chart kind of the dashboard as tiles over the demo data (loaded from
// the fake platform): one column on a phone, two on a wide window. With
// `fullscreenId` set, that tile opens full screen in `fullscreenMode`.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    required property DatabaseViewModel viewModel
    required property var tiles
    property string fullscreenId
    property string fullscreenMode
    property real scrollY: 0

    Component.onCompleted: TvrPalette.controller = root.themeController

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.canvas

            GridView {
                id: grid
                anchors.fill: parent
                anchors.margins: 12
                readonly property int columns: width >= 900 ? 2 : 1
                cellWidth: width / columns
                cellHeight: 286 + 2 * TvrScreenUtil.spacingValue(18) + 76
                Component.onCompleted: Qt.callLater(() => grid.contentY = root.scrollY)
                model: root.tiles.length
                delegate: Item {
                    id: cell
                    required property int index
                    width: grid.cellWidth
                    height: grid.cellHeight
                    SuperChartKnowledgeTile {
                        id: tile
                        x: 6
                        y: 6
                        width: cell.width - 12
                        tile: root.tiles[cell.index]
                        sourceShowTime: "2026-12-15"
                        viewModel: root.viewModel
                        selectable: cell.index === 0
                        selected: cell.index === 0
                        listView: grid
                        Connections {
                            target: tile.controller
                            function onStateChanged() {
                                if (tile.tile.sourceId === root.fullscreenId && !tile.controller.loading
                                        && tile.fullscreen === null && !fullscreenOpened.value) {
                                    fullscreenOpened.value = true
                                    if (root.fullscreenMode.length > 0)
                                        tile.controller.setDisplayMode(root.fullscreenMode)
                                    tile.openFullscreen()
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    QtObject {
        id: fullscreenOpened
        property bool value: false
    }
}
