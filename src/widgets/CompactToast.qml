import QtQuick
import TvrTerminal

// One toast of the overlay: a compact card with a kind badge and the message.
// Hovering holds its timer; dragging it up past a quarter of its height
// dismisses it.
Item {
    id: root
    required property string toastId
    required property int kind
    required property string message
    required property real visualScale
    property real windowWidth: width

    readonly property bool dark: TvrPalette.dark
    readonly property var kindStyle: {
        switch (kind) {
        case AppToast.Success:
            return { glyph: "\ue5ca", foreground: TvrPalette.successText, background: TvrPalette.successSoft, label: "成功" }
        case AppToast.Error:
            return { glyph: "\ue001", foreground: TvrPalette.accentText, background: TvrPalette.dangerSoft, label: "错误" }
        case AppToast.Warning:
            return { glyph: "\ue645", foreground: TvrPalette.warningText, background: TvrPalette.warningSoft, label: "警告" }
        default:
            return { glyph: "\ue88f", foreground: TvrPalette.accentText, background: TvrPalette.accentSoft, label: "提示" }
        }
    }

    // Enter and leave: slide from 12 % of its height above and fade.
    // 0 to 1, driven by the animations below only (a value source cannot share it with a binding).
    property real appear
    property real scaleNow: visualScale
    property bool leaving: false

    objectName: "app_toast_" + toastId
    height: card.height * scaleNow
    opacity: appear
    clip: false

    Behavior on scaleNow {
        NumberAnimation { duration: 280; easing.type: Easing.InOutCubic }
    }

    NumberAnimation on appear {
        from: 0; to: 1; duration: 280; easing.type: Easing.InOutCubic
        running: true
    }

    ListView.onRemove: exit.start()

    SequentialAnimation {
        id: exit
        PropertyAction { target: root; property: "ListView.delayRemove"; value: true }
        PropertyAction { target: root; property: "leaving"; value: true }
        NumberAnimation { target: root; property: "appear"; to: 0; duration: 280; easing.type: Easing.InOutCubic }
        PropertyAction { target: root; property: "ListView.delayRemove"; value: false }
    }

    Item {
        id: card
        objectName: "app_toast_card"
        anchors.horizontalCenter: parent.horizontalCenter
        y: -(1 - root.appear) * 0.12 * height + drag.offset
        width: Math.max(0, Math.min(380, root.windowWidth - 32))
        height: surface.height + 8
        scale: root.scaleNow
        transformOrigin: Item.Top

        Accessible.role: Accessible.AlertMessage
        Accessible.name: root.kindStyle.label + "：" + root.message

        HoverHandler {
            id: hover
            enabled: !root.leaving
            onHoveredChanged: hovered ? AppToast.pause(root.toastId) : AppToast.resume(root.toastId)
        }

        DragHandler {
            id: drag
            property real offset: 0
            enabled: !root.leaving
            target: null
            xAxis.enabled: false
            onActiveTranslationChanged: offset = Math.min(0, activeTranslation.y)
            onActiveChanged: {
                if (active)
                    return
                if (-offset > surface.height * 0.25) {
                    AppToast.dismiss(root.toastId)
                } else {
                    settle.restart()
                }
            }
        }

        NumberAnimation {
            id: settle
            target: drag
            property: "offset"
            to: 0
            duration: 140
            easing.type: Easing.OutCubic
        }

        TvrBoxShadow {
            anchors.fill: surface
            radius: surface.radius
            shadows: root.dark ? TvrPalette.cardShadow : [
                { color: "#121F1D1B", offsetX: 0, offsetY: 2, blur: 6, spread: 0 },
                { color: "#141F1D1B", offsetX: 0, offsetY: 8, blur: 20, spread: -6 }
            ]
        }

        Rectangle {
            id: surface
            objectName: "app_toast_surface"
            y: 4
            width: parent.width
            height: row.height + 18
            radius: 8
            color: root.dark ? TvrPalette.surface : root.kindStyle.background

            Row {
                id: row
                x: 14
                y: 9
                width: parent.width - 28
                spacing: 10

                Rectangle {
                    id: badge
                    objectName: "app_toast_badge"
                    width: 22
                    height: 22
                    radius: 6
                    anchors.verticalCenter: parent.verticalCenter
                    color: root.dark ? root.kindStyle.background
                                     : Qt.tint(root.kindStyle.background,
                                               Qt.rgba(root.kindStyle.foreground.r, root.kindStyle.foreground.g,
                                                       root.kindStyle.foreground.b, 0.10))
                    TvrIcon {
                        anchors.centerIn: parent
                        glyph: root.kindStyle.glyph
                        size: 15
                        color: root.kindStyle.foreground
                        Accessible.name: root.kindStyle.label
                    }
                }

                Text {
                    id: messageText
                    objectName: "app_toast_message"
                    width: row.width - badge.width - row.spacing
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.message
                    textFormat: Text.PlainText
                    color: TvrPalette.textBody
                    font: TvrTypography.font(13.5 * TvrTypography.textScale, 500)
                    lineHeightMode: Text.FixedHeight
                    lineHeight: 13.5 * 1.35 * TvrTypography.textScale
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
        }
    }
}
