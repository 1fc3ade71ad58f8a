import QtQuick
import QtQuick.Controls
import TvrTerminal

// One day of the month grid: the range band, the endpoint circle and the number.
Item {
    id: root
    required property string keyPrefix
    required property int index
    required property int dayNumber
    required property string dayKey
    required property string accessibleName
    required property bool inDisplayedMonth
    required property bool dayEnabled
    required property bool isStart
    required property bool isEnd
    required property bool inRange
    readonly property bool endpoint: isStart || isEnd
    readonly property real circle: Math.min(width, height) - 6

    signal tapped()

    objectName: keyPrefix + "-calendar-day-" + dayKey
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.selectable: true
    Accessible.selected: endpoint || inRange

    // The band joins the two circles: whole cells inside, half cells at the ends.
    Rectangle {
        objectName: root.inRange ? root.keyPrefix + "-calendar-range-" + root.dayKey : ""
        visible: root.inRange || (root.endpoint && !(root.isStart && root.isEnd))
        y: 5
        height: parent.height - 10
        x: root.isStart && !root.inRange ? parent.width / 2 : 0
        width: root.inRange ? parent.width : parent.width / 2
        color: TvrPalette.accentSoft
    }
    Rectangle {
        objectName: root.endpoint ? root.keyPrefix + "-calendar-endpoint-" + root.dayKey : ""
        visible: root.endpoint
        anchors.centerIn: parent
        width: root.circle
        height: root.circle
        radius: width / 2
        color: TvrPalette.accentStrong
    }
    Text {
        anchors.centerIn: parent
        text: root.dayNumber.toString()
        font: TvrTypography.font(14 * TvrTypography.textScale, root.endpoint ? 700 : 500)
        color: root.endpoint ? "white"
             : !root.dayEnabled ? TvrPalette.border
             : root.inDisplayedMonth ? TvrPalette.textPrimary : TvrPalette.textTertiary
    }
    AbstractButton {
        anchors.fill: parent
        enabled: root.dayEnabled
        onClicked: root.tapped()
    }
}
