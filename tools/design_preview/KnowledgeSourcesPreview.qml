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
    // The database's categories in its order (key, label).
    required property FilterCategoryListModel categories
    property string startKey: "2"

    Component.onCompleted: TvrPalette.controller = root.themeController

    property string currentKey: root.startKey.length > 0 ? root.startKey : "2"
    readonly property var labels: ({ "0": "超级图表", "1": "媒体报道", "2": "公告", "3": "研报", "4": "机构调研",
                                     "5": "我的来源", "6": "互动易" })

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            FilterCategoryPager {
                anchors.fill: parent
                model: root.categories
                selectedKey: root.currentKey
                keyPrefix: "database"
                onSelected: key => root.currentKey = key
                pageDelegate: Component {
                    Flickable {
                        id: page
                        property string key
                        property string requestKey
                        property int index
                        property bool isSelected
                        readonly property bool hdy: page.key === "6"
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
                                        text: "搜索" + (root.labels[page.key] ?? "")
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
}
