pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// A compact segmented selector of one category's child categories; nothing
// when the category has none. A tap on another child reports its key (the
// owner chooses that child); a tap on the chosen one does nothing.
Item {
    id: root
    objectName: "knowledge-source-children-selector"
    required property knowledgeSourceChildrenData childCategories
    // The window's width decides the widest the selector may grow.
    property real windowWidth: root.Window.window ? root.Window.window.width : 1024

    signal childSelected(string childKey)

    readonly property real maximumWidth: KnowledgeSourceRules.childrenSelectorMaximumWidth(root.windowWidth)
    readonly property bool empty: root.childCategories.keys.length === 0

    visible: !root.empty
    implicitWidth: root.empty ? 0 : Math.max(KnowledgeSourceRules.childrenSelectorMinimumWidth(),
                                             Math.min(root.maximumWidth, segments.contentWidth + 4))
    implicitHeight: 40

    Accessible.role: Accessible.PageTabList
    Accessible.name: root.childCategories.accessibleName

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: TvrPalette.surfaceMuted
        border.width: 1
        border.color: TvrPalette.border
        antialiasing: true
    }

    ListView {
        id: segments
        anchors.fill: parent
        anchors.margins: 2
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        spacing: 2
        model: root.childCategories.keys.length
        delegate: Rectangle {
            id: segment
            required property int index
            readonly property string key: root.childCategories.keys[segment.index]
            readonly property bool chosen: segment.key === root.childCategories.selectedKey
            objectName: "knowledge-source-child-segment-" + segment.key
            height: segments.height - 4
            y: 2
            width: label.implicitWidth + 2 * 9 * TvrScreenUtil.spacingScale
            radius: 8
            color: segment.chosen ? TvrPalette.surface : "transparent"

            Accessible.role: Accessible.PageTab
            Accessible.name: label.text
            Accessible.selected: segment.chosen

            Text {
                id: label
                anchors.centerIn: parent
                width: Math.min(implicitWidth, Math.max(0, segment.width - 2 * 9 * TvrScreenUtil.spacingScale))
                text: root.childCategories.labels[segment.index]
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: segment.chosen ? TvrPalette.accentText : TvrPalette.textSecondary
                font: TvrTypography.font(TvrTypography.caption.size * TvrTypography.textScale,
                                         segment.chosen ? 700 : 500)
            }
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: if (!segment.chosen) root.childSelected(segment.key)
            }
        }
    }
}
