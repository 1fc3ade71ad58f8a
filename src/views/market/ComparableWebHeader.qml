import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The wide layout's head: title and description with the reset button, then
// the search panel beside the pool's three figures.
ColumnLayout {
    id: root
    objectName: "comparable-company-web-content"
    required property ComparableCompanyViewModel viewModel
    signal resetRequested()

    spacing: TvrScreenUtil.spacingValue(16)

    RowLayout {
        Layout.fillWidth: true
        spacing: 16
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            TvrText {
                text: "自选公司池"
                textStyle: TvrTypography.pageTitle
                font: TvrTypography.font(TvrTypography.pageTitle.size, 600)
            }
            TvrText {
                Layout.fillWidth: true
                text: "维护当前公司的自选可比公司池，并控制超级图表展示口径。"
                textStyle: TvrTypography.body
                color: TvrPalette.textSecondary
                wrapMode: Text.Wrap
            }
        }
        Button {
            objectName: "comparable-company-web-reset"
            Layout.alignment: Qt.AlignTop
            enabled: !root.viewModel.isMutating
            text: "恢复默认"
            icon.source: ""
            leftPadding: 12
            contentItem: RowLayout {
                spacing: 6
                TvrIcon { glyph: "\ue5d5"; size: 18; color: TvrPalette.textBody } // refresh
                TvrText { text: "恢复默认"; textStyle: TvrTypography.bodyStrong; color: TvrPalette.textBody }
            }
            onClicked: root.resetRequested()
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        ComparableSearchPanel {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            viewModel: root.viewModel
        }
        ComparableWebStatCard {
            objectName: "comparable-company-stat-selected"
            Layout.alignment: Qt.AlignTop
            label: "已选公司"
            value: root.viewModel.existCountText
            glyph: "\ue153" // flag
        }
        ComparableWebStatCard {
            objectName: "comparable-company-stat-limit"
            Layout.alignment: Qt.AlignTop
            label: "上限"
            value: root.viewModel.maxCountText
            glyph: "\ue8ef" // list
        }
        ComparableWebStatCard {
            objectName: "comparable-company-stat-charts"
            Layout.alignment: Qt.AlignTop
            label: "图表显示"
            value: root.viewModel.chartCountText
            glyph: "\ue6e1" // show_chart
        }
    }
}
