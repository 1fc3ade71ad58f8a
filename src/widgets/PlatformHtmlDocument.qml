import QtQuick

// An HTML text in the web view. It scrolls by itself, or grows with its
// content: then it reports the content's height, and its owner sizes it.
Item {
    id: root
    objectName: "platform-html-document"
    required property string html
    property bool scrollable: true
    // Ignores pointer input; a tap anywhere emits tapped().
    property bool preview: false
    signal tapped
    signal contentHeightReported(real contentHeight)

    NativeWebDocument {
        anchors.fill: parent
        html: root.html
        scrollable: root.scrollable
        preview: root.preview
        onTapped: root.tapped()
        onContentHeightReported: contentHeight => root.contentHeightReported(contentHeight)
    }
}
