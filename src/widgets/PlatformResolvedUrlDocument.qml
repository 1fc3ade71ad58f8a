import QtQuick

// A signed and normalised address: the PDF viewer or the web view. Filled in by the web view work.
Item {
    id: root
    objectName: "platform-resolved-url-document"
    required property string url
    // Loaded once when the main page of `url` fails; empty for none.
    property string fallbackUrl
    property bool usePdfViewer: false
    property bool scrollable: true
}
