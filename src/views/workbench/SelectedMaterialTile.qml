import QtQuick
import QtQuick.Controls
import TvrTerminal

// One chosen material: its kind as a badge, the title and a remove button.
Rectangle {
    id: root
    required property string materialId
    required property string title
    required property string badge
    required property bool isUpload

    signal removeRequested()

    objectName: "selected-material-tile-padding-" + root.materialId
    implicitHeight: 44
    radius: 10
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.borderSubtle

    Rectangle {
        id: badgeBox
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: badgeText.implicitWidth + 12
        height: badgeText.implicitHeight + 4
        radius: 6
        color: root.isUpload ? TvrPalette.successSoft : TvrPalette.accentSoft
        MaterialText {
            id: badgeText
            anchors.centerIn: parent
            text: root.badge
            textStyle: TvrTypography.caption
            color: root.isUpload ? TvrPalette.successText : TvrPalette.accentText
        }
    }

    MaterialText {
        anchors.left: badgeBox.right
        anchors.leftMargin: 8
        anchors.right: removeButton.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        textStyle: TvrTypography.body
        color: TvrPalette.textPrimary
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    ToolButton {
        id: removeButton
        objectName: "selected-material-remove-" + root.materialId
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        contentItem: MaterialText {
            text: "移除"
            textStyle: TvrTypography.body
            color: TvrPalette.accentText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        onClicked: root.removeRequested()
    }
}
