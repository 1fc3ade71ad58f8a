pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One of the two mode cards of an empty conversation; the selected one is
// raised and full size, the other shrunk and faded.
Rectangle {
    id: root
    // A ChatKinds.Mode value.
    required property int mode
    property bool selected: false
    signal activated()

    readonly property bool agent: mode === ChatKinds.Agent
    readonly property string title: agent ? "工作模式" : "聊天模式"

    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x4
    radius: 12
    color: TvrPalette.surface
    border.width: selected ? 2 : 1
    border.color: selected ? TvrPalette.accentBorder : TvrPalette.border
    scale: selected ? 1.03 : 0.9
    opacity: selected ? 1 : 0.8
    Behavior on scale { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Behavior on opacity { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.checkable: true
    Accessible.checked: selected
    Accessible.onPressAction: root.activated()

    // The raised card's shadow.
    Rectangle {
        z: -1
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.leftMargin: 3
        anchors.rightMargin: 3
        anchors.bottomMargin: -4
        radius: parent.radius
        color: "black"
        opacity: root.selected ? (TvrPalette.dark ? 0.3 : 0.06) : 0
        Behavior on opacity { NumberAnimation { duration: 220 } }
    }

    Column {
        id: column
        x: TvrSpacing.x4
        y: TvrSpacing.x4
        width: root.width - 2 * TvrSpacing.x4
        spacing: TvrSpacing.x2

        Item {
            width: parent.width
            height: 32
            Rectangle {
                width: 32
                height: 32
                radius: 8
                color: TvrPalette.surfaceMuted
                border.width: 1
                border.color: root.selected ? TvrPalette.accentBorder : TvrPalette.border
                TvrIcon {
                    anchors.centerIn: parent
                    glyph: root.agent ? "\ue943" : "\ue0cb" // work_outline, chat_bubble_outline
                    size: 18
                    color: root.selected ? TvrPalette.accentText : TvrPalette.textSecondary
                }
            }
            TvrIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue5c8" // arrow_forward
                size: 16
                color: TvrPalette.borderStrong
            }
        }
        TvrText {
            width: parent.width
            text: root.title
            textStyle: TvrTypography.panelTitle
        }
        TvrText {
            width: parent.width
            wrapMode: Text.Wrap
            text: root.agent ? "复杂任务自主拆解执行，直接输出成果文件，耗时较长可中途离开" : "即问即答，秒级响应"
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
        Flow {
            width: parent.width
            spacing: 6
            Repeater {
                model: root.agent ? ["任务自动拆解", "输出成果文件"] : ["秒级回复", "多轮追问", "引用素材"]
                delegate: ModeTag {
                    required property string modelData
                    objectName: "chat-mode-tag-" + (root.agent ? "agent" : "chat") + "-" + modelData
                    text: modelData
                    selected: root.selected
                }
            }
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
    TapHandler { onTapped: root.activated() }
}
