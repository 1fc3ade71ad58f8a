pragma ComponentBehavior: Bound

import QtQuick
import TvrTerminal

// The date-and-time pill of the main pane header. It fits the width offered
// (`availableWidth`, negative for unbounded): the full form, the digits only,
// or nothing. The time comes from its own DesktopLiveClockTime, made and
// destroyed with the pill.
Item {
    id: root
    property real availableWidth: -1
    property real trailingGap: 12

    // 0 hidden, 1 digits only, 2 full; the rule lives in C++.
    readonly property int form: DesktopLayoutRules.clockForm(availableWidth, trailingGap, TvrScreenUtil.spacingScale)
    readonly property real margin: TvrScreenUtil.spacingValue(8)

    objectName: form === 0 ? "desktop-live-clock-hidden" : "desktop-live-clock-slot"
    implicitWidth: form === 0 ? 0 : pill.width + trailingGap
    implicitHeight: form === 0 ? 0 : pill.height
    visible: form !== 0

    DesktopLiveClockTime {
        id: time
    }

    TvrBoxShadow {
        anchors.fill: pill
        radius: pill.radius
        shadows: TvrPalette.cardShadow
        visible: root.form !== 0
    }
    Rectangle {
        id: pill
        objectName: "desktop-live-clock"
        visible: root.form !== 0
        height: TvrScreenUtil.spacingValue(30)
        width: content.implicitWidth + 2 * root.margin
        radius: height / 2
        color: TvrPalette.dark ? TvrPalette.surfaceSubtle : TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.borderSubtle

        Accessible.role: Accessible.StaticText
        Accessible.name: time.accessibleName

        Row {
            id: content
            x: root.margin
            anchors.verticalCenter: parent.verticalCenter

            Row {
                visible: root.form === 2
                anchors.verticalCenter: parent.verticalCenter
                Rectangle {
                    objectName: "desktop-live-clock-icon-surface"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    radius: 10
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.3)
                    TvrIcon {
                        objectName: "desktop-live-clock-icon"
                        anchors.centerIn: parent
                        glyph: "\ue192" // access_time
                        size: 14
                        color: TvrPalette.accentText
                    }
                }
                Item { width: TvrScreenUtil.spacingValue(8); height: 1 }
                Text {
                    objectName: "desktop-live-clock-date"
                    anchors.verticalCenter: parent.verticalCenter
                    text: time.date
                    color: TvrPalette.textBody
                    font: TvrTypography.tabularFont(TvrScreenUtil.fontValue(13), 600)
                    Accessible.ignored: true
                }
                Item { width: TvrScreenUtil.spacingValue(7); height: 1 }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 5
                    height: 5
                    radius: 2.5
                    color: TvrPalette.accent
                }
                Item { width: TvrScreenUtil.spacingValue(7); height: 1 }
                Text {
                    objectName: "desktop-live-clock-weekday"
                    anchors.verticalCenter: parent.verticalCenter
                    text: time.weekday
                    color: TvrPalette.textBody
                    font: TvrTypography.font(TvrScreenUtil.fontValue(13), 600)
                    Accessible.ignored: true
                }
                Item { width: TvrScreenUtil.spacingValue(9); height: 1 }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 20
                    color: TvrPalette.border
                }
                Item { width: TvrScreenUtil.spacingValue(9); height: 1 }
            }
            DesktopClockDigits {
                anchors.verticalCenter: parent.verticalCenter
                text: time.hour
                tileKey: "desktop-live-clock-hour"
                switcherKey: "desktop-live-clock-hour-switcher"
            }
            DesktopClockSeparator {
                anchors.verticalCenter: parent.verticalCenter
            }
            DesktopClockDigits {
                anchors.verticalCenter: parent.verticalCenter
                text: time.minute
                tileKey: "desktop-live-clock-minute"
                switcherKey: "desktop-live-clock-minute-switcher"
            }
        }
    }
}
