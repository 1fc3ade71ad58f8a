pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The titles of the tracked reports on one line. When they do not fit and
// there are two or more, the row and a copy of it scroll left in a seamless
// loop (34 px/s, one pass within 6 ... 60 s) while `animationsEnabled`;
// otherwise the row stands still, cut off at the right.
Item {
    id: root
    objectName: "diagnostic-report-marquee"
    // Each entry: { title, time }.
    required property var reports
    property bool animationsEnabled: true
    signal reportTapped(int index)

    readonly property real gap: TvrScreenUtil.spacingValue(24)
    // The measured width of one row, changed only by half a pixel or more.
    property real contentWidth: 0
    readonly property bool animate: root.animationsEnabled && root.reports.length > 1
    readonly property bool moving: root.animate && root.contentWidth > root.width
    readonly property int duration: SpecialCardText.marqueeDurationMs(root.contentWidth, root.gap)
    property real progress: 0

    implicitHeight: TvrScreenUtil.spacingValue(22)
    clip: true

    NumberAnimation {
        id: loop
        objectName: "diagnostic-report-marquee-loop"
        target: root
        property: "progress"
        from: 0
        to: 1
        duration: root.duration
        loops: Animation.Infinite
        running: root.moving
    }
    // A new pass length starts the loop again.
    onDurationChanged: if (loop.running) loop.restart()
    onMovingChanged: if (!root.moving) root.progress = 0

    component MarqueeRow: Row {
        id: marqueeRow
        height: root.height
        Repeater {
            model: root.reports
            delegate: Row {
                id: entry
                required property int index
                required property var modelData
                height: marqueeRow.height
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
                    title: entry.modelData.title
                    time: entry.modelData.time
                    onTapped: root.reportTapped(entry.index)
                }
                Item { width: TvrScreenUtil.spacingValue(18); height: 1 }
            }
        }
    }

    MarqueeRow {
        id: first
        objectName: "diagnostic-report-marquee-row"
        x: root.moving ? -(root.contentWidth + root.gap) * root.progress : 0
        onImplicitWidthChanged: {
            if (SpecialCardText.isMarqueeWidthChange(root.contentWidth, implicitWidth))
                root.contentWidth = implicitWidth
        }
        Component.onCompleted: root.contentWidth = implicitWidth
    }
    MarqueeRow {
        objectName: "diagnostic-report-marquee-copy"
        visible: root.moving
        x: first.x + root.contentWidth + root.gap
    }
}
