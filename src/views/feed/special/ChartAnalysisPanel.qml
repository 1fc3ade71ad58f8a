import QtQuick
import TvrTerminal

// The diagnosis card's cover: the server's cover page in the shared web view
// (isolated, preview only: a tap anywhere opens the cover's report), or the
// empty guide when there is none. The web view exists only while
// `webViewAllowed` (the card is on screen); the shadow shows under the pointer.
Item {
    id: root
    objectName: "diagnostic-cover-panel"
    required property string html
    required property string agentLogo
    required property string diagnosisTitle
    required property string placeholderText
    property bool webViewAllowed: true
    property bool animationsEnabled: true
    signal tapped

    readonly property bool hasCover: root.html.trim().length > 0
    // The page as the web view shows it: fitted to the box, dark in dark.
    readonly property string fittedHtml: SpecialCardText.fitCoverHtml(root.html, TvrPalette.dark)
    readonly property bool hovered: hover.hovered
    // The height of the cover page's content once the page has reported it;
    // 0 until then and without a cover page (the guide fills what it is given).
    property real contentHeight: 0

    implicitHeight: root.hasCover ? root.contentHeight : 0
    // Another page: its height is not known until it reports it.
    onHtmlChanged: root.contentHeight = 0

    TvrBoxShadow {
        anchors.fill: parent
        radius: 14
        opacity: root.hovered ? 1 : 0
        visible: opacity > 0
        shadows: [{
            color: TvrPalette.dark ? Qt.rgba(0, 0, 0, 0.48)
                                   : Qt.rgba(TvrPalette.textPrimary.r, TvrPalette.textPrimary.g, TvrPalette.textPrimary.b, 0.16),
            offsetX: 0, offsetY: 10, blur: 22, spread: -6
        }]
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 14
        color: "transparent"
        clip: true

        // The web engine loads with the first cover shown, never for a card off screen.
        Loader {
            id: webLoader
            objectName: "diagnostic-cover-web-loader"
            anchors.fill: parent
            active: root.hasCover && root.webViewAllowed && root.width > 0 && root.height > 0
            onActiveChanged: root.loadWebView()
            Component.onCompleted: root.loadWebView()
        }
        Binding {
            target: webLoader.item
            property: "html"
            value: root.fittedHtml
            when: webLoader.item !== null
        }
        Connections {
            target: webLoader.item as PlatformHtmlDocument
            function onContentHeightReported(contentHeight: real) {
                root.contentHeight = contentHeight
            }
        }

        DiagnosticCoverEmptyGuide {
            anchors.fill: parent
            visible: !root.hasCover
            animating: visible && root.animationsEnabled
            agentLogo: root.agentLogo
            diagnosisTitle: root.diagnosisTitle
            placeholderText: root.placeholderText
        }
    }

    function loadWebView() {
        if (webLoader.active && !webLoader.item)
            webLoader.setSource(Qt.resolvedUrl("../../../widgets/PlatformHtmlDocument.qml"), {
                html: root.fittedHtml,
                scrollable: false,
                preview: true
            })
    }

    HoverHandler {
        id: hover
        cursorShape: root.hasCover ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    // The tap layer over the whole cover, only when there is a cover.
    MouseArea {
        objectName: "diagnostic-cover-tap"
        anchors.fill: parent
        enabled: root.hasCover
        visible: root.hasCover
        cursorShape: Qt.PointingHandCursor
        onClicked: root.tapped()
    }
}
