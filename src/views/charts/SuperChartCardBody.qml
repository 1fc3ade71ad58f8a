pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// What a chart card shows, first match wins: loading, error with "重试",
// no options, the chart, no table, the table.
Item {
    id: root
    property bool loading: false
    property string errorMessage
    property superChartCard card
    property int mode: SuperChartTileController.Chart
    property bool expanded: false
    // The shown chart still prepares its data.
    readonly property bool preparing: root.body === SuperChartCardBody.Chart && root.chartBusy
    // Set by the chart while it lives.
    property bool chartBusy: false
    signal retryRequested()

    enum Body { Loading, Error, Chart, NoChart, Table, NoTable }
    readonly property int body: root.loading ? SuperChartCardBody.Loading
        : root.errorMessage.length > 0 ? SuperChartCardBody.Error
        : root.mode === SuperChartTileController.Table
            ? (root.card.hasTable ? SuperChartCardBody.Table : SuperChartCardBody.NoTable)
        : (root.card.hasChart ? SuperChartCardBody.Chart : SuperChartCardBody.NoChart)

    ChartPlaceholder {
        objectName: "super-chart-body-placeholder"
        anchors.fill: parent
        visible: root.body !== SuperChartCardBody.Chart && root.body !== SuperChartCardBody.Table
        icon: root.body === SuperChartCardBody.Loading ? "\ue4fb"
            : root.body === SuperChartCardBody.Error ? "\ue001"
            : root.body === SuperChartCardBody.NoTable ? "\ue265" : "\ue6e1"
        message: root.body === SuperChartCardBody.Loading ? "正在加载图表数据..."
            : root.body === SuperChartCardBody.Error ? root.errorMessage
            : root.body === SuperChartCardBody.NoTable ? "暂无表格数据" : "暂无图表数据"
        emptyStyle: root.body === SuperChartCardBody.NoTable || root.body === SuperChartCardBody.NoChart
        actionLabel: root.body === SuperChartCardBody.Error ? "重试" : ""
        onActionTriggered: root.retryRequested()
    }

    // The chart or the table, made while it shows.
    Repeater {
        id: view
        // A change notice that leaves the body as it was does not make the view anew.
        readonly property int shown: root.body
        model: view.shown === SuperChartCardBody.Chart || view.shown === SuperChartCardBody.Table ? [view.shown] : []
        delegate: DelegateChooser {
            role: "modelData"
            DelegateChoice {
                roleValue: SuperChartCardBody.Chart
                SuperChartCanvas {
                    id: canvas
                    width: root.width
                    height: root.height
                    card: root.card
                    expanded: root.expanded
                    Binding {
                        target: root
                        property: "chartBusy"
                        value: canvas.busy
                    }
                }
            }
            DelegateChoice {
                roleValue: SuperChartCardBody.Table
                ChartTablePreview {
                    width: root.width
                    height: root.height
                    card: root.card
                    expanded: root.expanded
                }
            }
        }
    }
}
