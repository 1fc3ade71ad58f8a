import QtQuick
import TvrTerminal

// The top of the desktop sidebar: the product mark with title and subtitle,
// the comparable-company and collapse buttons, and, unless hidden, the
// company card with the live quote (the anchor of the company switcher).
Column {
    id: root
    required property bool showCompanySummary
    required property desktopCompanyCard card
    readonly property Item companyCard: summary
    // The switcher's own button: a press on it belongs to the button, not to
    // the switcher's dismiss layer.
    readonly property Item companySwitchButton: switchButton
    signal stockDetailRequested()
    signal switchRequested()
    signal comparableCompaniesRequested()
    signal collapseRequested()

    spacing: 12

    Item {
        objectName: "desktop-brand-header"
        width: parent.width
        height: 36

        TvrBoxShadow {
            anchors.fill: logo
            radius: 8
            shadows: TvrPalette.cardShadow
        }
        Rectangle {
            id: logo
            objectName: "desktop-brand-logo-background"
            width: 28
            height: 28
            radius: 8
            anchors.verticalCenter: parent.verticalCenter
            color: TvrPalette.accent

            Image {
                objectName: "desktop-brand-logo-mark"
                anchors.centerIn: parent
                width: 14
                height: 14
                source: "qrc:/qt/qml/TvrTerminal/assets/images/logo.png"
                sourceSize.width: 28
                sourceSize.height: 28
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
        Column {
            x: logo.width + 10
            width: buttons.x - x - 8
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: "desktop-brand-title"
                width: parent.width
                text: "塔维琳"
                elide: Text.ElideRight
                maximumLineCount: 1
                color: TvrTypography.pageTitle.color
                font: TvrTypography.font(TvrScreenUtil.fontValue(17), TvrTypography.pageTitle.font.weight)
            }
            Text {
                objectName: "desktop-brand-subtitle"
                width: parent.width
                text: "durevarir"
                elide: Text.ElideRight
                maximumLineCount: 1
                color: TvrPalette.textSecondary
                font: TvrTypography.font(TvrScreenUtil.fontValue(11), TvrTypography.bodyStrong.font.weight)
            }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            DesktopSquareButton {
                objectName: "desktop-comparable-company-button"
                tooltip: "可比公司设置"
                glyph: "\ue429" // tune
                iconSize: 17
                foreground: TvrPalette.accentText
                onActivated: root.comparableCompaniesRequested()
            }
            DesktopSidePaneToggleButton {
                objectName: "desktop-sidebar-collapse-button"
                onActivated: root.collapseRequested()
            }
        }
    }

    Item {
        id: summary
        objectName: "desktop-stock-summary-card"
        visible: root.showCompanySummary
        width: parent.width
        height: visible ? 64 : 0

        readonly property color priceColor: root.card.direction > 0 ? TvrPalette.accentText : root.card.direction < 0 ? TvrPalette.successText : TvrPalette.textTertiary

        Accessible.role: Accessible.Button
        Accessible.name: root.card.name
        Accessible.onPressAction: root.stockDetailRequested()

        TvrBoxShadow {
            anchors.fill: parent
            radius: 12
            shadows: TvrPalette.cardShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: TvrPalette.surface
            border.width: 1
            border.color: TvrPalette.border
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: TvrPalette.brandOverlay(true, cardTap.pressed, cardHover.hovered, false)
        }
        HoverHandler {
            id: cardHover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: cardTap
            onTapped: root.stockDetailRequested()
        }
        Column {
            x: 12
            width: parent.width - 24 - (switchButton.visible ? switchButton.width + 8 : 0)
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4

            Row {
                width: parent.width
                spacing: 6
                Text {
                    id: nameText
                    objectName: "desktop-stock-company-name"
                    width: Math.min(implicitWidth, parent.width - codeText.implicitWidth - 6)
                    anchors.baseline: codeText.baseline
                    text: root.card.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    color: TvrTypography.bodyStrong.color
                    font: TvrTypography.font(TvrScreenUtil.fontValue(14), TvrTypography.bodyStrong.font.weight)
                }
                Text {
                    id: codeText
                    objectName: "desktop-stock-code"
                    text: root.card.codeLine
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    color: TvrPalette.textSecondary
                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), TvrTypography.body.font.weight)
                }
            }
            Row {
                spacing: 8
                Text {
                    objectName: "desktop-stock-current-price"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.card.price
                    textFormat: Text.PlainText
                    color: summary.priceColor
                    font: TvrTypography.tabularFont(TvrScreenUtil.fontValue(14), 600)
                }
                Rectangle {
                    objectName: "desktop-stock-change-rate-badge"
                    anchors.verticalCenter: parent.verticalCenter
                    width: rateText.implicitWidth + 12
                    height: 20
                    radius: 6
                    color: root.card.direction > 0 ? TvrPalette.accentSoft
                         : root.card.direction < 0 ? TvrPalette.successSoft : TvrPalette.surfaceMuted
                    Text {
                        id: rateText
                        objectName: "desktop-stock-change-rate"
                        anchors.centerIn: parent
                        text: root.card.rateText
                        textFormat: Text.PlainText
                        color: summary.priceColor
                        font: TvrTypography.tabularFont(TvrScreenUtil.fontValue(12), 600)
                    }
                }
            }
        }
        DesktopSquareButton {
            id: switchButton
            objectName: "desktop-stock-switch-button"
            visible: root.card.canSwitch
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            side: 28
            iconSize: 16
            tooltip: "切换公司"
            glyph: "\ue8d4" // swap_horiz
            fill: TvrPalette.surfaceMuted
            outline: "transparent"
            foreground: TvrPalette.textBody
            onActivated: root.switchRequested()
        }
    }
}
