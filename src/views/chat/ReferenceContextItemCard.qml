import QtQuick
import TvrTerminal

// A staged or sent reference as a chip: the kind's icon tile, the title and,
// when given, a second line; removable when a remove key is set.
Rectangle {
    id: root
    required property string title
    property string secondaryText
    // A ChatKinds.ReferenceSource value.
    property int sourceKind: ChatKinds.Database
    property bool removable: false
    property string removeKey
    signal removeRequested()

    readonly property color kindColor: sourceKind === ChatKinds.HomeFeed ? TvrPalette.accent
                                       : sourceKind === ChatKinds.Workbench ? TvrPalette.success : TvrPalette.highlight
    // The kind's icon on the tile's faint tint of the same hue.
    readonly property color kindIconColor: sourceKind === ChatKinds.HomeFeed ? TvrPalette.accentText
                                           : sourceKind === ChatKinds.Workbench ? TvrPalette.successText : TvrPalette.warningText
    readonly property bool showsSubtitle: secondaryText.trim().length > 0

    width: 176
    height: 44
    radius: 14
    color: TvrPalette.surface
    border.width: 1
    border.color: Qt.rgba(TvrPalette.border.r, TvrPalette.border.g, TvrPalette.border.b, 0.84)
    Accessible.role: Accessible.StaticText
    Accessible.name: title

    Rectangle {
        id: tile
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        radius: 9
        color: Qt.rgba(root.kindColor.r, root.kindColor.g, root.kindColor.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(root.kindColor.r, root.kindColor.g, root.kindColor.b, 0.22)
        TvrIcon {
            anchors.centerIn: parent
            // show_chart, briefcase, library_books
            glyph: root.sourceKind === ChatKinds.HomeFeed ? "\ue6e1"
                 : root.sourceKind === ChatKinds.Workbench ? "\ue8f9" : "\ue02f"
            size: 14
            color: root.kindIconColor
        }
    }
    Column {
        x: tile.x + tile.width + 8
        width: root.width - x - (closeButton.visible ? closeButton.width + 4 + 8 : 10)
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1
        Text {
            width: parent.width
            text: root.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: TvrPalette.textBody
            font: TvrTypography.font(TvrScreenUtil.fontValue(11), 700)
        }
        Text {
            visible: root.showsSubtitle
            width: parent.width
            text: root.secondaryText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: TvrPalette.textTertiary
            font: TvrTypography.font(TvrScreenUtil.fontValue(10), 500)
        }
    }
    Rectangle {
        id: closeButton
        objectName: root.removeKey
        visible: root.removable
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        radius: 9
        color: TvrPalette.surfaceMuted
        Accessible.role: Accessible.Button
        Accessible.name: "移除"
        Accessible.onPressAction: root.removeRequested()
        TvrIcon {
            anchors.centerIn: parent
            glyph: "\ue5cd" // close
            size: 12
            color: TvrPalette.textTertiary
        }
        TapHandler { onTapped: root.removeRequested() }
        HoverHandler { cursorShape: Qt.PointingHandCursor }
    }
}
