import QtQuick
import QtQuick.Layouts
import TvrTerminal

// One row of the profile pages: icon badge, title, subtitle and a trailing
// view (a chevron unless `trailing` holds one).
Item {
    id: row
    property string title
    property string subtitle
    property string iconGlyph
    property bool showDivider: false
    property bool showChevron: true
    // Views placed at the right in place of the chevron.
    default property alias trailing: trailingHolder.data
    // Where the divider starts: past the icon badge.
    readonly property real dividerInset: TvrSpacing.x4 + 36 + TvrSpacing.x3

    signal clicked()

    implicitHeight: Math.max(60, texts.implicitHeight + 2 * TvrSpacing.x3)
    Accessible.role: Accessible.Button
    Accessible.name: row.title

    // Under the content, so a control in the trailing view keeps its own clicks.
    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: row.clicked()
    }

    Rectangle {
        anchors.fill: parent
        color: area.pressed ? TvrPalette.surfaceHover : (area.containsMouse ? TvrPalette.surfaceSubtle : "transparent")
    }
    Rectangle {
        visible: row.showDivider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: row.dividerInset
        anchors.rightMargin: TvrSpacing.x4
        height: 1
        color: TvrPalette.borderSubtle
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: TvrSpacing.x4
        anchors.rightMargin: TvrSpacing.x4
        spacing: TvrSpacing.x3

        Rectangle {
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 10
            color: TvrPalette.accentSoft
            TvrIcon {
                anchors.centerIn: parent
                glyph: row.iconGlyph
                size: 20
                color: TvrPalette.accentText
            }
        }
        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            spacing: 2
            TvrText {
                Layout.fillWidth: true
                text: row.title
                textStyle: TvrTypography.bodyStrong
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            TvrText {
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                textStyle: TvrTypography.caption
                font: TvrTypography.font(TvrTypography.caption.size, 400)
                color: TvrPalette.textSecondary
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
            }
        }
        Row {
            id: trailingHolder
            Layout.alignment: Qt.AlignVCenter
            spacing: TvrSpacing.x1
        }
        TvrIcon {
            visible: row.showChevron
            glyph: "\ue5cc" // chevron_right
            size: 20
            color: TvrPalette.textTertiary
        }
    }
}
