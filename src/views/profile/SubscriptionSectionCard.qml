pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// One section: its title, the "N 项" badge and the section switch, then a
// switch row per item. A spinner stands in for a switch while it saves.
Rectangle {
    id: card
    required property string sectionKey
    required property string title
    required property string countText
    required property bool switchOn
    required property bool switchEnabled
    required property bool saving
    required property var rows
    signal itemToggled(string itemId, bool enabled)
    signal sectionToggled(string sectionKey, bool enabled)

    objectName: "subscription-section-" + card.sectionKey
    implicitHeight: column.implicitHeight
    radius: 12
    color: TvrPalette.surface
    border.width: 1
    border.color: TvrPalette.border

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 12
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8

            TvrText {
                Layout.fillWidth: true
                text: card.title
                textStyle: TvrTypography.mobileSectionTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
            Rectangle {
                objectName: "subscription-count-" + card.sectionKey
                implicitWidth: Math.max(44, badgeText.implicitWidth + 16)
                implicitHeight: 22
                radius: height / 2
                color: TvrPalette.surfaceMuted
                TvrText {
                    id: badgeText
                    objectName: "subscription-count-text-" + card.sectionKey
                    anchors.centerIn: parent
                    text: card.countText
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textSecondary
                }
            }
            Item {
                implicitWidth: 46
                implicitHeight: 28
                CircularProgress {
                    objectName: "subscription-section-switch-loading-" + card.sectionKey
                    anchors.centerIn: parent
                    visible: card.saving
                    size: 20
                    strokeWidth: 2
                }
                Switch {
                    objectName: "subscription-section-switch-" + card.sectionKey
                    anchors.centerIn: parent
                    visible: !card.saving
                    enabled: card.switchEnabled
                    checked: card.switchOn
                    onToggled: {
                        const wanted = checked
                        // The shown value follows the model, which changes at once when the save starts.
                        checked = Qt.binding(() => card.switchOn)
                        card.sectionToggled(card.sectionKey, wanted)
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: TvrPalette.borderSubtle
            visible: rowRepeater.count > 0
        }

        Repeater {
            id: rowRepeater
            model: card.rows
            delegate: ColumnLayout {
                id: rowSlot
                required property subscriptionItemRow modelData
                required property int index
                Layout.fillWidth: true
                spacing: 0

                SubscriptionSwitchRow {
                    Layout.fillWidth: true
                    itemId: rowSlot.modelData.id
                    displayName: rowSlot.modelData.displayName
                    description: rowSlot.modelData.description
                    enabledValue: rowSlot.modelData.enabled
                    saving: rowSlot.modelData.saving
                    onToggleRequested: wanted => card.itemToggled(rowSlot.modelData.id, wanted)
                }
                Rectangle {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    implicitHeight: 1
                    color: TvrPalette.borderSubtle
                    visible: rowSlot.index < rowRepeater.count - 1
                }
            }
        }
    }
}
