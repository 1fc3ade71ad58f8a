import QtQuick
import TvrTerminal

// The model is still thinking before its answer.
Row {
    objectName: "chat-thinking-loading"
    spacing: 7
    CircularProgress {
        anchors.verticalCenter: parent.verticalCenter
        size: 14
        strokeWidth: 2
        color: TvrPalette.textTertiary
    }
    TvrText {
        anchors.verticalCenter: parent.verticalCenter
        text: "正在思考…"
        textStyle: TvrTypography.body
        color: TvrPalette.textTertiary
    }
}
