import QtQuick
import QtQuick.Controls

Page {
    id: page
    objectName: "home-page"
    required property string location
    title: "首页"

    Label {
        anchors.centerIn: parent
        text: "首页"
        font.pixelSize: 28
    }
}
