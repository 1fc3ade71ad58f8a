pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The card of one interaction-platform question and its official reply. It
// only draws its tile data and reports taps; opening, ticking and the reply
// suggestion are the owner's.
Item {
    id: root
    required property knowledgeSourceTileData tile
    property bool selected: false
    property bool loading: false
    property bool selectable: true
    // False: the tick box is shown disabled (no owner for a change).
    property bool selectionEnabled: true
    required property string keyPrefix
    property string actionKeyPrefix: ""
    property string checkboxKeyPrefix: ""
    required property string surfaceKeyPrefix
    property bool compact: false

    signal tapped()
    signal selectionChanged(bool selected)
    signal replySuggestionRequested()

    readonly property string actionPrefix: root.actionKeyPrefix.length > 0 ? root.actionKeyPrefix : root.keyPrefix
    readonly property string checkboxPrefix: root.checkboxKeyPrefix.length > 0 ? root.checkboxKeyPrefix : root.keyPrefix
    readonly property string sourceId: root.tile.sourceId
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property real radius: root.compact ? 14 : 20
    readonly property real sideInset: (root.compact ? 14 : 18) * root.unit
    readonly property real verticalInset: (root.compact ? 14 : 16) * root.unit
    readonly property int bodyLines: root.compact ? 3 : 4

    implicitHeight: column.implicitHeight + 2 * root.verticalInset

    TvrBoxShadow {
        anchors.fill: parent
        radius: root.radius
        visible: root.compact
        shadows: TvrPalette.cardShadow
    }
    Rectangle {
        anchors.fill: parent
        radius: root.radius
        color: root.selected ? TvrPalette.accentSoft : TvrPalette.surface
        border.width: 1
        border.color: root.selected ? TvrPalette.accentBorder : TvrPalette.border
    }
    MouseArea {
        id: surface
        objectName: root.surfaceKeyPrefix + "-" + root.sourceId
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        Accessible.role: Accessible.Button
        Accessible.name: root.tile.questionText
        Accessible.onPressAction: root.tapped()
        onClicked: root.tapped()

        Rectangle {
            anchors.fill: parent
            radius: root.radius
            color: TvrPalette.brandOverlay(true, surface.pressed, surface.containsMouse, false)
        }
    }

    Column {
        id: column
        x: root.sideInset
        y: root.verticalInset
        width: Math.max(0, root.width - 2 * root.sideInset)

        Item {
            id: header
            width: parent.width
            height: Math.max(asker.implicitHeight, trailing.height)

            TvrText {
                id: asker
                objectName: root.keyPrefix + "-stock-name-" + root.sourceId
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(0, header.width - (time.visible ? time.width + 10 * root.unit : 0)
                                - (trailing.width > 0 ? trailing.width + 12 * root.unit : 0))
                text: root.tile.askerText
                font: TvrTypography.font(14 * root.textUnit, 800)
                color: TvrPalette.warningText
                lineHeightMode: Text.FixedHeight
                lineHeight: 14 * root.textUnit * 1.25
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TvrText {
                id: time
                objectName: root.keyPrefix + "-time-" + root.sourceId
                visible: root.tile.questionTimeText.length > 0
                anchors.verticalCenter: parent.verticalCenter
                x: asker.x + asker.width + 10 * root.unit
                width: Math.min(implicitWidth, header.width / 2)
                text: root.tile.questionTimeText
                font: TvrTypography.font(12 * root.textUnit, 400)
                color: TvrPalette.textTertiary
                lineHeightMode: Text.FixedHeight
                lineHeight: 12 * root.textUnit * 1.2
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: root.loading ? 22 : (root.selectable ? 24 : 0)
                height: width

                CircularProgress {
                    anchors.fill: parent
                    visible: root.loading
                    size: 22
                    strokeWidth: 2
                }
                KnowledgeSourceSelectionBox {
                    objectName: root.checkboxPrefix + "-checkbox-" + root.sourceId
                    visible: !root.loading && root.selectable
                    enabled: root.selectionEnabled
                    checked: root.selected
                    onToggled: value => root.selectionChanged(value)
                }
            }
        }
        Item { width: 1; height: (root.compact ? 10 : 12) * root.unit }
        Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
        Item { width: 1; height: (root.compact ? 12 : 14) * root.unit }

        Item {
            objectName: root.keyPrefix + "-question-panel-" + root.sourceId
            width: parent.width
            height: question.implicitHeight

            TvrText {
                id: question
                objectName: root.keyPrefix + "-question-" + root.sourceId
                width: parent.width
                text: root.tile.questionText
                font: TvrTypography.font(14 * root.textUnit, 400)
                color: TvrPalette.textPrimary
                lineHeightMode: Text.FixedHeight
                lineHeight: 14 * root.textUnit * 1.55
                wrapMode: Text.Wrap
                maximumLineCount: root.bodyLines
                elide: Text.ElideRight
            }
        }

        Item {
            visible: root.tile.hasAnswer
            width: 1
            height: visible ? (root.compact ? 12 : 14) * root.unit : 0
        }
        Rectangle {
            id: answerPanel
            objectName: root.keyPrefix + "-answer-panel-" + root.sourceId
            visible: root.tile.hasAnswer
            readonly property real inset: (root.compact ? 12 : 14) * root.unit
            width: parent.width
            height: visible ? answerColumn.implicitHeight + 2 * inset : 0
            radius: root.compact ? 14 : 16
            color: TvrPalette.surfaceSubtle
            border.width: 1
            border.color: TvrPalette.borderSubtle

            Rectangle {
                id: answerTag
                objectName: root.keyPrefix + "-answer-tag-" + root.sourceId
                x: answerPanel.inset
                y: answerPanel.inset
                readonly property real diameter: (root.compact ? 22 : 24) * root.unit
                width: diameter
                height: diameter
                radius: diameter / 2
                color: TvrPalette.dark ? TvrPalette.canvas : TvrPalette.textPrimary
                border.width: TvrPalette.dark ? 1 : 0
                border.color: TvrPalette.borderStrong

                Text {
                    anchors.centerIn: parent
                    text: "答"
                    textFormat: Text.PlainText
                    color: "#FFFFFFFF"
                    font: TvrTypography.font(12 * root.textUnit, 800)
                }
            }
            Column {
                id: answerColumn
                x: answerTag.x + answerTag.width + 10 * root.unit
                y: answerPanel.inset
                width: Math.max(0, answerPanel.width - x - answerPanel.inset)

                TvrText {
                    width: parent.width
                    text: "公司官方回复："
                    font: TvrTypography.font(14 * root.textUnit, 800)
                    color: TvrPalette.textSecondary
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 14 * root.textUnit * 1.55
                }
                TvrText {
                    objectName: root.keyPrefix + "-answer-" + root.sourceId
                    width: parent.width
                    text: root.tile.answerText
                    font: TvrTypography.font(14 * root.textUnit, 400)
                    color: TvrPalette.textPrimary
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 14 * root.textUnit * 1.55
                    wrapMode: Text.Wrap
                    maximumLineCount: root.bodyLines
                    elide: Text.ElideRight
                }
            }
        }

        Item {
            visible: root.tile.hasReplySuggestion
            width: 1
            height: visible ? 8 * root.unit : 0
        }
        Item {
            objectName: root.actionPrefix + "-action-row-" + root.sourceId
            visible: root.tile.hasReplySuggestion
            width: parent.width
            height: visible ? replyButton.height : 0

            Rectangle {
                id: replyButton
                objectName: root.actionPrefix + "-reply-suggestion-" + root.sourceId
                anchors.right: parent.right
                width: replyRow.implicitWidth + 16 * root.unit
                height: Math.max(24, replyRow.implicitHeight + 4 * root.unit)
                radius: 10
                color: TvrPalette.brandOverlay(true, replyTap.pressed, replyHover.hovered, false)
                border.width: 1
                border.color: TvrPalette.border

                Accessible.role: Accessible.Button
                Accessible.name: "回复建议"
                Accessible.onPressAction: root.replySuggestionRequested()

                Row {
                    id: replyRow
                    anchors.centerIn: parent
                    spacing: 4 * root.unit
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue0cb"
                        size: 15
                        color: TvrPalette.textBody
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "回复建议"
                        textFormat: Text.PlainText
                        color: TvrPalette.textBody
                        font: TvrTypography.font(10 * root.textUnit, 500)
                    }
                }
                HoverHandler {
                    id: replyHover
                    cursorShape: Qt.PointingHandCursor
                }
                // Takes the press, so the card under it does not open.
                TapHandler {
                    id: replyTap
                    gesturePolicy: TapHandler.ReleaseWithinBounds
                    onTapped: root.replySuggestionRequested()
                }
            }
        }
    }
}
