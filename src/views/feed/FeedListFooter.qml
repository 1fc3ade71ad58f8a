import QtQuick
import TvrTerminal

// Below the cards while more may come: a ring while the next page loads,
// otherwise the pull-up hint.
Item {
    id: root
    objectName: "feed-list-footer"

    required property bool loadingMore

    implicitHeight: root.loadingMore ? 18 + 2 * 10 : hint.implicitHeight + 2 * 8

    CircularProgress {
        objectName: "feed-list-footer-loading"
        anchors.centerIn: parent
        visible: root.loadingMore
        size: 18
        strokeWidth: 1.8
    }
    TvrText {
        id: hint
        anchors.centerIn: parent
        visible: !root.loadingMore
        text: "上拉加载更多"
        textStyle: TvrTypography.caption
    }
}
