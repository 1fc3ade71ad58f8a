import QtQuick
import TvrTerminal

// The cover when no cover page has been generated: the agent's logo with a
// floating badge, "当前暂未生成" and the diagnosis title, and the server's note
// (its <bold> parts in the accent). The badge floats a few times each time it
// comes into view while `animating`, then rests: a float without end would
// keep the window drawing while nothing changes.
Rectangle {
    id: root
    objectName: "diagnostic-cover-empty-guide"
    required property string agentLogo
    required property string diagnosisTitle
    required property string placeholderText
    property bool animating: true

    // 0 → 1 → 0 over 2 × 2200 ms, three times.
    property real phase

    color: TvrPalette.dark ? TvrPalette.surfaceSubtle : "#FBF9F5"

    SequentialAnimation on phase {
        id: floatAnimation
        objectName: "diagnostic-cover-empty-guide-float"
        // Ending by itself leaves the binding in place: the next time the
        // guide is shown it floats again from the start.
        running: root.animating && OnScreen.shown
        loops: 3
        NumberAnimation { from: 0; to: 1; duration: 2200 }
        NumberAnimation { from: 1; to: 0; duration: 2200 }
        // Stopped half way (scrolled out, hidden), the badge rests in place.
        onStopped: root.phase = 0
    }

    Column {
        id: content
        anchors.centerIn: parent
        width: Math.max(0, root.width - 2 * TvrScreenUtil.spacingValue(22))
        spacing: 0

        Item {
            id: logoBox
            anchors.horizontalCenter: parent.horizontalCenter
            width: TvrScreenUtil.spacingValue(64)
            height: width

            DiagnosticAgentLogo {
                anchors.fill: parent
                address: root.agentLogo
            }

            Rectangle {
                id: badge
                objectName: "diagnostic-cover-empty-guide-badge"
                readonly property real lift: Math.sin(Math.PI * root.phase)
                width: TvrScreenUtil.spacingValue(24)
                height: width
                radius: width / 2
                // Top and right edges outside the square's corner, floating up and out,
                // by whole pixels: a redraw only when the badge moved one.
                y: Math.round(-TvrScreenUtil.spacingValue(1) - 3 * lift)
                x: Math.round(logoBox.width - width + TvrScreenUtil.spacingValue(1) + 0.45 * lift)
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: TvrPalette.accent }
                    GradientStop { position: 1; color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.62) }
                }
                TvrIcon {
                    anchors.centerIn: parent
                    glyph: "\ue65f" // auto_awesome
                    size: 15
                    color: TvrPalette.surface
                }
            }
        }

        Item { width: 1; height: TvrScreenUtil.spacingValue(14) }

        Text {
            objectName: "diagnostic-cover-empty-guide-title"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: "当前暂未生成" + root.diagnosisTitle.trim()
            font: TvrTypography.font(TvrScreenUtil.fontValue(16), Font.ExtraBold)
            lineHeight: 1.25
            color: TvrPalette.textPrimary
        }

        Item { width: 1; height: TvrScreenUtil.spacingValue(8) }

        Text {
            objectName: "diagnostic-cover-empty-guide-note"
            visible: root.placeholderText.trim().length > 0
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width * 0.7 - 2 * TvrScreenUtil.spacingValue(10)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            // Escaped server text; only the emphasis is markup.
            textFormat: Text.RichText
            text: SpecialCardText.placeholderRichText(root.placeholderText, TvrPalette.accentText)
            font: TvrTypography.font(TvrScreenUtil.fontValue(12.5), Font.Medium)
            lineHeight: 1.6
            color: TvrPalette.textSecondary
        }
    }
}
