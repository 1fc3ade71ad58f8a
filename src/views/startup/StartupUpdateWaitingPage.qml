import QtQuick
import QtQuick.Window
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

        // The first frame of every start: images only (one texture material),
        // no antialiased shapes or layers whose shaders would be built first.
        Image {
            objectName: "startup-update-brand-mark"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
            source: "qrc:/qt/qml/TvrTerminal/assets/images/startup_brand_mark.png"
            smooth: true
        }
        TvrText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "塔维琳"
            textStyle: TvrTypography.pageTitle
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: TvrSpacing.x2
            Image {
                objectName: "startup-update-progress"
                visible: page.checking
                width: 18
                height: 18
                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                source: "qrc:/qt/qml/TvrTerminal/assets/images/startup_spinner.png"
                smooth: true
                anchors.verticalCenter: parent.verticalCenter
                SpinnerTurn {
                    objectName: "startup-update-progress-turn"
                    active: page.checking
                }
            }
            TvrIcon {
                visible: !page.checking
                glyph: "\ue923"
                size: 20
                color: TvrPalette.accentText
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
