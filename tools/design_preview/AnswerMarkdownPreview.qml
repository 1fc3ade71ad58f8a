pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// AI answers in answer bubbles: one still streaming (with its cursor), one complete.
Item {
    id: root
    objectName: "preview-root"
    required property ThemeModeController themeController
    required property real scrollY

    readonly property string answer: "# 三季度点评\n\n营收同比增长 **12.4%**，毛利率 *稳中有升*，"
        + "`ROE` 回到 ~~8%~~ 10% 以上[citation:1]，详见[公司公告](https://ir.example.test/a)[citation:2]。\n\n"
        + "## 要点\n\n- 主营业务收入持续增长\n  - 其中海外收入占比提升\n- 费用率下降\n- [x] 现金流改善\n\n"
        + "1. 短期：关注新品放量\n2. 中期：产能爬坡\n\n> 风险提示：原材料价格波动。\n\n"
        + "| 指标 | 2023Q3 | 2024Q3 | 同比 | 环比 | 备注 |\n|---|---:|---:|---:|---:|---|\n"
        + "| 营收（亿元） | 120.1 | 135.0 | +12.4% | +3.1% | 主营增长 |\n| 净利润（亿元） | 20.3 | 22.8 | +12.3% | +1.2% | |\n\n"
        + "```python\nrevenue = [120.1, 135.0]\nprint(f\"growth: {revenue[1] / revenue[0] - 1:.1%}\")  # a deliberately long line to scroll\n```\n\n---\n\n"
        + "<b>原文 HTML 以文本显示</b>"
    required property var citations // chatCitation values

    Component.onCompleted: TvrPalette.controller = root.themeController

    TvrScreenUtilScope {
        anchors.fill: parent

        Rectangle {
            anchors.fill: parent
            color: TvrPalette.background

            Flickable {
                id: page
                anchors.fill: parent
                contentHeight: column.implicitHeight + 48
                contentY: Math.max(0, Math.min(root.scrollY, contentHeight - height))

                Column {
                    id: column
                    x: TvrAdaptive.horizontalPadding
                    y: 24
                    width: Math.min(page.width - 2 * TvrAdaptive.horizontalPadding, 760)
                    spacing: 16

                    Repeater {
                        model: [true, false]
                        delegate: Rectangle {
                            id: bubble
                            required property bool modelData
                            width: column.width
                            height: markdown.height + 28
                            radius: 16
                            color: TvrPalette.surface
                            border.color: TvrPalette.border

                            StreamingAnswerMarkdown {
                                id: markdown
                                x: 16
                                y: 14
                                width: parent.width - 32
                                height: implicitHeight
                                text: bubble.modelData ? "<think>先核对公告</think>营收同比增长 **12.4%**，毛利率"
                                                       : root.answer
                                streaming: bubble.modelData
                                citations: root.citations
                            }
                        }
                    }
                }
            }
        }
    }
}
