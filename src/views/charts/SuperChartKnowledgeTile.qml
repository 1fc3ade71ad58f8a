pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The list entry of one chart-dashboard item: title, meta line, chart/table
// selector, "放大查看" and the card body. The card loads after the tile is
// first drawn, waits while the list flicks fast, and reloads when the
// source, the stock or `refreshRevision` change. The tick box only reports
// `selectionChanged`; the host decides and updates `selectionFlag`.
Item {
    id: root
    required property knowledgeSourceTileData tile
    property string sourceShowTime
    property DatabaseViewModel viewModel: null
    property string stockCode: root.viewModel ? root.viewModel.stockCode : ""
    property int refreshRevision: root.viewModel ? root.viewModel.dashboardRevision : 0
    property bool selected: false
    property KnowledgeKeyFlag selectionFlag: null
    property bool selectable: false
    // The enclosing list: loads wait while it flicks faster than half its top speed
    // (a fling never passes maximumFlickVelocity, so a threshold at or above it never waits).
    property Flickable listView: null
    readonly property real deferVelocity: root.listView ? root.listView.maximumFlickVelocity / 2 : 0
    property real availableHeight: -1
    readonly property SuperChartTileController controller: loader
    // Until the chart can be drawn: its configuration loads, or its data is prepared.
    readonly property bool busy: loader.loading || body.preparing

    signal selectionChanged(bool selected)

    readonly property bool checked: root.selectable && (root.selectionFlag ? root.selectionFlag.value : root.selected)
    readonly property real margin: TvrScreenUtil.spacingValue(18)
    readonly property real bodyHeight: root.availableHeight < 0 ? 286
        : Math.max(188, root.availableHeight - 2 * root.margin - 106)

    objectName: "super-chart-tile-" + root.tile.sourceId
    implicitHeight: column.implicitHeight + 2 * root.margin

    Accessible.role: Accessible.Grouping
    Accessible.name: loader.title + " " + loader.metaLabel

    SuperChartTileController {
        id: loader
        viewModel: root.viewModel
        sourceId: root.tile.sourceId
        sourceTitle: root.tile.title
        sourceShowTime: root.sourceShowTime
        stockCode: root.stockCode
        refreshRevision: root.refreshRevision
        deferLoading: root.listView !== null
            && Math.max(Math.abs(root.listView.verticalVelocity), Math.abs(root.listView.horizontalVelocity)) > root.deferVelocity
    }
    Component.onCompleted: loader.shown = true
    Component.onDestruction: loader.shown = false

    TvrPanel {
        objectName: "super-chart-frame"
        anchors.fill: parent
        color: root.checked ? TvrPalette.accentSoftStrong : TvrPalette.surface
        showBorder: root.checked
        borderColor: Qt.rgba(0xD9 / 255, 0x77 / 255, 0x57 / 255, 0.28)
    }

    Column {
        id: column
        x: root.margin
        y: root.margin
        width: root.width - 2 * root.margin
        spacing: 10

        Row {
            width: parent.width
            spacing: 10
            TvrText {
                objectName: "super-chart-title"
                width: parent.width - (root.selectable ? checkbox.width + parent.spacing : 0)
                text: loader.title
                textStyle: TvrTypography.bodyStrong
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            KnowledgeSourceSelectionBox {
                id: checkbox
                objectName: "super-chart-select-" + root.tile.sourceId
                visible: root.selectable
                width: 28
                height: 28
                checked: root.checked
                onToggled: value => root.selectionChanged(value)
            }
        }

        Row {
            width: parent.width
            spacing: 8
            TvrText {
                objectName: "super-chart-meta"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - selector.width - openButton.width - 2 * parent.spacing
                text: loader.metaLabel
                textStyle: TvrTypography.caption
                color: TvrPalette.textTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            ChartModeSelector {
                id: selector
                anchors.verticalCenter: parent.verticalCenter
                compact: true
                modes: loader.availableModes
                currentMode: loader.displayMode
                onModeChosen: mode => loader.setDisplayMode(mode)
            }
            ChartActionButton {
                id: openButton
                objectName: "super-chart-open-fullscreen"
                anchors.verticalCenter: parent.verticalCenter
                label: "放大查看"
                icon: "\uf1ce"
                compact: true
                onTriggered: root.openFullscreen()
            }
        }

        SuperChartCardBody {
            id: body
            objectName: "super-chart-body-boundary-" + root.tile.sourceId
            width: parent.width
            height: root.bodyHeight
            // No layer: the painted canvas keeps its own texture between frames, and
            // opaque lines of a sheet laid over a layered body lost the depth test
            // there and went missing.
            Accessible.ignored: true
            loading: loader.loading
            errorMessage: loader.errorMessage
            card: loader.card
            mode: loader.displayMode
            expanded: false
            onRetryRequested: loader.loadNow()
        }
    }

    property SuperChartFullscreenDialog fullscreen: null

    function openFullscreen() {
        if (root.fullscreen)
            return
        root.fullscreen = fullscreenComponent.createObject(root, { controller: loader, mode: loader.displayMode })
        root.fullscreen.open()
    }

    Component {
        id: fullscreenComponent
        SuperChartFullscreenDialog {
            id: dialog
            onModeChosen: mode => loader.setDisplayMode(mode)
            onClosed: {
                root.fullscreen = null
                dialog.destroy()
            }
        }
    }
}
