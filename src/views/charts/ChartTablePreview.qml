pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import TvrTerminal

// A card's table: header 40, rows 44, columns 140 widened to fill, two lines
// per cell; in the full-screen view pages of 50 rows with a pager below.
Rectangle {
    id: root
    property superChartCard card
    property bool expanded: false

    readonly property ChartTableModel rows: tableModel
    readonly property real columnWidth: tableModel.columns > 0
        ? Math.max(140, grid.width / tableModel.columns) : 140

    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.borderSubtle
    clip: true

    ChartTableModel {
        id: tableModel
        card: root.card
        expanded: root.expanded
    }

    HorizontalHeaderView {
        id: header
        objectName: "super-chart-table-header"
        x: 1
        y: 1
        width: parent.width - 2
        height: 40
        syncView: grid
        clip: true
        interactive: false
        delegate: Rectangle {
            id: headerCell
            required property int index
            implicitHeight: 40
            implicitWidth: root.columnWidth
            color: TvrPalette.surfaceMuted
            border.width: 0
            TvrText {
                anchors.fill: parent
                anchors.leftMargin: TvrScreenUtil.spacingValue(12)
                anchors.rightMargin: TvrScreenUtil.spacingValue(12)
                verticalAlignment: Text.AlignVCenter
                text: tableModel.headerText(headerCell.index)
                textStyle: TvrTypography.caption
                color: TvrPalette.textPrimary
                font: TvrTypography.font(TvrTypography.caption.size, 600)
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: TvrPalette.borderSubtle }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: TvrPalette.borderSubtle }
        }
    }

    TableView {
        id: grid
        objectName: "super-chart-table-grid"
        anchors.top: header.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: pager.visible ? pager.top : parent.bottom
        anchors.margins: 1
        anchors.topMargin: 0
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: tableModel
        columnWidthProvider: function () { return root.columnWidth }
        rowHeightProvider: function () { return 44 }
        onWidthChanged: grid.forceLayout()
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Rectangle {
            id: cell
            required property string display
            implicitHeight: 44
            implicitWidth: root.columnWidth
            color: TvrPalette.surface
            TvrText {
                anchors.fill: parent
                anchors.leftMargin: TvrScreenUtil.spacingValue(12)
                anchors.rightMargin: TvrScreenUtil.spacingValue(12)
                verticalAlignment: Text.AlignVCenter
                text: cell.display
                textStyle: TvrTypography.body
                color: TvrPalette.textBody
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Rectangle { anchors.right: parent.right; width: 1; height: parent.height; color: TvrPalette.borderSubtle }
            Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: TvrPalette.borderSubtle }
        }
    }

    Rectangle {
        id: pager
        objectName: "super-chart-table-pager"
        visible: tableModel.showsPager
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 1
        height: 40
        color: TvrPalette.surfaceMuted
        Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }

        Row {
            anchors.centerIn: parent
            ChartActionButton {
                objectName: "super-chart-table-previous-page"
                anchors.verticalCenter: parent.verticalCenter
                label: "上一页"
                icon: "\ue5cb"
                compact: false
                enabled: tableModel.canGoPrevious
                opacity: enabled ? 1 : 0.4
                onTriggered: tableModel.previousPage()
            }
            TvrText {
                objectName: "super-chart-table-page-label"
                anchors.verticalCenter: parent.verticalCenter
                width: 88
                horizontalAlignment: Text.AlignHCenter
                text: tableModel.pageLabel
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
                font: TvrTypography.font(TvrTypography.caption.size, 600)
            }
            ChartActionButton {
                objectName: "super-chart-table-next-page"
                anchors.verticalCenter: parent.verticalCenter
                label: "下一页"
                icon: "\ue5cc"
                compact: false
                enabled: tableModel.canGoNext
                opacity: enabled ? 1 : 0.4
                onTriggered: tableModel.nextPage()
            }
        }
    }
}
