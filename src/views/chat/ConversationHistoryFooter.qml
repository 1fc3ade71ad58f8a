import QtQuick
import TvrTerminal

// The last row of the history list: a small ring while the next page loads,
// otherwise whether scrolling on loads more.
Item {
    id: footer
    objectName: "conversation-history-footer"
    required property bool loadingMore
    required property bool hasMore

    implicitHeight: TvrScreenUtil.spacingValue(10) + TvrScreenUtil.spacingValue(44)

    CircularProgress {
        objectName: "conversation-history-footer-progress"
        anchors.centerIn: content
        visible: footer.loadingMore
        size: 18
        strokeWidth: 2
    }
    Item {
        id: content
        y: TvrScreenUtil.spacingValue(10)
        width: footer.width
        height: footer.height - y
    }
    TvrText {
        objectName: "conversation-history-footer-text"
        anchors.centerIn: content
        visible: !footer.loadingMore
        text: footer.hasMore ? "继续下滑加载" : "已经到底了"
        textStyle: TvrTypography.body
        color: TvrPalette.textTertiary
    }
}
