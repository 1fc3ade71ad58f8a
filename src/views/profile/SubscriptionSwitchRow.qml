import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// One subscription item: title and description, and its switch; a tap
// anywhere on the row flips it too, except while it saves.
Item {
    id: row
    required property string itemId
    required property string displayName
    required property string description
    required property bool enabledValue
    required property bool saving
    signal toggleRequested(bool enabled)

    objectName: "subscription-row-" + row.itemId
    implicitHeight: layout.implicitHeight + 24

    // Behind the switch, which keeps its own presses: one tap, one request.
    MouseArea {
        anchors.fill: parent
        enabled: !row.saving
        onClicked: row.toggleRequested(!row.enabledValue)
    }

    RowLayout {
        id: layout
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 12
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            TvrText {
                Layout.fillWidth: true
                text: row.displayName
                textStyle: TvrTypography.bodyStrong
                color: TvrPalette.textPrimary
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            TvrText {
                Layout.fillWidth: true
                visible: row.description.length > 0
                text: row.description
                textStyle: TvrTypography.pageDescription
                color: TvrPalette.textSecondary
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
            }
        }
        Item {
            implicitWidth: 46
            implicitHeight: 28
            CircularProgress {
                objectName: "subscription-switch-loading-" + row.itemId
                anchors.centerIn: parent
                visible: row.saving
                size: 20
                strokeWidth: 2
            }
            Switch {
                objectName: "subscription-switch-" + row.itemId
                anchors.centerIn: parent
                visible: !row.saving
                checked: row.enabledValue
                onToggled: {
                    checked = Qt.binding(() => row.enabledValue)
                    row.toggleRequested(!row.enabledValue)
                }
            }
        }
    }
}
