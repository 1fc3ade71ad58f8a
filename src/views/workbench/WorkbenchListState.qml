import QtQuick
import QtQuick.Controls
import TvrTerminal

// The list block's loading, error and empty faces.
Item {
    id: root
    objectName: "workbench-list-state"
    // WorkbenchPageViewModel.ListState
    required property int listState
    required property string message
    property bool wide: false
    readonly property bool loading: listState === WorkbenchPageViewModel.PresetsLoading
                                    || listState === WorkbenchPageViewModel.Loading
    readonly property bool failed: listState === WorkbenchPageViewModel.PresetsError
                                   || listState === WorkbenchPageViewModel.Error
    signal retryRequested()

    TvrPanel {
        anchors.fill: parent
        radius: root.wide ? 16 : 12
        showBorder: !root.wide
        borderColor: TvrPalette.borderSubtle
    }
    Column {
        anchors.centerIn: parent
        width: parent.width - 2 * TvrSpacing.x5
        spacing: TvrSpacing.x3

        BusyIndicator {
            objectName: "workbench-loading-state"
            visible: root.loading
            running: OnScreen.shown
            anchors.horizontalCenter: parent.horizontalCenter
        }
        TvrIcon {
            objectName: "workbench-empty-state"
            visible: !root.loading && !root.failed
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue156" // inbox
            size: 40
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "workbench-state-message"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.message
            textStyle: root.loading || root.failed ? TvrTypography.pageSubtitle : TvrTypography.emptyState
            color: root.failed ? TvrPalette.accentText : textStyle.color
        }
        Button {
            objectName: "workbench-error-retry"
            visible: root.failed
            anchors.horizontalCenter: parent.horizontalCenter
            text: "重试"
            flat: true
            onClicked: root.retryRequested()
        }
    }
}
