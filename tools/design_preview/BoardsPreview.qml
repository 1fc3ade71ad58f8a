pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The sidebar boards as the sidebar places them: the market board expanded
// (270) and collapsed (84), the news flash expanded (300) and collapsed (128),
// over the demo data.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    required property DesktopMarketBoardViewModel boardExpanded
    required property DesktopMarketBoardViewModel boardCollapsed
    required property FinancialTelegraphViewModel telegraphExpanded
    required property FinancialTelegraphViewModel telegraphCollapsed

    Component.onCompleted: TvrPalette.controller = root.themeController

    component Card: Rectangle {
        width: 264
        radius: 12
        color: TvrPalette.surface
        border.color: TvrPalette.borderSubtle
        clip: true
    }

    Rectangle {
        anchors.fill: parent
        color: TvrPalette.background

        Row {
            x: 24
            y: 24
            spacing: 24

            Column {
                spacing: 12
                Card {
                    height: 270
                    DesktopMarketBoard {
                        anchors.fill: parent
                        viewModel: root.boardExpanded
                        expanded: true
                        active: true
                    }
                }
                Card {
                    height: 84
                    DesktopMarketBoard {
                        anchors.fill: parent
                        viewModel: root.boardCollapsed
                        expanded: false
                        active: true
                    }
                }
            }
            Column {
                spacing: 12
                Card {
                    height: 300
                    FinancialTelegraphPanel {
                        anchors.fill: parent
                        viewModel: root.telegraphExpanded
                        expanded: true
                        active: true
                    }
                }
                Card {
                    height: 128
                    FinancialTelegraphPanel {
                        anchors.fill: parent
                        viewModel: root.telegraphCollapsed
                        expanded: false
                        active: true
                    }
                }
            }
        }
    }
}
