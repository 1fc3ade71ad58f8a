pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The titles of the tracked reports on one line. When they do not fit and
// there are two or more, the row and a copy of it move left as a ticker while
// `animationsEnabled`: each entry in turn rests at the left edge, then the row
// slides on to the next; after the last, the copy's first entry stands where
// the first began, so the loop is seamless. A pass lasts as long as a steady
// 34 px/s scroll would (6 ... 60 s), shared among the entries by their widths,
// but the window draws only during the slides, not at every step of a scroll.
// Otherwise the row stands still, cut off at the right.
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
    readonly property int slideMs: 480
    // The entry at the left edge (the copy's first once the last has slid
    // out) and how far the row has moved left to bring it there.
    property int stop: 0
    property real offset: 0

    implicitHeight: TvrScreenUtil.spacingValue(22)
    clip: true

    // Where entry `index` starts; one past the last, the copy's first entry.
    function stopX(index) {
        return index >= root.reports.length ? root.contentWidth + root.gap : first.entryX(index)
    }
    // How long entry `index` stays, the slide that brings it in included.
    function slotMs(index) {
        const share = (root.stopX(index + 1) - root.stopX(index)) / (root.contentWidth + root.gap)
        return Math.max(2 * root.slideMs, Math.round(root.duration * share))
    }
    function rewind() {
        slide.stop()
        root.stop = 0
        root.offset = 0
    }

    Timer {
        id: ticker
        objectName: "diagnostic-report-marquee-ticker"
        // The copy's first entry has the first one's time: the wrap restarts nothing.
        interval: root.slotMs(root.reports.length > 0 ? root.stop % root.reports.length : 0)
        repeat: true
        running: root.moving && OnScreen.shown
        onTriggered: {
            root.stop += 1
            slide.to = root.stopX(root.stop)
            slide.restart()
        }
        // A slide under way when the strip leaves the view ends in place.
        onRunningChanged: if (!running && slide.running) slide.complete()
    }
    NumberAnimation {
        id: slide
        objectName: "diagnostic-report-marquee-slide"
        target: root
        property: "offset"
        duration: root.slideMs
        easing.type: Easing.InOutCubic
        // The copy's first entry stands where the first began: back to the start unseen.
        onFinished: if (root.stop >= root.reports.length) root.rewind()
    }
    onMovingChanged: if (!root.moving) root.rewind()
    onReportsChanged: root.rewind()

    // One list for both rows: shown for another card, the entries read the
    // new reports in; only a change in number adds or drops entries.
    readonly property DiagnosticTrackedReportListModel reportList: DiagnosticTrackedReportListModel {
        reports: root.reports
    }

    ReportMarqueeRow {
        id: first
        objectName: "diagnostic-report-marquee-row"
        height: root.height
        reports: root.reportList
        onReportTapped: index => root.reportTapped(index)
        // Whole pixels: text shifted by a fraction of a pixel looks no
        // different and costs a frame all the same.
        x: root.moving ? -Math.round(root.offset) : 0
        onImplicitWidthChanged: {
            if (SpecialCardText.isMarqueeWidthChange(root.contentWidth, first.implicitWidth))
                root.contentWidth = first.implicitWidth
        }
        Component.onCompleted: root.contentWidth = first.implicitWidth
    }
    ReportMarqueeRow {
        objectName: "diagnostic-report-marquee-copy"
        height: root.height
        reports: root.reportList
        onReportTapped: index => root.reportTapped(index)
        visible: root.moving
        x: first.x + root.contentWidth + root.gap
    }
}
