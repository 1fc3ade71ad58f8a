pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// Switches the conversation between chat mode and work mode: a dashed pill
// that opens the two choices in a bottom sheet. Disabled while an answer is
// being generated.
Item {
    id: root
    required property ChatViewModel viewModel
    readonly property bool desktop: TvrAdaptive.width >= 1024
    readonly property bool agentMode: viewModel.chatMode === ChatKinds.Agent
    readonly property bool selectorEnabled: !viewModel.isGenerating
    readonly property color tint: selectorEnabled ? TvrPalette.accentText : TvrPalette.textTertiary

    objectName: "chat-mode-selector"
    implicitWidth: pill.width
    implicitHeight: pill.height

    function modeLabel(agent: bool): string { return agent ? "工作模式" : "聊天模式" }
    function openSheet() {
        if (selectorEnabled)
            sheet.open()
    }

    Rectangle {
        id: pill
        objectName: "chat-mode-sheet-button"
        width: pillRow.implicitWidth + 20
        height: root.desktop ? 28 : 26
        radius: height / 2
        color: TvrPalette.accentSoft
        Accessible.role: Accessible.Button
        Accessible.name: "切换模式"
        Accessible.onPressAction: root.openSheet()
        enabled: root.selectorEnabled

        DashedRRectPainter {
            anchors.fill: parent
            color: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.72)
            radius: pill.radius
        }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: root.agentMode ? "\ue943" : "\ue0cb" // work_outline, chat_bubble_outline
                size: root.desktop ? 15 : 13
                color: root.tint
            }
            Text {
                objectName: "chat-mode-label"
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: root.desktop ? -1 : 0
                text: root.modeLabel(root.agentMode)
                textFormat: Text.PlainText
                color: root.tint
                font: root.desktop ? TvrTypography.label.font
                                   : TvrTypography.font(TvrScreenUtil.fontValue(11), TvrTypography.bodyStrong.font.weight)
            }
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue313" // keyboard_arrow_down
                size: root.desktop ? 15 : 13
                color: root.tint
            }
        }
        TapHandler {
            enabled: root.selectorEnabled
            onTapped: root.openSheet()
        }
        HoverHandler { cursorShape: root.selectorEnabled ? Qt.PointingHandCursor : Qt.ArrowCursor }
    }

    ChatBottomSheet {
        id: sheet
        sheetKey: "chat-mode-bottom-sheet"

        Repeater {
            model: [ChatKinds.Chat, ChatKinds.Agent]
            delegate: Rectangle {
                id: row
                required property int modelData
                readonly property bool agent: modelData === ChatKinds.Agent
                readonly property bool current: root.agentMode === agent
                objectName: "chat-mode-sheet-" + (agent ? "agent" : "chat")
                width: parent ? parent.width : 0
                height: 64
                radius: 12
                color: rowHover.hovered ? TvrPalette.surfaceHover : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: root.modeLabel(agent)

                TvrIcon {
                    id: rowIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: row.agent ? "\ue943" : "\ue0cb"
                    size: 20
                    color: row.current ? TvrPalette.accentText : TvrPalette.textSecondary
                }
                Column {
                    x: rowIcon.x + rowIcon.width + 12
                    width: parent.width - x - 44
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    TvrText {
                        text: root.modeLabel(row.agent)
                        textStyle: TvrTypography.bodyStrong
                    }
                    TvrText {
                        width: parent.width
                        elide: Text.ElideRight
                        text: row.agent ? "长任务自主拆解执行，可离开，返回同步状态" : "即时问答，适合快速查询与单点问题"
                        textStyle: TvrTypography.caption
                        color: TvrPalette.textSecondary
                    }
                }
                TvrIcon {
                    visible: row.current
                    anchors.right: parent.right
                    anchors.rightMargin: 14
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue5ca" // check
                    size: 20
                    color: TvrPalette.accentText
                }
                HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
                TapHandler {
                    onTapped: {
                        sheet.close()
                        root.viewModel.selectChatMode(row.modelData)
                    }
                }
            }
        }
    }
}
