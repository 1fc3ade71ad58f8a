pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// What the user sees while the version check runs and while an update is offered.
Rectangle {
    id: page
    objectName: "startup-waiting-page"
    property bool checking: true

    color: TvrPalette.background

    Column {
        anchors.centerIn: parent
        spacing: TvrSpacing.x4

        // Drawn with the antialiased shapes and text the login page needs anyway:
        // an image here would load every image-format plugin (PDF and SVG among
        // them) and build an image atlas and a texture shader for this page alone.
        Rectangle {
            objectName: "startup-update-brand-mark"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 16
            color: TvrPalette.accent

            // Three rising bars in the tile's middle 40 pixels.
            Repeater {
                model: [{ x: 18.4, y: 32.8, h: 13.6 }, { x: 28.4, y: 25.6, h: 20.8 }, { x: 38.4, y: 17.6, h: 28.8 }]
                delegate: Rectangle {
                    required property var modelData
                    x: modelData.x
                    y: modelData.y
                    width: 7.2
                    height: modelData.h
                    radius: 2.4
                    color: "white"
                }
            }
        }
        TvrText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "塔维琳"
            textStyle: TvrTypography.pageTitle
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: TvrSpacing.x2
            // A quarter arc with round caps turning over a faint ring. The ring is
            // drawn last: the accent at low opacity leaves the arc's accent as it
            // is, and the page-coloured covers that hide the rest of the arc
            // show the ring as it looks on the page.
            Item {
                objectName: "startup-update-progress"
                visible: page.checking
                width: 18
                height: 18
                anchors.verticalCenter: parent.verticalCenter

                Item {
                    id: arc
                    anchors.fill: parent
                    readonly property real stroke: 2.5
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: arc.stroke
                        border.color: TvrPalette.accent
                    }
                    // Everything but the quarter from twelve to three o'clock.
                    Rectangle { width: arc.width / 2; height: arc.height; color: page.color }
                    Rectangle { x: arc.width / 2; y: arc.height / 2; width: arc.width / 2; height: arc.height / 2; color: page.color }
                    Repeater {
                        model: [Qt.point(arc.width / 2, arc.stroke / 2), Qt.point(arc.width - arc.stroke / 2, arc.height / 2)]
                        delegate: Rectangle {
                            required property point modelData
                            x: modelData.x - width / 2
                            y: modelData.y - height / 2
                            width: arc.stroke
                            height: arc.stroke
                            radius: arc.stroke / 2
                            color: TvrPalette.accent
                        }
                    }
                    SpinnerTurn {
                        objectName: "startup-update-progress-turn"
                        active: page.checking
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: arc.stroke
                    border.color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 46 / 255)
                }
            }
            TvrIcon {
                visible: !page.checking
                glyph: "\ue923"
                size: 20
                color: TvrPalette.accentText
                anchors.verticalCenter: parent.verticalCenter
            }
            TvrText {
                objectName: "startup-update-status"
                text: page.checking ? "正在检查更新…" : "正在准备更新…"
                textStyle: TvrTypography.body
                color: TvrPalette.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
