import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 1280
    height: 800
    visible: true
    title: "bare"

    Column {
        anchors.centerIn: parent
        spacing: 12

        TextField {
            width: 320
            placeholderText: "phone"
        }
        TextField {
            width: 320
            placeholderText: "code"
        }
        Button {
            width: 320
            text: "sign in"
        }
    }
}
