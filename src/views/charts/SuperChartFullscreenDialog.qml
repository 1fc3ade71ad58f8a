pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The card full screen: a window-filling modal without transition. It follows
// the tile's live loading flag and error, so "重试" here shows its progress.
// On the desktop nothing locks the orientation: "关闭" and Esc close at once.
Popup {
    id: root
    required property SuperChartTileController controller
    property int mode: SuperChartTileController.Chart
    signal modeChosen(int mode)

    objectName: "super-chart-landscape-fullscreen"
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    enter: null
    exit: null
    background: Rectangle { color: TvrPalette.surface }

    Item {
        objectName: "super-chart-fullscreen-content"
        anchors.fill: parent

        Column {
            id: heading
            x: TvrScreenUtil.spacingValue(20)
            y: TvrScreenUtil.spacingValue(16)
            width: parent.width - 2 * x
            spacing: 6

            Row {
                width: parent.width
                spacing: 12
                TvrText {
                    width: parent.width - selector.width - closeButton.width - 2 * parent.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.controller.title
                    textStyle: TvrTypography.panelTitle
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                ChartModeSelector {
                    id: selector
                    anchors.verticalCenter: parent.verticalCenter
                    compact: false
                    modes: root.controller.availableModes
                    currentMode: root.mode
                    onModeChosen: mode => {
                        root.mode = mode
                        root.modeChosen(mode)
                    }
                }
                ChartActionButton {
                    id: closeButton
                    objectName: "super-chart-fullscreen-close"
                    anchors.verticalCenter: parent.verticalCenter
                    compact: false
                    label: "关闭"
                    icon: "\ue5cd"
                    onTriggered: root.close()
                }
            }
            TvrText {
                width: parent.width
                text: root.controller.fullscreenMetaLabel
                textStyle: TvrTypography.caption
                color: TvrPalette.textTertiary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }

        SuperChartCardBody {
            anchors.top: heading.bottom
            anchors.topMargin: TvrScreenUtil.spacingValue(14)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: TvrScreenUtil.spacingValue(20)
            anchors.rightMargin: TvrScreenUtil.spacingValue(20)
            anchors.bottomMargin: TvrScreenUtil.spacingValue(20)
            loading: root.controller.loading
            errorMessage: root.controller.errorMessage
            card: root.controller.card
            mode: root.mode
            expanded: true
            onRetryRequested: root.controller.loadNow()
        }
    }
}
