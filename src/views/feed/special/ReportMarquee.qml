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
        running: root.moving && OnScreen.shown
    }
    // A new pass length starts the loop again.
    onDurationChanged: if (loop.running) loop.restart()
    onMovingChanged: if (!root.moving) root.progress = 0

    ReportMarqueeRow {
        id: first
        objectName: "diagnostic-report-marquee-row"
        height: root.height
        reports: root.reports
        onReportTapped: index => root.reportTapped(index)
        // Whole pixels: the row moves 34 times a second at most, not at every
        // refresh, and text shifted by a fraction of a pixel looks no different.
        x: root.moving ? -Math.round((root.contentWidth + root.gap) * root.progress) : 0
        onImplicitWidthChanged: {
            if (SpecialCardText.isMarqueeWidthChange(root.contentWidth, first.implicitWidth))
                root.contentWidth = first.implicitWidth
        }
        Component.onCompleted: root.contentWidth = first.implicitWidth
    }
    ReportMarqueeRow {
        objectName: "diagnostic-report-marquee-copy"
        height: root.height
        reports: root.reports
        onReportTapped: index => root.reportTapped(index)
        visible: root.moving
        x: first.x + root.contentWidth + root.gap
    }
}
