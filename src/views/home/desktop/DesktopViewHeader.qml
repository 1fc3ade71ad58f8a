import QtQuick
import TvrTerminal

// The main pane header. For now the collapse button, the feed categories as
// pills on the feed tab and the tab title elsewhere; the clock, the source
// search and the full category selector come with the header's own work.
Rectangle {
    id: root
    property int navIndex: 0
    // Category tabs as {key, label} maps.
    property var categories: []
    property string selectedCategoryKey
    property bool allowCollapse: false
    signal categoryChosen(string key)
    signal collapseRequested()

    readonly property var titles: ["", "AI", "知识库", "交付物", "策略", "因子看板"]

    objectName: "desktop-view-header"
    height: 56
    color: TvrPalette.surfaceMuted

    Row {
        x: 20
        anchors.verticalCenter: parent.verticalCenter
        spacing: 12

        DesktopRailIconButton {
            objectName: "desktop-main-pane-collapse-button"
            visible: root.allowCollapse
            anchors.verticalCenter: parent.verticalCenter
            tooltip: "收起主展示区"
            iconView: Component { DesktopMainPaneToggleIcon { maximize: false; color: TvrPalette.textBody } }
            onActivated: root.collapseRequested()
        }
        Text {
            objectName: "desktop-view-title"
            visible: root.navIndex !== 0
            anchors.verticalCenter: parent.verticalCenter
            text: root.navIndex >= 0 && root.navIndex < root.titles.length ? root.titles[root.navIndex] : ""
            textFormat: Text.PlainText
            color: TvrTypography.pageTitle.color
            font: TvrTypography.font(17 * TvrScreenUtil.fontScale * TvrTypography.textScale,
                                     TvrTypography.pageTitle.font.weight)
        }
        Row {
            objectName: "desktop-home-view-selector"
            visible: root.navIndex === 0
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Repeater {
                model: root.navIndex === 0 ? root.categories : []
                delegate: TvrPillTab {
                    required property var modelData
                    objectName: "desktop-home-" + modelData.key + "-option"
                    label: modelData.label
                    selected: modelData.key === root.selectedCategoryKey
                    onTapped: root.categoryChosen(modelData.key)
                }
            }
        }
    }
}
