pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/about": the operator, the product and the contact lines (the
// telephone number and e-mail address are build settings).
ProfileSubpageScaffold {
    id: page
    objectName: "about-us-page"
    required property string location
    readonly property AboutUsViewModel about: AboutUsViewModel {}
    // 13, 14 or 15 by window width class.
    readonly property real paragraphSize: TvrAdaptive.width < 600 ? 13 : (TvrAdaptive.width < 900 ? 14 : 15)

    keyPrefix: "about-us"
    title: "关于我们"

    Flickable {
        id: scroller
        objectName: "about-us-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: card.height + 2 * TvrSpacing.x3
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        TvrBoxShadow {
            anchors.fill: card
            radius: card.radius
            shadows: TvrPalette.cardShadow
        }
        Rectangle {
            id: card
            objectName: "about-us-card"
            x: TvrAdaptive.horizontalPadding
            y: TvrSpacing.x3
            width: scroller.width - 2 * TvrAdaptive.horizontalPadding
            height: Math.max(scroller.height - 24, column.implicitHeight + 48)
            radius: 18
            color: TvrPalette.surface
            border.width: 1
            border.color: TvrPalette.borderSubtle

            ColumnLayout {
                id: column
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.margins: 24
                spacing: 14

                Repeater {
                    model: [
                        "塔维琳由澄岚数智科技有限公司运营。公司专注于人工智能与资本市场信息服务的结合，致力于用可信、合规的智能技术帮助上市公司提升信息披露与投资者沟通的效率。",
                        "澄岚数智自成立以来深耕上市公司服务领域，持续积累公告解读、舆情监测、合规诊断与市值管理等方面的数据与经验，并不断将这些能力沉淀为稳定可靠的产品。",
                        "塔维琳是面向上市公司的智能体平台，汇集信息流、AI 问答、知识库与交付物等能力，服务于上市公司、投资机构、监管机构与媒体，让各方更及时、更准确地理解公司动态。"
                    ]
                    delegate: Text {
                        required property string modelData
                        required property int index
                        objectName: "about-us-paragraph-" + index
                        Layout.fillWidth: true
                        text: modelData
                        color: TvrPalette.textSecondary
                        font: TvrTypography.font(TvrScreenUtil.fontValue(page.paragraphSize) * TvrTypography.textScale, 400)
                        lineHeightMode: Text.FixedHeight
                        lineHeight: Math.round(font.pixelSize * 1.5)
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                    }
                }
                Text {
                    objectName: "about-us-phone"
                    Layout.fillWidth: true
                    Layout.topMargin: 18
                    text: "联系电话：" + page.about.contactPhone
                    color: TvrPalette.textSecondary
                    font: TvrTypography.font(TvrTypography.bodyStrong.font.pixelSize, 400)
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.round(font.pixelSize * 1.45)
                    wrapMode: Text.WrapAnywhere
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "about-us-email"
                    Layout.fillWidth: true
                    text: "联系邮箱：" + page.about.supportEmail
                    color: TvrPalette.textSecondary
                    font: TvrTypography.font(TvrTypography.bodyStrong.font.pixelSize, 400)
                    lineHeightMode: Text.FixedHeight
                    lineHeight: Math.round(font.pixelSize * 1.45)
                    wrapMode: Text.WrapAnywhere
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
