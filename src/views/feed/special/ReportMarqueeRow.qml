pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One pass of the marquee: "·", the report and a gap, for each report.
Row {
    id: root
    required property DiagnosticTrackedReportListModel reports
    signal reportTapped(int index)

    // Where entry `index` starts in the row.
    function entryX(index) {
        const entry = entries.itemAt(index)
        return entry ? entry.x : 0
    }

    Repeater {
        id: entries
        model: root.reports
        delegate: Row {
            id: entry
            required property int index
            required property diagnosticTrackedReport report
            height: root.height
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "·"
                textFormat: Text.PlainText
                font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                color: TvrPalette.textSecondary
            }
            ReportMarqueeItem {
                anchors.verticalCenter: parent.verticalCenter
                objectName: "diagnostic-report-item-" + entry.index
                title: entry.report.title
                time: entry.report.time
                onTapped: root.reportTapped(entry.index)
            }
            Item { width: TvrScreenUtil.spacingValue(18); height: 1 }
        }
    }
}
