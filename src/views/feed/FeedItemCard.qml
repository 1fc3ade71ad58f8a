import QtQuick
import TvrTerminal

// An ordinary card of the research feed. It only draws `card` (a
// FeedItemCardData); what a tap or a button does is its owner's.
Item {
    id: root
    objectName: "feed-card-" + root.card.feedItemId

    // The FeedItemCardData of the card.
    required property feedItemCardData card

    // The card itself was tapped.
    signal tapped()
    // The button at `actionIndex` of the card's actions was pressed.
    signal actionTriggered(int actionIndex)

    readonly property real sideInset: 12 * TvrScreenUtil.spacingScale
    readonly property real verticalInset: 18 * TvrScreenUtil.spacingScale
    readonly property real titleSize: (root.card.pushLogStyle ? 14 : 18) * TvrScreenUtil.fontScale
                                      * TvrTypography.textScale
    readonly property real summarySize: 14 * TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property real timeSize: 12 * TvrScreenUtil.fontScale * TvrTypography.textScale

    implicitHeight: column.implicitHeight + 2 * verticalInset

    TvrBoxShadow {
        anchors.fill: parent
        radius: 22
        shadows: TvrPalette.cardShadow
        shapeCovered: true
    }
    Rectangle {
        anchors.fill: parent
        radius: 22
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border
    }

    // The whole card is one button; the action buttons above it take their own taps.
    MouseArea {
        id: tapArea
        objectName: "feed-card-tap-" + root.card.feedItemId
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        activeFocusOnTab: true
        Accessible.role: Accessible.Button
        Accessible.name: root.card.accessibleName
        Accessible.onPressAction: root.tapped()
        Keys.onSpacePressed: root.tapped()
        Keys.onReturnPressed: root.tapped()
        Keys.onEnterPressed: root.tapped()
        onClicked: root.tapped()

        Rectangle {
            anchors.fill: parent
            radius: 22
            color: TvrPalette.brandOverlay(true, tapArea.pressed, tapArea.containsMouse, tapArea.activeFocus)
            Behavior on color { ColorAnimation { duration: 200 } }
        }
    }

    Column {
        id: column
        x: root.sideInset
        y: root.verticalInset
        width: Math.max(0, root.width - 2 * root.sideInset)

        Item {
            id: header
            objectName: "feed-card-header-row"
            width: parent.width
            height: Math.max(tags.implicitHeight, time.y + time.implicitHeight)

            Flow {
                id: tags
                width: Math.max(0, header.width - time.implicitWidth - 8 * TvrScreenUtil.spacingScale)
                y: root.card.pushLogStyle ? (header.height - implicitHeight) / 2 : 0
                spacing: 6 * TvrScreenUtil.spacingScale

                FeedPill {
                    objectName: "feed-category-tag"
                    width: Math.min(implicitWidth, tags.width)
                    label: root.card.categoryLabel
                    backgroundColor: root.card.tagFill
                    foregroundColor: root.card.moduleAccent
                    iconGlyph: root.card.moduleIconGlyph
                    compact: root.card.pushLogStyle
                }
                FeedPill {
                    objectName: "feed-status-tag"
                    visible: !root.card.pushLogStyle
                    width: Math.min(implicitWidth, tags.width)
                    label: root.card.statusLabel
                    backgroundColor: root.card.tagFill
                    foregroundColor: root.card.moduleAccent
                }
            }
            Text {
                id: time
                objectName: "feed-card-time"
                anchors.right: parent.right
                y: root.card.pushLogStyle ? (header.height - implicitHeight) / 2 : 3 * TvrScreenUtil.spacingScale
                text: root.card.displayTime
                textFormat: Text.PlainText
                color: TvrPalette.textTertiary
                font: TvrTypography.font(root.timeSize, 400)
            }
        }

        Item { width: 1; height: 10 * TvrScreenUtil.spacingScale }

        Text {
            objectName: "feed-card-title"
            width: parent.width
            text: root.card.title
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: TvrPalette.textPrimary
            font.family: "TvrNotoSerifSC"
            font.pixelSize: root.titleSize
            font.weight: 700
            lineHeightMode: Text.FixedHeight
            lineHeight: root.titleSize * 1.35
        }

        Item { width: 1; height: 8 * TvrScreenUtil.spacingScale }

        Text {
            objectName: "feed-card-summary"
            width: parent.width
            text: root.card.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            color: TvrPalette.textSecondary
            font: TvrTypography.font(root.summarySize, 400)
            lineHeightMode: Text.FixedHeight
            lineHeight: root.summarySize * 1.5
        }

        Item {
            width: 1
            height: 10 * TvrScreenUtil.spacingScale
            visible: metricsGrid.visible
        }
        FeedMetricsGrid {
            id: metricsGrid
            width: parent.width
            metrics: root.card.metrics
        }

        Item {
            width: 1
            height: 14 * TvrScreenUtil.spacingScale
            visible: actionBar.visible
        }
        FeedActionBar {
            id: actionBar
            width: parent.width
            visible: root.card.actions.length > 0
            card: root.card
            onActionTriggered: actionIndex => root.actionTriggered(actionIndex)
        }
    }
}
