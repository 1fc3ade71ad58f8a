pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The two material sources side by side: announcements and local upload.
// Compact layouts draw it as a sliding segmented control (the highlight
// slides), wider ones as a plain one; both fill the width.
Item {
    id: root
    objectName: root.compact ? "workbench-material-sliding-segmented-control" : "workbench-material-segmented-control"

    // The material source; the order is the segments' order.
    enum Mode { Announcements, Upload }

    required property bool compact
    required property int mode
    required property string announcementLabel

    signal modeChosen(int mode)

    implicitHeight: 40

    component Segment: Item {
        id: segment
        required property bool chosen
        required property string glyph
        required property string label
        signal tapped()

        Accessible.role: Accessible.PageTab
        Accessible.name: segmentLabel.text
        Accessible.checked: segment.chosen

        Row {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, segment.width - 12)
            spacing: 6
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: segment.glyph
                size: 17
                color: segment.chosen ? TvrPalette.accentText : TvrPalette.textSecondary
            }
            MaterialText {
                id: segmentLabel
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, segment.width - 12 - 23)
                text: segment.label
                textStyle: TvrTypography.bodyStrong
                color: segment.chosen ? TvrPalette.accentText : TvrPalette.textSecondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        TapHandler {
            onTapped: segment.tapped()
        }
    }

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
        Segment {
            objectName: "workbench-mode-announcement"
            width: (root.width - 6) / 2
            height: root.height - 6
            chosen: root.mode === MaterialModeSwitch.Announcements
            glyph: "\ue8b6"
            label: root.announcementLabel
            onTapped: root.modeChosen(MaterialModeSwitch.Announcements)
        }
        Segment {
            objectName: "workbench-mode-upload"
            width: (root.width - 6) / 2
            height: root.height - 6
            chosen: root.mode === MaterialModeSwitch.Upload
            glyph: "\ue2c3"
            label: "本地上传文档"
            onTapped: root.modeChosen(MaterialModeSwitch.Upload)
        }
    }
}
