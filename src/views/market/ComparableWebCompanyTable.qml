pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The wide layout's pool: a header row, one row per company (switch and
// delete disabled while the row is busy), the empty state, the load-more line.
TvrPanel {
    id: root
    objectName: "comparable-company-table"
    required property ComparableCompanyViewModel viewModel
    signal deleteRequested(string companyId)
    signal resetRequested()

    implicitHeight: body.implicitHeight

    component HeaderText: TvrText {
        textStyle: TvrTypography.caption
        color: TvrPalette.textSecondary
        font: TvrTypography.font(TvrTypography.caption.size, 700)
    }

    Column {
        id: body
        width: parent.width

        Rectangle {
            width: body.width
            height: 40
            color: TvrPalette.surfaceMuted
            radius: 16
            // Square lower corners under the rounded panel top.
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 16; color: parent.color }
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; anchors.bottom: parent.bottom; height: 1; color: TvrPalette.borderSubtle }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 12
                HeaderText { Layout.fillWidth: true; Layout.preferredWidth: 4; text: "公司" }
                HeaderText { Layout.fillWidth: true; Layout.preferredWidth: 2; text: "股票代码" }
                HeaderText { Layout.fillWidth: true; Layout.preferredWidth: 2; text: "超级图表" }
                HeaderText { Layout.preferredWidth: 96; text: "操作" }
            }
        }

        Repeater {
            // No rows while the narrow layout shows tiles instead.
            model: root.visible ? root.viewModel.companies : null
            delegate: Item {
                id: row
                required property int index
                required property string companyId
                required property string stockCode
                required property string stockName
                required property bool showChart
                readonly property bool busy: root.viewModel.isMutating
                    || (root.viewModel.isChartMutating && root.viewModel.chartMutatingId === row.companyId)

                objectName: "comparable-company-row-" + row.companyId
                width: body.width
                height: 44

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 16
                    anchors.rightMargin: 16
                    spacing: 12
                    RowLayout {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 4
                        spacing: 10
                        Rectangle {
                            Layout.preferredWidth: 30
                            Layout.preferredHeight: 30
                            radius: 8
                            color: TvrPalette.accentSoft
                            Text {
                                anchors.centerIn: parent
                                text: (row.index + 1).toString()
                                color: TvrPalette.accentText
                                font: TvrTypography.font(13, 600)
                            }
                        }
                        TvrText {
                            Layout.fillWidth: true
                            text: row.stockName.length > 0 ? row.stockName : row.stockCode
                            textStyle: TvrTypography.bodyStrong
                            color: TvrPalette.textPrimary
                            font: TvrTypography.font(TvrTypography.bodyStrong.size, 600)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    TvrText {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        text: row.stockCode.length > 0 ? row.stockCode : "--"
                        textStyle: TvrTypography.body
                    }
                    Item {
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        Layout.fillHeight: true
                        ComparableCompanySwitch {
                            objectName: "comparable-company-chart-switch-" + row.companyId
                            anchors.verticalCenter: parent.verticalCenter
                            switchScale: 0.82
                            enabled: !row.busy
                            value: row.showChart
                            onToggled: checked => root.viewModel.changeChart(row.companyId, checked)
                        }
                    }
                    Button {
                        objectName: "comparable-company-delete-" + row.companyId
                        Layout.preferredWidth: 96
                        flat: true
                        enabled: !row.busy
                        contentItem: RowLayout {
                            spacing: 4
                            TvrIcon { glyph: "\ue872"; size: 17; color: TvrPalette.accentText } // delete
                            TvrText { text: "删除"; textStyle: TvrTypography.body; color: TvrPalette.accentText }
                        }
                        onClicked: root.deleteRequested(row.companyId)
                    }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 1
                    visible: row.index < root.viewModel.companies.count - 1
                    color: TvrPalette.borderSubtle
                }
            }
        }

        ComparableEmptyState {
            objectName: "comparable-company-empty"
            visible: root.viewModel.companies.count === 0
            width: body.width
            height: visible ? 260 : 0
            glyph: "\ue153" // flag
            message: "暂无可比公司"
            actionLabel: "恢复默认"
            onActionTriggered: root.resetRequested()
        }

        Item { width: 1; height: 12 }
        ComparableLoadMoreIndicator {
            width: body.width
            viewModel: root.viewModel
        }
        Item { width: 1; height: 12 }
    }
}
