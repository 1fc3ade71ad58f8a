import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// A titled page of one document in the web view: its HTML when there is any,
// else its address. The body is loaded by URL, so the web engine is brought in
// only when such a page opens.
Page {
    id: page
    objectName: "document-web-view-page"
    required property string location
    required title
    property string url
    property string html

    readonly property string trimmedHtml: html.trim()
    readonly property string trimmedUrl: url.trim()

    background: Rectangle { color: TvrPalette.background }

    header: ToolBar {
        objectName: "document-web-view-app-bar"
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                id: back
                objectName: "document-web-view-back"
                Layout.leftMargin: 4
                visible: page.StackView.index > 0
                Accessible.name: "返回"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                objectName: "document-web-view-title"
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 4 : 16
                Layout.rightMargin: 16
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
    }

    Loader {
        id: body
        objectName: "document-web-view-body"
        anchors.fill: parent

        function load() {
            if (page.trimmedHtml.length > 0) {
                setSource(Qt.resolvedUrl("../../widgets/PlatformHtmlDocument.qml"),
                          { html: page.trimmedHtml, scrollable: true, preview: false })
            } else {
                setSource(Qt.resolvedUrl("../../widgets/PlatformUrlDocument.qml"),
                          { url: page.trimmedUrl, scrollable: true, typeHint: "" })
            }
        }

        Component.onCompleted: load()
    }

    onTrimmedHtmlChanged: body.load()
    onTrimmedUrlChanged: body.load()
}
