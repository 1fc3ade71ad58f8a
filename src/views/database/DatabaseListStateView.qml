import QtQuick
import QtQuick.Controls
import TvrTerminal

// What a knowledge list shows instead of rows: the first page loading, its
// failure with "重试", or the empty state.
Item {
    id: root
    // DatabasePageViewModel.ListState
    required property int listState
    required property string emptyText
    required property string errorText
    signal retryRequested()

    readonly property real unit: TvrScreenUtil.spacingScale

    Row {
        objectName: "database-source-loading"
        anchors.centerIn: parent
        visible: root.listState === DatabasePageViewModel.Loading
        spacing: 8 * root.unit
        CircularProgress {
            anchors.verticalCenter: parent.verticalCenter
            size: 16
            strokeWidth: 2
        }
        TvrText {
            anchors.verticalCenter: parent.verticalCenter
            text: "正在加载来源..."
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
        }
    }
    Column {
        objectName: "database-source-empty"
        anchors.centerIn: parent
        width: parent.width - 56 * root.unit
        visible: root.listState === DatabasePageViewModel.Empty
        spacing: 8 * root.unit
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue156" // inbox
            size: 28
            color: TvrPalette.textTertiary
        }
        TvrText {
            objectName: "database-source-empty-text"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.emptyText
            color: TvrPalette.textSecondary
        }
    }
    Column {
        objectName: "database-source-error"
        anchors.centerIn: parent
        width: parent.width - 48 * root.unit
        visible: root.listState === DatabasePageViewModel.Error
        spacing: 8 * root.unit
        TvrIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: "\ue000" // error
            size: 34
            color: TvrPalette.accentText
        }
        TvrText {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.errorText
            textStyle: TvrTypography.bodyStrong
        }
        Item { width: 1; height: 4 * root.unit }
        Button {
            objectName: "database-source-retry"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "重试"
            icon.source: ""
            onClicked: root.retryRequested()
        }
    }
}
