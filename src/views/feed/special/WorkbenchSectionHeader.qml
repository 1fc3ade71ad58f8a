import QtQuick
import TvrTerminal

// A panel's header line: icon, title over the remaining width, then a status
// chip or the accent view-all link (at most one).
Item {
    id: root
    property string glyph: ""
    required property string title
    property string statusText: ""
    property color statusTint: TvrPalette.textTertiary
    property string viewAllLabel: ""
    property string viewAllKey: ""
    signal viewAll

    implicitHeight: Math.max(TvrScreenUtil.spacingValue(30), titleText.implicitHeight, trailing.height)

    Row {
        id: lead
        anchors.verticalCenter: parent.verticalCenter
        width: root.width - trailing.width - TvrScreenUtil.spacingValue(8)
        spacing: TvrScreenUtil.spacingValue(6)
        TvrIcon {
            visible: root.glyph.length > 0
            anchors.verticalCenter: parent.verticalCenter
            glyph: root.glyph
            size: TvrScreenUtil.spacingValue(18)
            color: TvrPalette.accentText
        }
        Text {
            id: titleText
            anchors.verticalCenter: parent.verticalCenter
            width: lead.width - x
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
            color: TvrPalette.textPrimary
        }
    }
    Item {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: chip.visible ? chip.implicitWidth : (link.visible ? link.implicitWidth : 0)
        height: chip.visible ? chip.implicitHeight : (link.visible ? link.implicitHeight : 0)
        WorkbenchStatusChip {
            id: chip
            visible: root.statusText.length > 0
            text: root.statusText
            tint: root.statusTint
        }
        SpecialCardViewAllButton {
            id: link
            objectName: root.viewAllKey
            visible: !chip.visible && root.viewAllLabel.length > 0
            label: root.viewAllLabel
            onPressed: root.viewAll()
        }
    }
}
