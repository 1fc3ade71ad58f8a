pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// What a chart card shows, first match wins: loading, error with "重试",
// no options, the chart, no table, the table.
Item {
    id: root
    property bool loading: false
    property string errorMessage
    property superChartCard card
    property string mode: "chart"
    property bool expanded: false
    signal retryRequested()

    readonly property string state_: root.loading ? "loading"
        : root.errorMessage.length > 0 ? "error"
        : root.mode === "table" ? (root.card.hasTable ? "table" : "noTable")
        : (root.card.hasChart ? "chart" : "noChart")

    ChartPlaceholder {
        objectName: "super-chart-body-placeholder"
        anchors.fill: parent
        visible: root.state_ !== "chart" && root.state_ !== "table"
        icon: root.state_ === "loading" ? "\ue4fb"
            : root.state_ === "error" ? "\ue001"
            : root.state_ === "noTable" ? "\ue265" : "\ue6e1"
        message: root.state_ === "loading" ? "正在加载图表数据..."
            : root.state_ === "error" ? root.errorMessage
            : root.state_ === "noTable" ? "暂无表格数据" : "暂无图表数据"
        emptyStyle: root.state_ === "noTable" || root.state_ === "noChart"
        actionLabel: root.state_ === "error" ? "重试" : ""
        onActionTriggered: root.retryRequested()
    }

    Repeater {
        model: root.state_ === "chart" ? 1 : 0
        delegate: SuperChartCanvas {
            width: root.width
            height: root.height
            card: root.card
            expanded: root.expanded
        }
    }
    Repeater {
        model: root.state_ === "table" ? 1 : 0
        delegate: ChartTablePreview {
            width: root.width
            height: root.height
            card: root.card
            expanded: root.expanded
        }
    }
}
