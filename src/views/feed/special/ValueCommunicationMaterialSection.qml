pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The value-communication materials: title and type menu, one row per
// material (tap opens its report, the menu runs its actions) or
// "暂无" + label + "物料", and the page buttons when there are several pages.
Column {
    id: root
    objectName: "value-communication-distribution-section"
    required property ValueCommunicationCardState cardState

    readonly property string sectionKey: "distribution"

    spacing: TvrScreenUtil.spacingValue(10)

    Rectangle {
        objectName: "value-communication-section-top-border"
        width: parent.width
        height: 1
        color: TvrPalette.border
    }
    Item {
        width: parent.width
        height: Math.max(TvrScreenUtil.spacingValue(30), filter.height)
        Row {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - filter.width - TvrScreenUtil.spacingValue(8)
            spacing: TvrScreenUtil.spacingValue(6)
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\uef49" // campaign
                size: TvrScreenUtil.spacingValue(18)
                color: TvrPalette.accentText
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - x
                text: "价值传播物料"
                elide: Text.ElideRight
                maximumLineCount: 1
                font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                color: TvrPalette.textPrimary
            }
        }
        SpecialCardTypeFilter {
            id: filter
            objectName: "value-communication-" + root.sectionKey + "-filter"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            label: root.cardState.filterLabel
            options: root.cardState.filterOptions
            loading: root.cardState.materialsLoading
            loadingKey: "value-communication-" + root.sectionKey + "-filter-loading"
            enabled: !root.cardState.materialsLoading
            onChosen: value => root.cardState.selectMaterialType(value)
        }
    }
    Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }

    Item {
        visible: root.cardState.materials.length === 0
        width: parent.width
        height: visible ? TvrScreenUtil.spacingValue(120) : 0
        Text {
            objectName: "value-communication-materials-empty"
            anchors.centerIn: parent
            text: root.cardState.emptyText
            textFormat: Text.PlainText
            font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
            color: TvrPalette.textTertiary
        }
    }

    Rectangle {
        objectName: "value-communication-material-list-background"
        visible: root.cardState.materials.length > 0
        width: parent.width
        height: visible ? rows.implicitHeight : 0
        radius: 8
        clip: true
        color: Qt.rgba(TvrPalette.surfaceSubtle.r, TvrPalette.surfaceSubtle.g, TvrPalette.surfaceSubtle.b, 0.58)
        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.cardState.materials.length
                delegate: Rectangle {
                    id: materialRow
                    required property int index
                    readonly property valueCommunicationMaterialView material: root.cardState.materials[materialRow.index]
                    objectName: "value-communication-" + root.sectionKey + "-material-" + materialRow.material.key
                    width: rows.width
                    height: Math.max(TvrScreenUtil.spacingValue(55), texts.implicitHeight + TvrScreenUtil.spacingValue(20))
                    color: tap.pressed ? "#24D97757" : hover.hovered ? "#18D97757" : "transparent"
                    Accessible.role: Accessible.Button
                    Accessible.name: materialRow.material.title
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: TvrPalette.borderSubtle
                    }
                    HoverHandler {
                        id: hover
                        cursorShape: Qt.PointingHandCursor
                    }
                    TapHandler {
                        id: tap
                        onTapped: root.cardState.tapMaterial(materialRow.index)
                    }
                    Rectangle {
                        x: TvrScreenUtil.spacingValue(8)
                        anchors.verticalCenter: parent.verticalCenter
                        width: 2
                        height: TvrScreenUtil.spacingValue(30)
                        radius: 1
                        color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.58)
                    }
                    Column {
                        id: texts
                        x: TvrScreenUtil.spacingValue(18)
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - x - menu.width - TvrScreenUtil.spacingValue(12)
                        spacing: TvrScreenUtil.spacingValue(4)
                        Text {
                            width: parent.width
                            text: materialRow.material.title
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                            color: TvrPalette.textPrimary
                        }
                        Text {
                            visible: materialRow.material.secondLine.length > 0
                            width: parent.width
                            text: materialRow.material.secondLine
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Medium)
                            color: TvrPalette.textSecondary
                        }
                    }
                    WorkbenchRowMenu {
                        id: menu
                        objectName: "value-communication-" + root.sectionKey + "-material-menu-" + materialRow.material.key
                        anchors.right: parent.right
                        anchors.rightMargin: TvrScreenUtil.spacingValue(4)
                        anchors.verticalCenter: parent.verticalCenter
                        enabled: materialRow.material.menu.length > 0
                        entries: materialRow.material.menu
                        onChosen: index => root.cardState.tapMaterialAction(materialRow.index, index)
                    }
                }
            }
        }
    }

    SpecialCardPagination {
        objectName: "value-communication-" + root.sectionKey + "-pagination"
        visible: root.cardState.showsPagination
        width: parent.width
        height: visible ? implicitHeight : 0
        keyPrefix: "value-communication-pagination"
        page: root.cardState.page
        pageCount: root.cardState.pageCount
        onPageChosen: page => root.cardState.selectMaterialPage(page)
    }
}
