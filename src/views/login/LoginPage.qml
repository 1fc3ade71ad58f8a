import QtQuick
import QtQuick.Controls

Page {
    id: page
    objectName: "login-page"
    required property string location
    title: "登录"

    Label {
        anchors.centerIn: parent
        text: "登录"
        font.pixelSize: 28
    }
}
