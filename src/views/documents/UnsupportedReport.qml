import QtQuick
import TvrTerminal

// A report of a text type the client cannot show.
Item {
    objectName: "view-report-unsupported"

    TvrText {
        anchors.centerIn: parent
        text: "暂不支持该报告格式"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }
}
