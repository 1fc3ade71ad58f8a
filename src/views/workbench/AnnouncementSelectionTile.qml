import QtQuick
import QtQuick.Controls
import TvrTerminal

// One announcement that may be chosen as material: a checkbox, the title on
// at most two lines and its time beneath.
Rectangle {
    id: root
    required property string sourceId
    required property string title
    required property string showTime
    required property bool chosen

    signal toggled(bool selected)

    objectName: "workbench-announcement-" + root.sourceId
    implicitHeight: Math.max(44, body.implicitHeight + 20)
    radius: 10
    color: root.chosen ? TvrPalette.accentSoft : TvrPalette.surface
    border.width: 1
    border.color: root.chosen ? TvrPalette.accent : TvrPalette.borderSubtle

    Accessible.role: Accessible.CheckBox
    Accessible.name: root.title
    Accessible.checked: root.chosen

    TapHandler {
        onTapped: root.toggled(!root.chosen)
    }

    CheckBox {
        id: box
        objectName: "workbench-announcement-check-" + root.sourceId
        x: 4
        anchors.verticalCenter: parent.verticalCenter
        checked: root.chosen
        onToggled: root.toggled(box.checked)
    }

    Column {
        id: body
        anchors.left: box.right
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        MaterialText {
            width: parent.width
            text: root.title
            textStyle: TvrTypography.body
            color: TvrPalette.textPrimary
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        MaterialText {
            width: parent.width
            visible: root.showTime !== ""
            text: root.showTime
            textStyle: TvrTypography.caption
            color: TvrPalette.textTertiary
            elide: Text.ElideRight
        }
    }
}
