import QtQuick
import TvrTerminal

// The last row of the diagnosis card: the tracked-days figure, the marquee
// of report titles and "更多".
Rectangle {
    id: root
    objectName: "diagnostic-tracked-reports"
    required property DiagnosticCardViewModel card
    property bool animationsEnabled: true

    readonly property real hpad: TvrScreenUtil.spacingValue(12)
    readonly property real vpad: TvrScreenUtil.spacingValue(10)

    visible: root.card.hasTrackedReports
    implicitHeight: visible ? Math.max(statBox.height, marquee.implicitHeight, more.implicitHeight) + 2 * vpad : 0
    radius: 12
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.borderSubtle

    Rectangle {
        id: statBox
        visible: root.card.hasStat
        x: root.hpad
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? stat.implicitWidth + 2 * TvrScreenUtil.spacingValue(10) : 0
        height: stat.implicitHeight + 2 * TvrScreenUtil.spacingValue(6)
        radius: 8
        color: TvrPalette.surfaceSubtle
        DiagnosticStatLabel {
            id: stat
            anchors.centerIn: parent
            label: root.card.statLabel
            value: root.card.statValue
            unit: root.card.statUnit
        }
    }

    ReportMarquee {
        id: marquee
        x: statBox.visible ? statBox.x + statBox.width + TvrScreenUtil.spacingValue(12) : root.hpad
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, more.x - TvrScreenUtil.spacingValue(10) - x)
        height: implicitHeight
        reports: root.card.trackedReports
        animationsEnabled: root.animationsEnabled && root.visible
        onReportTapped: index => root.card.tapTrackedReport(index)
    }

    SpecialCardViewAllButton {
        id: more
        objectName: "diagnostic-tracked-reports-more"
        x: root.width - root.hpad - width
        anchors.verticalCenter: parent.verticalCenter
        label: "更多"
        enabled: root.card.canOpenMore
        onPressed: root.card.tapMore()
    }
}
