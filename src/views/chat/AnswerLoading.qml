import QtQuick
import TvrTerminal

// An answer that has not started yet.
Row {
    objectName: "answer-loading"
    spacing: TvrScreenUtil.spacingValue(9)
    CircularProgress {
        anchors.verticalCenter: parent.verticalCenter
        size: 16
        strokeWidth: 2
    }
    TvrText {
        anchors.verticalCenter: parent.verticalCenter
        text: "正在生成回答…"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }
}
