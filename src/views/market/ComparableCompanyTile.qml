import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// One pool entry on a narrow screen: position, name and code, the chart
// switch and the delete button (both disabled while `busy`).
TvrPanel {
    id: root
    required property int position
    required property string companyId
    required property string stockCode
    required property string stockName
    required property bool showChart
    property bool busy: false
    signal deleteRequested()
    signal chartChanged(bool show)

    borderColor: TvrPalette.borderSubtle
    implicitHeight: row.implicitHeight + 2 * TvrScreenUtil.spacingValue(12)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: TvrScreenUtil.spacingValue(12)
        anchors.rightMargin: TvrScreenUtil.spacingValue(6)
        spacing: TvrScreenUtil.spacingValue(10)

        Rectangle {
            Layout.preferredWidth: 26
            Layout.preferredHeight: 26
            radius: 10
            color: TvrPalette.accentSoft
            Text {
                anchors.centerIn: parent
                text: root.position.toString()
                color: TvrPalette.accentText
                font: TvrTypography.font(12, 600)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            TvrText {
                Layout.fillWidth: true
                text: root.stockName.length > 0 ? root.stockName : root.stockCode
                textStyle: TvrTypography.bodyStrong
                color: TvrPalette.textPrimary
                font: TvrTypography.font(TvrScreenUtil.fontValue(15), TvrTypography.bodyStrong.weight)
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TvrText {
                visible: root.stockName.length > 0 && root.stockCode.length > 0
                text: root.stockCode
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
                font: TvrTypography.font(TvrScreenUtil.fontValue(12), TvrTypography.caption.weight)
            }
        }
        ColumnLayout {
            spacing: 0
            ComparableCompanySwitch {
                objectName: "comparable-company-chart-switch-" + root.companyId
                Layout.alignment: Qt.AlignHCenter
                switchScale: 0.74
                enabled: !root.busy
                value: root.showChart
                onToggled: checked => root.chartChanged(checked)
            }
            TvrText {
                objectName: "comparable-company-chart-label-" + root.companyId
                Layout.alignment: Qt.AlignHCenter
                text: "超级图表"
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
                font: TvrTypography.font(TvrScreenUtil.fontValue(10), TvrTypography.caption.weight)
            }
        }
        ToolButton {
            objectName: "comparable-company-delete-" + root.companyId
            Layout.preferredWidth: 34
            Layout.preferredHeight: 34
            enabled: !root.busy
            opacity: enabled ? 1 : 0.4
            ToolTip.text: "删除"
            ToolTip.visible: hovered
            contentItem: TvrIcon { glyph: "\ue872"; size: 21; color: TvrPalette.textSecondary } // delete
            onClicked: root.deleteRequested()
        }
    }
}
