pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// Ordinary feed cards of the demo push log in the three styles the feed uses,
// two to a row where the window is wide enough.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    // [{ title, cards: [FeedItemCardData] }]
    required property var sections
    // How far the page is scrolled, for shots of the lower cards.
    required property real scrollY

    Component.onCompleted: TvrPalette.controller = root.themeController

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            Flickable {
                id: page
                anchors.fill: parent
                contentHeight: column.implicitHeight + 48
                contentY: Math.max(0, Math.min(root.scrollY, contentHeight - height))

                Column {
                    id: column
                    readonly property int columns: root.width >= 720 ? 2 : 1
                    x: TvrAdaptive.horizontalPadding
                    y: 24
                    width: Math.min(page.width - 2 * TvrAdaptive.horizontalPadding, 1100)
                    spacing: 12 * TvrScreenUtil.spacingScale

                    Repeater {
                        model: root.sections
                        delegate: Column {
                            id: section
                            required property var modelData
                            width: column.width
                            spacing: 12 * TvrScreenUtil.spacingScale

                            TvrText {
                                text: section.modelData.title
                                textStyle: TvrTypography.panelTitle
                            }
                            Repeater {
                                model: Math.ceil(section.modelData.cards.length / column.columns)
                                delegate: OrdinaryFeedItemsRow {
                                    required property int index
                                    width: column.width
                                    cards: section.modelData.cards.slice(index * column.columns,
                                                                         (index + 1) * column.columns)
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
