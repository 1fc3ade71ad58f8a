pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The knowledge database's controls over demo data: the category tabs and
// pager, the children selector, the AI context banner and the tiles (plain
// and question-and-answer, ticked, loading and not).
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    required property var ordinaryTiles
    required property var hdyTiles
    required property knowledgeSourceChildrenData announcementChildren
    property string startKey: "2"

    Component.onCompleted: TvrPalette.controller = root.themeController

    property var categories: [{ key: "0", label: "超级图表" }, { key: "2", label: "公告" }, { key: "3", label: "研报" },
                              { key: "5", label: "我的来源" }, { key: "6", label: "互动易" }, { key: "1", label: "媒体报道" },
                              { key: "4", label: "机构调研" }]
    property var current: categories[1]

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            FilterCategoryPager {
                anchors.fill: parent
                items: root.categories
                selectedItem: root.current
                keyOf: item => item.key
                labelOf: item => item.label
                keyPrefix: "database"
                onSelected: item => root.current = item
                pageDelegate: Component {
                    Flickable {
                        id: page
                        property var item
                        property int index
                        property bool isSelected
                        readonly property bool hdy: page.item.key === "6"
                        contentHeight: column.implicitHeight + 24
                        clip: true

                        Column {
                            id: column
                            x: TvrAdaptive.horizontalPadding
                            y: 8
                            width: Math.min(page.width - 2 * TvrAdaptive.horizontalPadding, 860)
                            spacing: 12

                            Row {
                                spacing: 10
                                height: 40
                                Rectangle {
                                    width: column.width - selector.width - 10
                                    height: 40
                                    radius: 8
                                    color: TvrPalette.surface
                                    border.width: 1
                                    border.color: TvrPalette.border
                                    TvrText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        x: 12
                                        text: "搜索" + page.item.label
                                        color: TvrPalette.textTertiary
                                    }
                                }
                                KnowledgeSourceChildrenSelector {
                                    id: selector
                                    height: 40
                                    width: implicitWidth
                                    childCategories: root.announcementChildren
                                }
                            }
                            DatabaseAiContextBanner {
                                width: column.width
                                selectedCount: page.hdy ? 0 : 2
                            }
                            DatabaseAiContextBanner {
                                width: column.width
                                keyPrefix: "source-search"
                                selectedCount: 2
                                importing: true
                                visible: !page.hdy
                            }
                            Repeater {
                                model: page.hdy ? root.hdyTiles : root.ordinaryTiles
                                delegate: KnowledgeSourceTile {
                                    required property var modelData
                                    required property int index
                                    width: column.width
                                    tile: modelData
                                    isHdy: page.hdy
                                    selected: index === 0 || index === 2
                                    detailLoading: index === 1
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    Timer {
        interval: 1
        running: root.startKey !== "2"
        onTriggered: {
            for (let i = 0; i < root.categories.length; ++i)
                if (root.categories[i].key === root.startKey)
                    root.current = root.categories[i]
        }
    }
}
