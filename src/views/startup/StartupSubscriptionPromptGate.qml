import QtQuick

// Where the subscription prompt will sit; passes its content through for now.
Item {
    id: gate
    objectName: "startup-subscription-prompt-gate"
    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }
}
