import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The subscription page without settings: the load failed.
ColumnLayout {
    id: root
    signal retryRequested()
    spacing: 12

    TvrIcon {
        Layout.alignment: Qt.AlignHCenter
        glyph: "\ue7f6" // notifications_off
        size: 44
        color: TvrPalette.textTertiary
    }
    TvrText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: "订阅设置加载失败，请稍后重试"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
        wrapMode: Text.Wrap
    }
    Button {
        objectName: "subscription-reload"
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 4
        text: "重新加载"
        highlighted: true
        onClicked: root.retryRequested()
    }
}
