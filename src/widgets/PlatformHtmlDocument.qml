import QtQuick

// An HTML text in the web view. Filled in by the web view work.
Item {
    id: root
    objectName: "platform-html-document"
    required property string html
    // The page scrolls by itself; otherwise it grows with its content and reports its height.
    property bool scrollable: true
    // Ignores pointer input; a tap anywhere emits tapped().
    property bool preview: false
    signal tapped
    signal contentHeightReported(real contentHeight)
}
