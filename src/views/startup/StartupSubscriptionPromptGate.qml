import QtQuick

// Where the subscription prompt will sit; passes its content through for now.
FocusScope {
    id: gate
    objectName: "startup-subscription-prompt-gate"
    default property alias content: holder.data

    FocusScope {
        id: holder
        anchors.fill: parent
        focus: true
    }
}
