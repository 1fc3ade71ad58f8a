import QtQuick
import QtQuick.Controls
import TvrTerminal

// The bound company in the mobile top bar: name (with the switch button when
// the user may switch), price and change coloured by the direction of the rate.
AbstractButton {
    id: root
    property stockHeaderInfo info
    signal switchCompany()

    readonly property color quoteColor: info.direction > 0 ? TvrPalette.accentText : info.direction < 0 ? TvrPalette.successText : TvrPalette.textTertiary
    readonly property real maxWidth: 220

    hoverEnabled: true
    padding: 0
    implicitWidth: Math.min(maxWidth, Math.max(nameRow.implicitWidth, quoteRow.implicitWidth))
    implicitHeight: column.implicitHeight + 2 * TvrScreenUtil.spacingValue(6)
    Accessible.name: (info.name || "") + " " + (info.price || "") + " " + (info.change || "")

    background: Rectangle {
        radius: 14
        color: TvrPalette.brandOverlay(root.enabled, root.pressed, root.hovered, root.visualFocus)
    }
    // A child rather than the content item: the button's size reads the rows
    // below, and ids in a deferred content item would not be deferred.
    Item {
        anchors.fill: parent
        Column {
            id: column
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: TvrScreenUtil.spacingValue(3)

            Item {
                id: nameRow
                implicitWidth: nameText.implicitWidth + (switchButton.visible ? gap + switchButton.width : 0)
                readonly property real gap: TvrScreenUtil.spacingValue(4)
                width: parent.width
                height: Math.max(nameText.implicitHeight, switchButton.visible ? switchButton.height : 0)
                Text {
                    id: nameText
                    objectName: "mobile-stock-company-name"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width - (switchButton.visible ? nameRow.gap + switchButton.width : 0))
                    text: root.info.name || ""
                    color: TvrTypography.mobileSectionTitle.color
                    font: TvrTypography.font(TvrScreenUtil.fontValue(15), 700)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                AbstractButton {
                    id: switchButton
                    objectName: "stock-switch-button"
                    visible: root.info.canSwitch === true
                    anchors.left: nameText.right
                    anchors.leftMargin: nameRow.gap
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    padding: 0
                    hoverEnabled: true
                    Accessible.name: "切换公司"
                    ToolTip.visible: hovered
                    ToolTip.text: "切换公司"
                    ToolTip.delay: 500
                    contentItem: TvrIcon { glyph: "\ue8d4"; size: 17; color: TvrPalette.textTertiary } // swap_horiz
                    background: null
                    onClicked: root.switchCompany()
                }
            }
            Item {
                id: quoteRow
                readonly property real gap: TvrScreenUtil.spacingValue(6)
                implicitWidth: priceText.implicitWidth + gap + changeText.implicitWidth
                width: parent.width
                height: priceText.implicitHeight
                Text {
                    id: priceText
                    objectName: "mobile-stock-price"
                    width: Math.min(implicitWidth, parent.width - quoteRow.gap - changeText.implicitWidth)
                    text: root.info.price || "--"
                    color: root.quoteColor
                    font: TvrTypography.font(TvrScreenUtil.fontValue(12.5), 600)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
                Text {
                    id: changeText
                    objectName: "mobile-stock-change"
                    anchors.left: priceText.right
                    anchors.leftMargin: quoteRow.gap
                    text: root.info.change || "--"
                    color: root.quoteColor
                    font: TvrTypography.font(TvrScreenUtil.fontValue(12.5), 600)
                    maximumLineCount: 1
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
