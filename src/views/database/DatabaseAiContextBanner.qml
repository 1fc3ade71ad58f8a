import QtQuick
import TvrTerminal

// The one-row banner over a source list: how many items are ticked, and the
// "问AI" button that hands them to the AI conversation (disabled with none
// ticked and while they are being imported).
Item {
    id: root
    required property int selectedCount
    property bool importing: false
    property string keyPrefix: "database"

    signal askAi()

    objectName: root.keyPrefix + "-ai-context-banner"
    readonly property bool buttonEnabled: KnowledgeSourceRules.bannerEnabled(root.selectedCount, root.importing)
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property bool filled: root.selectedCount > 0

    implicitHeight: Math.max(message.implicitHeight, 28) + 2 * 5 * root.unit

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: root.buttonEnabled || root.importing
               ? Qt.rgba(TvrPalette.accentSoft.r, TvrPalette.accentSoft.g, TvrPalette.accentSoft.b, 0.32 * TvrPalette.accentSoft.a)
               : "transparent"
    }

    TvrText {
        id: message
        objectName: root.keyPrefix + "-ai-context-message"
        x: 2 * root.unit
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, root.width - 4 * root.unit - 10 * root.unit - button.width)
        textStyle: TvrTypography.caption
        font: TvrTypography.font(TvrTypography.caption.size * TvrTypography.textScale, 400)
        lineHeightMode: Text.FixedHeight
        lineHeight: TvrTypography.caption.size * TvrTypography.textScale * 1.25
        color: root.selectedCount < 1 ? TvrPalette.textTertiary : TvrPalette.textSecondary
        text: KnowledgeSourceRules.bannerMessage(root.selectedCount, root.importing)
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
    }

    Rectangle {
        id: button
        objectName: root.keyPrefix + "-ai-context-button"
        anchors.right: parent.right
        anchors.rightMargin: 2 * root.unit
        anchors.verticalCenter: parent.verticalCenter
        width: 80
        height: 28
        radius: height / 2
        readonly property color foreground: root.filled ? "#FFFFFFFF"
                                                        : (root.buttonEnabled ? TvrPalette.textSecondary : TvrPalette.textTertiary)
        color: root.filled ? TvrPalette.accentStrong
                           : Qt.rgba(TvrPalette.borderSubtle.r, TvrPalette.borderSubtle.g, TvrPalette.borderSubtle.b,
                                     0.72 * TvrPalette.borderSubtle.a)

        Accessible.role: Accessible.Button
        Accessible.name: buttonLabel.text
        Accessible.onPressAction: if (root.buttonEnabled) root.askAi()

        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: TvrPalette.brandOverlay(root.buttonEnabled, tap.pressed, hover.hovered, false)
        }
        Row {
            anchors.centerIn: parent
            spacing: 4 * root.unit

            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 13
                height: 13
                CircularProgress {
                    objectName: root.keyPrefix + "-ai-context-loading"
                    anchors.fill: parent
                    visible: root.importing
                    size: 13
                    strokeWidth: 1.7
                    color: root.filled ? "#FFFFFFFF" : TvrPalette.accent
                    trackColor: "transparent"
                }
                TvrIcon {
                    anchors.centerIn: parent
                    visible: !root.importing
                    glyph: "\ue65f"
                    size: 13
                    color: button.foreground
                }
            }
            Text {
                id: buttonLabel
                anchors.verticalCenter: parent.verticalCenter
                text: KnowledgeSourceRules.bannerButtonLabel(root.importing)
                textFormat: Text.PlainText
                color: button.foreground
                font: TvrTypography.font((TvrTypography.label.size - 1) * TvrTypography.textScale, 600)
            }
        }
        HoverHandler {
            id: hover
            enabled: root.buttonEnabled
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: tap
            enabled: root.buttonEnabled
            onTapped: root.askAi()
        }
    }
}
