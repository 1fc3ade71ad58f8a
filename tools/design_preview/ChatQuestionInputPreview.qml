pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The chat question input in the states the composer shows: no skill, a bare
// skill chip with its hint, a chip with text, several lines, uploading.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController

    Component.onCompleted: TvrPalette.controller = root.themeController

    component Sample: Rectangle {
        id: sample
        property string agentLabel
        property string userText
        property bool uploading
        readonly property bool wide: root.width >= 1024
        width: column.width
        height: input.height + 24
        radius: 12
        color: TvrPalette.surface
        border.color: TvrPalette.border

        ChatQuestionTextModel {
            id: textModel
        }
        ChatQuestionInput {
            id: input
            x: 12
            y: 12
            width: parent.width - 24
            height: implicitHeight
            textModel: textModel
            agentLabel: sample.agentLabel
            wide: sample.wide
            uploading: sample.uploading
            Component.onCompleted: if (sample.userText.length > 0) textModel.userText = sample.userText
        }
    }

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            Column {
                id: column
                x: TvrAdaptive.horizontalPadding
                y: 24
                width: Math.min(root.width - 2 * TvrAdaptive.horizontalPadding, 820)
                spacing: 16

                Sample {}
                Sample { agentLabel: "公告解读" }
                Sample { agentLabel: "公告解读"; userText: "请总结最近一期年报的要点" }
                Sample {
                    agentLabel: "AI 研报"
                    userText: "第一行问题\n第二行补充说明，文字较长时会在输入框内自动换行显示，超过四行后滚动\n第三行\n第四行\n第五行"
                }
                Sample { agentLabel: "公告解读"; uploading: true }
            }
        }
    }
}
