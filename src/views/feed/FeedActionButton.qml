import QtQuick
import TvrTerminal

// One button of a feed card's action bar: an icon and a one-line label that
// is cut to the button's width (in every style, so a label never runs into
// the next button). A disabled button takes its taps without acting, so they
// never reach the card beneath it.
Item {
    id: root
    objectName: "feed-action-" + root.action.key

    required property feedActionButtonData action
    // The press highlight of the tap area, while the button can act.
    property bool pressed: false

    // Pressed while enabled.
    signal triggered()

    readonly property bool primary: root.action.primary
    // Its last press is still being carried out: a spinner for the icon, no press taken.
    readonly property bool busy: root.action.busy
    readonly property real fontSize: 12 * TvrScreenUtil.fontScale * TvrTypography.textScale
    // The label as a non-primary button sets it, plus icon, gaps, insets and border.
    readonly property real minimumWidth: FeedActionBarLayout.minimumWidth(measure.advanceWidth)
    readonly property color contentColor: !root.action.enabled ? TvrPalette.disabledText
        : root.primary ? (TvrPalette.dark ? "#FFFFFF" : TvrPalette.accentText)
        : TvrPalette.textSecondary
    readonly property real sideInset: 8 * TvrScreenUtil.spacingScale
    readonly property real iconGap: 6 * TvrScreenUtil.spacingScale

    implicitWidth: minimumWidth
    implicitHeight: 35
    activeFocusOnTab: root.action.enabled

    Accessible.role: Accessible.Button
    Accessible.name: root.action.label
    Accessible.onPressAction: root.activate()
    Keys.onSpacePressed: root.activate()
    Keys.onReturnPressed: root.activate()
    Keys.onEnterPressed: root.activate()

    function bodyTint(alpha: real): color {
        return Qt.rgba(TvrPalette.textBody.r, TvrPalette.textBody.g, TvrPalette.textBody.b, alpha);
    }

    function activate() {
        if (root.action.enabled && !root.busy)
            root.triggered();
    }

    TextMetrics {
        id: measure
        font: TvrTypography.font(root.fontSize, 500)
        text: root.action.label
    }

    Item {
        id: feedback
        objectName: "feed-action-feedback-" + root.action.key
        anchors.fill: parent
        scale: root.pressed && root.action.enabled ? 0.97 : 1.0
        Behavior on scale { NumberAnimation { duration: 90; easing.type: Easing.OutCubic } }

        TvrBoxShadow {
            anchors.fill: parent
            radius: 10
            visible: !root.primary && root.action.enabled
            shadows: TvrPalette.cardShadow
        }
        // A disabled action is flat and greyed, whatever its style.
        Rectangle {
            objectName: "feed-action-background"
            anchors.fill: parent
            radius: 10
            color: !root.action.enabled ? TvrPalette.disabledBackground
                 : root.primary && !TvrPalette.dark ? TvrPalette.accentSoft : TvrPalette.surface
            border.width: root.action.enabled ? 1 : 0
            border.color: root.primary && !TvrPalette.dark ? TvrPalette.accentBorder : TvrPalette.border
        }
        Rectangle {
            objectName: "feed-action-overlay"
            anchors.fill: parent
            radius: 10
            color: root.pressed ? (root.primary ? "#24D97757" : root.bodyTint(0.08))
                 : tapArea.containsMouse || root.activeFocus
                   ? (root.primary ? "#18D97757" : root.bodyTint(0.04))
                   : "transparent"
            Behavior on color { ColorAnimation { duration: 200 } }
        }

        // Squeezed below its icon and insets, a button clips what is left
        // rather than draw over its neighbour.
        Item {
            id: contentBox
            objectName: "feed-action-content"
            anchors.fill: parent
            anchors.margins: 1
            clip: true

            Row {
                anchors.centerIn: parent
                spacing: root.iconGap

                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: !root.busy
                    glyph: root.action.iconGlyph
                    size: 18
                    color: root.contentColor
                }
                CircularProgress {
                    objectName: "feed-action-busy-" + root.action.key
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.busy
                    size: 18
                    strokeWidth: 2
                    color: root.contentColor
                }
                Text {
                    id: caption
                    objectName: "feed-action-label"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth,
                                    Math.max(0, contentBox.width - 2 * root.sideInset - 18 - root.iconGap))
                    text: root.action.label
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    wrapMode: Text.NoWrap
                    elide: Text.ElideRight
                    color: root.contentColor
                    font: TvrTypography.font(root.fontSize, root.primary ? 700 : 500)
                }
            }
        }
    }

    MouseArea {
        id: tapArea
        objectName: "feed-action-tap-area"
        anchors.fill: parent
        hoverEnabled: root.action.enabled
        cursorShape: root.action.enabled && !root.busy ? Qt.PointingHandCursor : Qt.ArrowCursor
        onPressedChanged: {
            const highlighted = pressed && root.action.enabled && !root.busy;
            if (root.pressed !== highlighted)
                root.pressed = highlighted;
        }
        onClicked: root.activate()
    }
}
