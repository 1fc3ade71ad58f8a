pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The agent workbench card in its four variants: a header with "运行中" and
// two panels chosen by the variant, side by side from a card width of 900
// (its own width, not the window's), stacked below that.
Rectangle {
    id: root
    objectName: "agent-workbench-" + root.cardState.variantName
    required property AgentWorkbenchCardState cardState
    // False while the card is made ahead of a scroll: its panels are then made
    // over the next frames.
    property bool inView: true

    readonly property bool wide: root.cardState.isWide(root.width)
    readonly property real sideMargin: TvrScreenUtil.spacingValue(root.wide ? 18 : 14)
    readonly property real gap: TvrScreenUtil.spacingValue(root.wide ? 18 : 12)
    readonly property real contentWidth: Math.max(0, root.width - 2 * root.sideMargin)
    readonly property color green: "#529F79"
    readonly property real windowWidth: root.Window.window ? root.Window.window.width : root.width

    implicitHeight: column.implicitHeight + TvrScreenUtil.spacingValue(16)
    radius: 16
    color: TvrPalette.surfaceElevated
    border.width: 1
    border.color: TvrPalette.border
    clip: true

    TvrBoxShadow {
        anchors.fill: parent
        z: -1
        radius: root.radius
        shadows: TvrPalette.cardShadow
        shapeCovered: true
    }

    Rectangle {
        objectName: "agent-workbench-accent-line"
        width: parent.width
        height: 3
        color: TvrPalette.accent
    }

    Column {
        id: column
        x: root.sideMargin
        y: TvrScreenUtil.spacingValue(14)
        width: root.contentWidth
        spacing: TvrScreenUtil.spacingValue(12)

        Item {
            id: header
            objectName: "agent-workbench-header"
            width: parent.width
            height: Math.max(headerFlow.implicitHeight, status.implicitHeight)

            Flow {
                id: headerFlow
                width: header.width - status.width - TvrScreenUtil.spacingValue(10)
                spacing: TvrScreenUtil.spacingValue(8)
                Rectangle {
                    objectName: "agent-workbench-tag"
                    visible: root.cardState.tag.length > 0
                    width: tagText.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
                    height: titleText.implicitHeight
                    radius: 8
                    color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.08)
                    border.width: 1
                    border.color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.35)
                    Text {
                        id: tagText
                        anchors.centerIn: parent
                        text: root.cardState.tag
                        textFormat: Text.PlainText
                        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                        color: TvrPalette.accentText
                    }
                }
                Text {
                    id: titleText
                    objectName: "agent-workbench-title"
                    visible: root.cardState.title.length > 0
                    width: Math.min(implicitWidth, headerFlow.width)
                    text: root.cardState.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "TvrNotoSerifSC"
                    font.pixelSize: TvrScreenUtil.fontValue(16)
                    font.weight: Font.ExtraBold
                    lineHeight: 1.2
                    color: TvrPalette.textPrimary
                    transform: Translate { y: -2 }
                }
                Text {
                    objectName: "agent-workbench-description"
                    visible: root.cardState.description.length > 0
                    width: Math.min(implicitWidth, headerFlow.width)
                    height: titleText.implicitHeight
                    verticalAlignment: Text.AlignVCenter
                    text: root.cardState.description
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                    color: TvrPalette.textTertiary
                }
            }
            Row {
                id: status
                objectName: "agent-workbench-status"
                anchors.right: parent.right
                y: Math.max(0, (titleText.implicitHeight - height) / 2)
                spacing: TvrScreenUtil.spacingValue(5)
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: TvrScreenUtil.spacingValue(7)
                    height: width
                    radius: width / 2
                    color: root.green
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "运行中"
                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                    color: TvrPalette.successText
                }
            }
        }

        Item {
            id: panels
            objectName: "agent-workbench-" + root.cardState.variantName + (root.wide ? "-desktop" : "-mobile")
            width: parent.width
            readonly property real panelWidth: root.wide ? (width - root.gap) / 2 : width
            readonly property real rowHeight: Math.max(first.implicitHeight, second.implicitHeight)
            height: root.wide ? rowHeight : first.implicitHeight + root.gap + second.implicitHeight

            IncubatedPart {
                id: first
                width: panels.panelWidth
                height: root.wide ? panels.rowHeight : implicitHeight
                needed: root.inView
                sourceComponent: Component {
                    AgentWorkbenchPanel {
                        cardState: root.cardState
                        panel: root.cardState.firstPanel
                        wide: root.wide
                        windowWidth: root.windowWidth
                    }
                }
            }
            IncubatedPart {
                id: second
                x: root.wide ? panels.panelWidth + root.gap : 0
                y: root.wide ? 0 : first.implicitHeight + root.gap
                width: panels.panelWidth
                height: root.wide ? panels.rowHeight : implicitHeight
                needed: root.inView
                sourceComponent: Component {
                    AgentWorkbenchPanel {
                        cardState: root.cardState
                        panel: root.cardState.secondPanel
                        wide: root.wide
                        windowWidth: root.windowWidth
                    }
                }
            }
        }
    }
}
