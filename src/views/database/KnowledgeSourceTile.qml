pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The card of one knowledge source in a list; an interaction-platform list
// shows the question-and-answer tile instead. A tap outside the tick box
// opens the source; the tick box only toggles the selection, and is replaced
// by a spinner while the source's detail loads.
Item {
    id: root
    required property knowledgeSourceTileData tile
    property bool selected: false
    property bool isHdy: false
    property bool detailLoading: false

    signal tapped()
    signal selectionChanged(bool selected)
    signal replySuggestionRequested()

    readonly property string sourceId: root.tile.sourceId
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale

    implicitHeight: faces.implicitHeight

    // One face at a time: the question-and-answer tile or the ordinary card.
    Column {
        id: faces
        width: root.width

        Repeater {
            model: root.isHdy ? 1 : 0
            delegate: HdyQuestionAnswerTile {
                width: faces.width
                tile: root.tile
                selected: root.selected
                loading: root.detailLoading
                selectable: true
                keyPrefix: "knowledge-source"
                actionKeyPrefix: "hdy"
                checkboxKeyPrefix: "knowledge-source-tile"
                surfaceKeyPrefix: "knowledge-source-tile-surface"
                compact: false
                onTapped: root.tapped()
                onSelectionChanged: value => root.selectionChanged(value)
                onReplySuggestionRequested: root.replySuggestionRequested()
            }
        }
        Repeater {
            model: root.isHdy ? 0 : 1
            delegate: Item {
                id: card
                width: faces.width
                readonly property real leftInset: 20 * root.unit
                readonly property real inset: 18 * root.unit
                implicitHeight: Math.max(content.implicitHeight, 24) + 2 * card.inset
                height: implicitHeight

                Rectangle {
                    anchors.fill: parent
                    radius: 20
                    color: root.selected ? TvrPalette.accentSoft : TvrPalette.surface
                    border.width: 1
                    border.color: root.selected ? Qt.rgba(0xD9 / 255, 0x77 / 255, 0x57 / 255, 0.28) : TvrPalette.border
                }
                MouseArea {
                    id: surface
                    objectName: "knowledge-source-tile-surface-" + root.sourceId
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    Accessible.role: Accessible.Button
                    Accessible.name: root.tile.title
                    Accessible.onPressAction: root.tapped()
                    onClicked: root.tapped()

                    Rectangle {
                        anchors.fill: parent
                        radius: 20
                        color: TvrPalette.brandOverlay(true, surface.pressed, surface.containsMouse, false)
                    }
                }

                Column {
                    id: content
                    x: card.leftInset
                    y: card.inset
                    width: Math.max(0, card.width - card.leftInset - card.inset - 14 * root.unit - 24)
                    spacing: 6 * root.unit

                    TvrText {
                        width: parent.width
                        text: root.tile.title
                        font: TvrTypography.font(15 * root.textUnit, 700)
                        color: TvrPalette.textPrimary
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 15 * root.textUnit * 1.3
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    TvrText {
                        objectName: "knowledge-source-meta-" + root.sourceId
                        visible: root.tile.metaText.length > 0
                        width: parent.width
                        text: root.tile.metaText
                        font: TvrTypography.font(12 * root.textUnit, 400)
                        color: TvrPalette.textSecondary
                        lineHeightMode: Text.FixedHeight
                        lineHeight: 12 * root.textUnit * 1.3
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }

                Item {
                    x: card.width - card.inset - 24
                    y: card.inset
                    width: 24
                    height: 24

                    CircularProgress {
                        anchors.fill: parent
                        visible: root.detailLoading
                        size: 24
                        strokeWidth: 2
                    }
                    KnowledgeSourceSelectionBox {
                        objectName: "knowledge-source-tile-checkbox-" + root.sourceId
                        visible: !root.detailLoading
                        checked: root.selected
                        onToggled: value => root.selectionChanged(value)
                    }
                }
            }
        }
    }
}
