pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The two material sources side by side: announcements and local upload.
// Compact layouts draw it as a sliding segmented control (the highlight
// slides), wider ones as a plain one; both fill the width.
Item {
    id: root
    objectName: root.compact ? "workbench-material-sliding-segmented-control" : "workbench-material-segmented-control"
    required property bool compact
    // 0 announcements, 1 upload.
    required property int mode
    required property string announcementLabel

    signal modeChosen(int mode)

    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: TvrPalette.surfaceMuted
        border.width: 1
        border.color: TvrPalette.borderSubtle
    }

    Rectangle {
        id: highlight
        y: 3
        width: (root.width - 6) / 2
        height: root.height - 6
        x: 3 + root.mode * width
        radius: 8
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.accentBorder
        Behavior on x {
            enabled: root.compact
            NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
        }
    }

    Row {
        anchors.fill: parent
        anchors.margins: 3
        Repeater {
            model: [
                { key: "workbench-mode-announcement", glyph: "\ue8b6", label: root.announcementLabel },
                { key: "workbench-mode-upload", glyph: "\ue2c3", label: "本地上传文档" }
            ]
            delegate: Item {
                id: segment
                required property int index
                required property var modelData
                readonly property bool chosen: root.mode === segment.index
                objectName: String(segment.modelData.key) // qmllint disable type
                width: (root.width - 6) / 2
                height: root.height - 6

                Accessible.role: Accessible.PageTab
                Accessible.name: label.text
                Accessible.checked: segment.chosen

                Row {
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, segment.width - 12)
                    spacing: 6
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: String(segment.modelData.glyph) // qmllint disable type
                        size: 17
                        color: segment.chosen ? TvrPalette.accent : TvrPalette.textSecondary
                    }
                    MaterialText {
                        id: label
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, segment.width - 12 - 23)
                        text: String(segment.modelData.label) // qmllint disable type
                        textStyle: TvrTypography.bodyStrong
                        color: segment.chosen ? TvrPalette.accent : TvrPalette.textSecondary
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                }
                TapHandler {
                    onTapped: root.modeChosen(segment.index)
                }
            }
        }
    }
}
