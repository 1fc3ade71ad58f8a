import QtQuick
import QtQuick.Controls
import TvrTerminal

// One generated attachment: its icon, title and type-and-size line, a preview
// button (not for Word files) and a download button that turns into a spinner
// while its download runs.
Item {
    id: root
    // "generated-attachment-<index>"; the buttons' keys end with it.
    required property string idText
    required property string titleText
    required property string metaText
    required property string glyph
    property bool previewable: true
    property bool downloading: false

    signal previewRequested()
    signal downloadRequested()

    readonly property real scale: TvrScreenUtil.spacingScale
    readonly property real textScale: TvrScreenUtil.fontScale * TvrTypography.textScale

    implicitHeight: row.implicitHeight + 2 * 8 * scale

    TvrBoxShadow {
        anchors.fill: parent
        radius: 12
        shadows: TvrPalette.cardShadow
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: TvrPalette.surface
        border.width: 1
        border.color: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b, 0.88 * TvrPalette.border.a)
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 10 * root.scale
        anchors.rightMargin: 10 * root.scale

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            radius: 11
            color: TvrPalette.background
            border.width: 1
            border.color: TvrPalette.borderSubtle
            TvrIcon {
                anchors.centerIn: parent
                glyph: root.glyph
                size: 16
                color: TvrPalette.accentText
            }
        }
        Item { width: 9 * root.scale; height: 1 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(0, row.width - 28 - 9 * root.scale - 8 * root.scale
                            - (root.previewable ? 28 + 6 * root.scale : 0) - 28)
            spacing: 4 * root.scale
            Text {
                objectName: "generated-attachment-title"
                width: parent.width
                text: root.titleText
                textFormat: Text.PlainText
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                color: TvrPalette.textPrimary
                font: TvrTypography.font(11 * root.textScale, 500)
                lineHeight: 1.15
            }
            Text {
                objectName: "generated-attachment-meta"
                width: parent.width
                text: root.metaText
                textFormat: Text.PlainText
                maximumLineCount: 1
                wrapMode: Text.NoWrap
                elide: Text.ElideRight
                color: TvrPalette.textTertiary
                font: TvrTypography.font(10 * root.textScale, 600)
                lineHeight: 1.1
            }
        }
        Item { width: 8 * root.scale; height: 1 }
        ToolButton {
            objectName: "preview-" + root.idText
            anchors.verticalCenter: parent.verticalCenter
            visible: root.previewable
            width: 28
            height: 28
            padding: 0
            Accessible.name: "预览文件"
            ToolTip.visible: hovered
            ToolTip.text: "预览文件"
            contentItem: TvrIcon { glyph: "\ue8f4"; size: 18; color: TvrPalette.textSecondary } // visibility
            onClicked: root.previewRequested()
        }
        Item { visible: root.previewable; width: 6 * root.scale; height: 1 }
        ToolButton {
            objectName: "download-" + root.idText
            anchors.verticalCenter: parent.verticalCenter
            width: 28
            height: 28
            padding: 0
            enabled: !root.downloading
            Accessible.name: root.downloading ? "正在下载" : "下载文件"
            ToolTip.visible: hovered
            ToolTip.text: root.downloading ? "正在下载" : "下载文件"
            contentItem: Item {
                TvrIcon {
                    anchors.centerIn: parent
                    visible: !root.downloading
                    glyph: "\ue2c4" // file_download
                    size: 18
                    color: TvrPalette.textSecondary
                }
                CircularProgress {
                    objectName: "download-spinner-" + root.idText
                    anchors.centerIn: parent
                    visible: root.downloading
                    size: 14
                    strokeWidth: 1.8
                    color: TvrPalette.accentText
                }
            }
            onClicked: root.downloadRequested()
        }
    }
}
