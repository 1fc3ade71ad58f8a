import QtQuick
import TvrTerminal

// A flip tile of the live clock: two digits on a split background with a
// fold line. A new value rotates in from the top edge (420 ms) while the old
// one rotates away about its bottom edge (320 ms), both in perspective.
Item {
    id: root
    required property string text
    required property string tileKey
    required property string switcherKey

    // The digits shown before the last change; no binding, so a change leaves the old value here.
    property string previousText
    Component.onCompleted: previousText = text
    // 0 → 1 for the incoming digits; the outgoing ones run 1 → 0.
    property real incoming: 1
    property real outgoing: 0

    objectName: tileKey
    width: 26
    height: 20

    // Perspective 0.002 (w = 1 + 0.002·z) and a rotation about the x axis at
    // height `originY`, after shifting by `shift`: one matrix for the item.
    function flipMatrix(angleDegrees: real, originY: real, shift: real, originX: real): matrix4x4 {
        const a = angleDegrees * Math.PI / 180
        const c = Math.cos(a)
        const s = Math.sin(a)
        const p = 0.002 * s
        const d = shift - originY
        return Qt.matrix4x4(1, p * originX, 0, p * originX * d,
                            0, c + p * originY, 0, c * d + originY + p * originY * d,
                            0, s, 0, s * d,
                            0, p, 0, 1 + p * d)
    }

    function startFlip() {
        incoming = 0
        outgoing = 1
    }
    function finishFlip() {
        previousText = text
    }

    onTextChanged: {
        if (flip.running)
            flip.complete()
        flip.restart()
    }

    SequentialAnimation {
        id: flip
        ScriptAction { script: root.startFlip() }
        ParallelAnimation {
            NumberAnimation { target: root; property: "incoming"; from: 0; to: 1; duration: 420; easing.type: Easing.OutCubic }
            NumberAnimation { target: root; property: "outgoing"; from: 1; to: 0; duration: 320; easing.type: Easing.InCubic }
        }
        ScriptAction { script: root.finishFlip() }
    }

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 1
        radius: 6
        color: Qt.rgba(TvrPalette.textPrimary.r, TvrPalette.textPrimary.g, TvrPalette.textPrimary.b, 0.08)
    }
    Rectangle {
        id: tile
        anchors.fill: parent
        radius: 6
        color: TvrPalette.surfaceMuted
        border.width: 1
        border.color: TvrPalette.borderSubtle

        Item {
            anchors.fill: parent
            anchors.margins: 1
            clip: true

            Rectangle {
                objectName: "desktop-live-clock-flip-top-half"
                width: parent.width
                height: parent.height / 2
                radius: 5
                color: TvrPalette.surface
            }
            Rectangle {
                objectName: "desktop-live-clock-flip-bottom-half"
                y: parent.height / 2
                width: parent.width
                height: parent.height / 2
                radius: 5
                color: TvrPalette.surfaceSubtle
            }
            Item {
                id: switcher
                objectName: root.switcherKey
                anchors.fill: parent

                Text {
                    objectName: root.previousText
                    visible: root.outgoing > 0 && root.previousText !== root.text
                    width: parent.width
                    height: parent.height
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: root.previousText
                    color: TvrPalette.textPrimary
                    lineHeight: 1
                    font: TvrTypography.tabularFont(TvrScreenUtil.fontValue(14), 700)
                    transform: Matrix4x4 {
                        matrix: root.flipMatrix((1 - root.outgoing) * 90, switcher.height, (1 - root.outgoing) * 2,
                                                switcher.width / 2)
                    }
                }
                Text {
                    objectName: root.text
                    width: parent.width
                    height: parent.height
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: root.text
                    color: TvrPalette.textPrimary
                    lineHeight: 1
                    font: TvrTypography.tabularFont(TvrScreenUtil.fontValue(14), 700)
                    transform: Matrix4x4 {
                        matrix: root.flipMatrix(-(1 - root.incoming) * 90, 0, -(1 - root.incoming) * 2,
                                                switcher.width / 2)
                    }
                }
            }
            Row {
                objectName: "desktop-live-clock-flip-fold"
                y: Math.floor(parent.height / 2)
                width: parent.width
                height: 1
                spacing: 18
                readonly property real segment: Math.max(0, (width - spacing) / 2)
                Rectangle {
                    width: parent.segment
                    height: 1
                    color: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b, 0.78)
                }
                Rectangle {
                    width: parent.segment
                    height: 1
                    color: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b, 0.78)
                }
            }
            Item {
                objectName: "desktop-live-clock-flip-fold-gap"
                x: (parent.width - 18) / 2
                y: Math.floor(parent.height / 2)
                width: 18
                height: 1
            }
        }
    }
}
