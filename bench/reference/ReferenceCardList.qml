import QtQuick

// The yardstick of the feed benches: a bare list view of plain cards (a
// rounded bordered rectangle, a title, three wrapped lines of Chinese text and
// a row of three chips), drawn by the same renderer in the same window. Frame
// times of the software renderer follow the machine; the client's frames over
// this list's frames do not.
ListView {
    id: root

    // Cards in all; `columns` side by side in each row, as the feed's rows.
    property int cards: 1000
    property int columns: 1
    property real horizontalInset: 14
    property real gap: 12
    readonly property real cardWidth: (root.width - 2 * root.horizontalInset - (root.columns - 1) * root.gap)
                                      / root.columns

    readonly property var titles: ["云岭酿造发布年度业绩预告，净利润同比增长", "董事会审议通过回购股份方案",
        "关于召开二〇二六年第三次临时股东大会的通知", "投资者关系活动记录表（机构调研）"]
    readonly property var bodies: [
        "公司预计全年实现营业收入较上年同期增长百分之十二至百分之十五，主要受益于高端产品放量和渠道结构优化，同时成本端保持稳定，毛利率同比提升约一点五个百分点，经营性现金流持续改善。",
        "本次回购资金总额不低于人民币五亿元且不超过十亿元，回购价格上限为每股一千八百元，回购期限自董事会审议通过之日起十二个月内，回购股份将全部用于员工持股计划或股权激励。",
        "会议将审议关于修订公司章程的议案、关于选举独立董事的议案以及关于续聘会计师事务所的议案，股权登记日登记在册的全体股东均有权出席并行使表决权，亦可委托代理人出席。",
        "调研机构重点关注了渠道库存水平、直销占比变化、海外市场拓展节奏及产能建设进度，公司管理层逐一作答并表示将坚持稳健经营，持续提升品牌价值与股东回报水平。"]
    readonly property var chips: [["公告", "业绩", "利好"], ["回购", "资本运作", "关注"], ["股东大会", "治理", "提示"],
        ["调研", "机构", "问答"]]

    model: Math.ceil(root.cards / root.columns)
    clip: true

    delegate: Item {
        id: row
        required property int index
        width: root.width
        height: cardRow.height + root.gap

        Row {
            id: cardRow
            x: root.horizontalInset
            y: root.gap
            spacing: root.gap

            Repeater {
                model: Math.min(root.columns, root.cards - row.index * root.columns)

                Rectangle {
                    id: card
                    required property int index
                    readonly property int n: row.index * root.columns + card.index
                    width: root.cardWidth
                    height: column.height + 36
                    radius: 22
                    color: "#ffffff"
                    border.width: 1
                    border.color: "#e3e6ec"

                    Column {
                        id: column
                        x: 12
                        y: 18
                        width: card.width - 24
                        spacing: 10

                        Text {
                            width: parent.width
                            text: root.titles[card.n % root.titles.length]
                            elide: Text.ElideRight
                            color: "#1b1f27"
                            font.family: "Noto Serif CJK SC"
                            font.pixelSize: 18
                            font.weight: Font.Bold
                        }
                        Text {
                            width: parent.width
                            text: root.bodies[card.n % root.bodies.length]
                            wrapMode: Text.Wrap
                            maximumLineCount: 3
                            elide: Text.ElideRight
                            color: "#4a5160"
                            font.family: "Noto Sans CJK SC"
                            font.pixelSize: 14
                            lineHeightMode: Text.FixedHeight
                            lineHeight: 21
                        }
                        Row {
                            spacing: 6
                            Repeater {
                                model: root.chips[card.n % root.chips.length]
                                Rectangle {
                                    id: chip
                                    required property string modelData
                                    width: label.implicitWidth + 16
                                    height: label.implicitHeight + 6
                                    radius: height / 2
                                    color: "#eef3ff"
                                    Text {
                                        id: label
                                        anchors.centerIn: parent
                                        text: chip.modelData
                                        color: "#3a63d8"
                                        font.family: "Noto Sans CJK SC"
                                        font.pixelSize: 12
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
