import QtQuick
import TvrTerminal

// The feed's first load: a small ring and "正在加载信息流", centred.
Item {
    id: root
    objectName: "feed-list-centered-loading"

    readonly property real verticalInset: TvrScreenUtil.spacingValue(42)

    implicitHeight: row.implicitHeight + 2 * root.verticalInset

    Row {
        id: row
        anchors.centerIn: parent
        spacing: TvrScreenUtil.spacingValue(10)

        CircularProgress {
            anchors.verticalCenter: parent.verticalCenter
            size: 18
            strokeWidth: 1.8
        }
        TvrText {
            anchors.verticalCenter: parent.verticalCenter
            text: "正在加载信息流"
            textStyle: TvrTypography.caption
            color: TvrPalette.textTertiary
        }
    }
}
