pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// A row of the profile sub-pages: title, optional subtitle and a trailing
// view on a bordered panel. Only a tappable row reacts to the pointer.
Rectangle {
    id: row
    required property string title
    property string subtitle
    property bool tappable: false
    // The view on the right (a text, an icon, a switch).
    default property alias trailing: trailingArea.data
    signal tapped()

    readonly property tvrTextStyle titleStyle: TvrTypography.mobileSectionTitle

    implicitHeight: Math.max(56, content.implicitHeight + 28)
    radius: 10
    color: row.tappable && hover.hovered ? TvrPalette.surfaceHover : TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.borderSubtle

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 14
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4
            Text {
                Layout.fillWidth: true
                text: row.title
                color: row.titleStyle.color
                font.family: row.titleStyle.font.family
                font.weight: row.titleStyle.font.weight
                font.pixelSize: Math.round((row.titleStyle.font.pixelSize > 0 ? row.titleStyle.font.pixelSize : 14) * 0.94)
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            TvrText {
                Layout.fillWidth: true
                visible: row.subtitle.trim().length > 0
                text: row.subtitle
                textStyle: TvrTypography.pageDescription
                color: TvrPalette.textSecondary
                wrapMode: Text.Wrap
            }
        }
        Item {
            id: trailingArea
            Layout.alignment: Qt.AlignVCenter
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }

    HoverHandler {
        id: hover
        enabled: row.tappable
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        enabled: row.tappable
        onTapped: row.tapped()
    }
}
