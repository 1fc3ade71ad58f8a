import QtQuick
import TvrTerminal

// A report whose HTML or Markdown text is blank.
Item {
    objectName: "view-report-empty"

    TvrText {
        anchors.centerIn: parent
        text: "暂无可展示的报告内容"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }
}
