pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The mobile top bar: brand tile (opens the profile), the research-assistant
// tag, the bound company with its light quote, and the current tab's actions.
Rectangle {
    id: root
    objectName: "app-top-bar"
    property bool showStockInfo: true
    property string assistantTag: ""
    property stockHeaderInfo stockInfo
    // The current tab's buttons (roles glyph, codePoint, label, action).
    property TopBarActionListModel actions: null
    property real horizontalPadding: TvrAdaptive.horizontalPadding
    property string profileTooltip: "我的"

    signal profileRequested()
    signal stockInfoRequested()
    signal switchCompanyRequested()
    signal actionTriggered(string action)

    color: TvrPalette.dark ? TvrPalette.background : "#FFFBF9F5"
    implicitHeight: bar.height + divider.height

    Item {
        id: bar
        width: parent.width
        height: 54 + TvrScreenUtil.spacingValue(12) + TvrScreenUtil.spacingValue(8)

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: root.horizontalPadding + TvrScreenUtil.spacingValue(2)
            anchors.rightMargin: root.horizontalPadding + TvrScreenUtil.spacingValue(2)
            anchors.topMargin: TvrScreenUtil.spacingValue(12)
            anchors.bottomMargin: TvrScreenUtil.spacingValue(8)
            spacing: 0

            AbstractButton {
                objectName: "mobile-brand-logo-tile"
                Layout.preferredWidth: 44
                Layout.preferredHeight: 44
                hoverEnabled: true
                Accessible.name: root.profileTooltip
                ToolTip.visible: hovered
                ToolTip.text: root.profileTooltip
                ToolTip.delay: 500
                background: Rectangle {
                    radius: 15
                    color: "transparent"
                }
                contentItem: Item {
                    BrandLogo { anchors.centerIn: parent }
                }
                onClicked: root.profileRequested()
            }
            Item {
                Layout.preferredWidth: root.assistantTag.length > 0 ? TvrScreenUtil.spacingValue(4) : TvrScreenUtil.spacingValue(10)
            }
            AssistantTag {
                visible: root.assistantTag.length > 0
                text: root.assistantTag
                Layout.maximumWidth: 82
            }
            Item {
                visible: root.assistantTag.length > 0
                Layout.preferredWidth: TvrScreenUtil.spacingValue(10)
            }
            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                StockInfoButton {
                    objectName: "mobile-stock-info"
                    visible: root.showStockInfo
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, parent.width)
                    height: Math.min(implicitHeight, parent.height)
                    info: root.stockInfo
                    onClicked: root.stockInfoRequested()
                    onSwitchCompany: root.switchCompanyRequested()
                }
            }
            Item {
                visible: root.actions !== null && root.actions.count > 0
                Layout.preferredWidth: TvrScreenUtil.spacingValue(8)
            }
            Flow {
                visible: root.actions !== null && root.actions.count > 0
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                spacing: TvrScreenUtil.spacingValue(10)
                layoutDirection: Qt.LeftToRight
                Repeater {
                    model: root.actions
                    delegate: HeaderIconButton {
                        required glyph
                        required label
                        required property int codePoint
                        required property string actionName
                        objectName: "app-top-action-" + codePoint + "-" + label
                        onClicked: root.actionTriggered(actionName)
                    }
                }
            }
        }
    }
    Rectangle {
        id: divider
        anchors.top: bar.bottom
        width: parent.width
        height: 1
        color: TvrPalette.borderSubtle
    }
}
