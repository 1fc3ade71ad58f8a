pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// One group of the personal-information list: its title and its items,
// each with what is collected, where to find it and why.
Rectangle {
    id: card
    required property string title
    required property var rows
    required property int index
    signal linkActivated(string location, string name)

    objectName: "personal-info-group-" + card.index
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        TvrText {
            Layout.fillWidth: true
            text: card.title
            textStyle: TvrTypography.bodyStrong
            wrapMode: Text.Wrap
        }
        Repeater {
            model: card.rows
            delegate: ColumnLayout {
                id: itemView
                required property personalInfoCollectionItem modelData
                required property int index
                objectName: "personal-info-item-" + itemView.modelData.name
                Layout.fillWidth: true
                spacing: 6

                Rectangle {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 6
                    implicitHeight: 1
                    visible: itemView.index > 0
                    color: TvrPalette.borderSubtle
                }
                InfoFieldLine {
                    objectName: "personal-info-name"
                    Layout.fillWidth: true
                    label: "信息内容字段"
                    value: itemView.modelData.name
                    location: itemView.modelData.location
                    onLinkActivated: card.linkActivated(itemView.modelData.location, itemView.modelData.name)
                }
                InfoFieldLine {
                    objectName: "personal-info-path"
                    Layout.fillWidth: true
                    label: "跳转路径"
                    value: itemView.modelData.path
                }
                InfoFieldLine {
                    objectName: "personal-info-purpose"
                    Layout.fillWidth: true
                    label: "收集目的"
                    value: itemView.modelData.purpose
                }
            }
        }
    }
}
