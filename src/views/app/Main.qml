import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "app-window"
    width: 1280
    height: 800
    visible: true
    title: "塔维琳终端"
}
