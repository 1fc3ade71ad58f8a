pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// Chooses one skill or none: a pill that opens the skills in a bottom sheet.
// Choosing a skill puts the conversation in work mode first; tapping the
// selected skill deselects it. Disabled while generating or without skills.
Item {
    id: root
    required property ChatViewModel viewModel
    readonly property bool desktop: TvrAdaptive.width >= 1024
    readonly property bool selectorEnabled: !viewModel.isGenerating && viewModel.chatAgentOptions.count > 0
    readonly property string selectedKey: viewModel.selectedChatAgentKey
    readonly property string selectedLabel: viewModel.selectedChatAgentLabel
    readonly property bool hasSelection: selectedLabel.length > 0
    readonly property color tint: !selectorEnabled ? TvrPalette.textTertiary
                                  : hasSelection ? TvrPalette.accentText : TvrPalette.textSecondary

    // A skill that needs material was chosen.
    signal materialSelectionRequested(string agentKey)

    objectName: "chat-agent-selector"
    implicitWidth: pill.width
    implicitHeight: pill.height

    function openSheet() {
        if (selectorEnabled)
            sheet.open()
    }
    function choose(key: string, needFile: bool) {
        sheet.close()
        if (key.length === 0) {
            viewModel.selectChatAgent("")
            return
        }
        if (viewModel.chatMode !== ChatKinds.Agent)
            viewModel.selectChatMode(ChatKinds.Agent)
        viewModel.selectChatAgent(key)
        if (needFile)
            materialSelectionRequested(key)
    }

    Rectangle {
        id: pill
        objectName: "chat-agent-sheet-button"
        width: pillRow.implicitWidth + 20
        height: root.desktop ? 34 : 26
        radius: height / 2
        color: root.hasSelection ? TvrPalette.accentSoft : TvrPalette.surfaceMuted
        border.width: 1
        border.color: root.hasSelection ? TvrPalette.accentBorder : TvrPalette.border
        enabled: root.selectorEnabled
        Accessible.role: Accessible.Button
        Accessible.name: "选择智能体"
        Accessible.onPressAction: root.openSheet()

        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue65f" // auto_awesome
                size: root.desktop ? 15 : 13
                color: root.tint
            }
            Text {
                objectName: "chat-agent-label"
                anchors.verticalCenter: parent.verticalCenter
                text: !root.desktop && root.hasSelection ? root.selectedLabel : "技能"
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
        sheetKey: "chat-agent-bottom-sheet"

        Repeater {
            model: root.viewModel.chatAgentOptions
            delegate: Rectangle {
                id: row
                required property string key
                required property string label
                required property bool needFile
                required property string iconName
                required property int skillIcon
                readonly property bool current: key === root.selectedKey
                objectName: "chat-agent-sheet-" + key
                width: parent ? parent.width : 0
                height: 52
                radius: 12
                color: current ? TvrPalette.accentSoft : rowHover.hovered ? TvrPalette.surfaceHover : "transparent"
                Accessible.role: Accessible.Button
                Accessible.name: label

                TvrIcon {
                    id: rowIcon
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: row.skillIcon === ChatKinds.Drafting ? "\ue745" // edit_note
                         : row.skillIcon === ChatKinds.Review ? "\uf0c5" : "\ue65f" // fact_check, auto_awesome
                    size: 20
                    color: row.current ? TvrPalette.accentText : TvrPalette.textSecondary
                }
                TvrText {
                    x: rowIcon.x + rowIcon.width + 12
                    width: parent.width - x - (badge.visible ? badge.width + 24 : 12)
                    anchors.verticalCenter: parent.verticalCenter
                    elide: Text.ElideRight
                    text: row.label
                    textStyle: TvrTypography.bodyStrong
                    color: row.current ? TvrPalette.accentText : TvrPalette.textPrimary
                }
                Rectangle {
                    id: badge
                    objectName: "chat-agent-required-file-badge"
                    visible: row.needFile
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 12
                    height: badgeText.implicitHeight + 6
                    radius: 8
                    color: TvrPalette.accentStrong
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: "需上传文件"
                        textFormat: Text.PlainText
                        color: TvrPalette.dark ? TvrPalette.textPrimary : TvrPalette.surface
                        font: TvrTypography.font(TvrScreenUtil.fontValue(10), 700)
                    }
                }
                HoverHandler { id: rowHover; cursorShape: Qt.PointingHandCursor }
                TapHandler { onTapped: root.choose(row.current ? "" : row.key, row.needFile && !row.current) }
            }
        }
    }
}
