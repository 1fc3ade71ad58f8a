import QtQuick
import TvrTerminal

// What the user sees while the version check runs and while an update is offered.
Rectangle {
    id: page
    objectName: "startup-waiting-page"
    property bool checking: true

    color: TvrPalette.background

    Column {
        anchors.centerIn: parent
        spacing: TvrSpacing.x4

        Rectangle {
            objectName: "startup-update-brand-mark"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 16
            color: TvrPalette.accent
            Image {
                anchors.centerIn: parent
                width: 40
                height: 40
                source: "qrc:/qt/qml/TvrTerminal/assets/images/logo.png"
                fillMode: Image.PreserveAspectFit
                smooth: true
            }
        }
        TvrText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "塔维琳"
            textStyle: TvrTypography.pageTitle
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: TvrSpacing.x2
            CircularProgress {
                objectName: "startup-update-progress"
                visible: page.checking
                size: 18
                strokeWidth: 2.5
                anchors.verticalCenter: parent.verticalCenter
            }
            TvrIcon {
                visible: !page.checking
                glyph: "\ue923"
                size: 20
                color: TvrPalette.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            TvrText {
                objectName: "startup-update-status"
                text: page.checking ? "正在检查更新…" : "正在准备更新…"
                textStyle: TvrTypography.body
                color: TvrPalette.textSecondary
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
