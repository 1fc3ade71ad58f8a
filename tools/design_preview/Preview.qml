import QtQuick
import QtQuick.Controls
import TvrTerminal

// A sample page under the toast overlay and the theme transition host.
Item {
    id: root
    objectName: "preview-root"
    // The theme of the preview, owned by the tool.
    required property ThemeModeController themeController

    TvrScreenUtilScope {
        anchors.fill: parent

        CircularThemeTransitionHost {
            id: host
            objectName: "preview-host"
            anchors.fill: parent
            controller: root.themeController

            Rectangle {
                anchors.fill: parent
                color: TvrPalette.background

                Column {
                    x: TvrAdaptive.horizontalPadding
                    y: 72
                    width: parent.width - 2 * TvrAdaptive.horizontalPadding
                    spacing: TvrAdaptive.sectionGap

                    TvrText { text: "研究动态"; textStyle: TvrTypography.pageTitle }
                    TvrText {
                        width: parent.width
                        wrapMode: Text.Wrap
                        text: "公司公告、舆情与合规诊断的 AI 解读，按时间排列。"
                        textStyle: TvrTypography.pageDescription
                    }
                    Row {
                        spacing: TvrSpacing.x2
                        TvrPillTab { label: "全部"; selected: true }
                        TvrPillTab { label: "公告" }
                        TvrPillTab { label: "舆情" }
                        TvrPillTab { label: "合规诊断" }
                    }
                    Repeater {
                        model: 3
                        TvrPanel {
                            required property int index
                            width: parent.width
                            height: 118
                            Column {
                                x: TvrSpacing.x4
                                y: TvrSpacing.x4
                                width: parent.width - 2 * TvrSpacing.x4
                                spacing: TvrSpacing.x2
                                TvrText { text: "关于召开 2026 年第" + (index + 1) + "次临时股东大会的通知"; textStyle: TvrTypography.panelTitle }
                                TvrText {
                                    width: parent.width
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    text: "会议审议关联交易、募集资金使用与董事会换届等议案，AI 已整理要点与风险提示。"
                                    textStyle: TvrTypography.body
                                }
                                Row {
                                    spacing: TvrSpacing.x2
                                    Button { text: "查看报告"; highlighted: true }
                                    Button { text: "问 AI" }
                                    Button { text: "下载"; flat: true }
                                }
                            }
                        }
                    }
                    Row {
                        spacing: TvrSpacing.x4
                        Switch { checked: true; text: "推送" }
                        CheckBox { checked: true; text: "已阅读" }
                        TextField { width: 220; placeholderText: "搜索公司或代码" }
                    }
                }
            }
        }

        AppToastScope {
            anchors.fill: parent
        }
    }
}
