import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The frame a document is read in: the title, at most one action chosen from
// the document's address and type, the caller's body and an optional ask-AI
// bar. The owner of a download holds `downloading`; the page only shows it.
Page {
    id: page
    objectName: "document-detail-page"
    required title
    // The document's body, below the app bar.
    property Component body
    // Used only to choose the action.
    property string url
    // A type hint: "html", "markdown", a MIME type, an extension or empty.
    property string documentType
    property bool hasInlineContent: false
    property bool actionsEnabled: true
    property string downloadTooltip
    property bool downloading: false
    // Empty: no ask-AI bar.
    property string askAiLabel
    // The way back: on a pushed page, or given by the pushed page that made this one.
    property bool showsBack: page.StackView.index > 0

    signal openRequested
    signal downloadRequested
    signal askAiPressed

    readonly property int actionType: DocumentDetailRules.actionType(page.hasInlineContent, page.documentType,
                                                                     page.url)

    background: Rectangle { color: TvrPalette.background }

    header: ToolBar {
        objectName: "document-detail-app-bar"
        RowLayout {
            anchors.fill: parent
            spacing: 0

            ToolButton {
                id: back
                objectName: "document-detail-back"
                Layout.leftMargin: 4
                visible: page.showsBack
                Accessible.name: "返回"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                objectName: "document-detail-title"
                Layout.fillWidth: true
                Layout.leftMargin: back.visible ? 4 : 16
                Layout.rightMargin: 8
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }

            // A disabled button takes no hover, so the tooltip hangs on a slot around it.
            Item {
                id: openSlot
                visible: page.actionType === DocumentDetailActionType.OpenInBrowser
                implicitWidth: openButton.implicitWidth
                implicitHeight: openButton.implicitHeight
                HoverHandler { id: openHover }
                ToolTip.visible: openHover.hovered
                ToolTip.text: openButton.tooltip
                ToolTip.delay: 500

                ToolButton {
                    id: openButton
                    objectName: "document-detail-open"
                    readonly property string tooltip: "在应用内打开"
                    anchors.fill: parent
                    enabled: page.actionsEnabled
                    Accessible.name: tooltip
                    icon.source: "qrc:/qt/qml/TvrTerminal/assets/images/detail-icons/web-link.svg"
                    icon.width: 24
                    icon.height: 24
                    icon.color: TvrPalette.textSecondary
                    display: AbstractButton.IconOnly
                    onClicked: page.openRequested()
                }
            }

            Item {
                id: downloadSlot
                visible: page.actionType === DocumentDetailActionType.Download
                implicitWidth: downloadButton.implicitWidth
                implicitHeight: downloadButton.implicitHeight
                HoverHandler { id: downloadHover }
                ToolTip.visible: downloadHover.hovered && downloadButton.tooltip.length > 0
                ToolTip.text: downloadButton.tooltip
                ToolTip.delay: 500

                ToolButton {
                    id: downloadButton
                    objectName: "document-detail-download"
                    readonly property string tooltip: page.downloading ? "正在下载" : page.downloadTooltip
                    anchors.fill: parent
                    enabled: page.actionsEnabled && !page.downloading
                    Accessible.name: tooltip
                    contentItem: Item {
                        implicitWidth: 24
                        implicitHeight: 24
                        TvrIcon {
                            objectName: "document-detail-download-icon"
                            anchors.centerIn: parent
                            visible: !page.downloading
                            glyph: "\ue2c4" // file_download
                            size: 24
                            color: TvrPalette.textSecondary
                        }
                        Canvas {
                            objectName: "document-detail-download-spinner"
                            anchors.centerIn: parent
                            width: 18
                            height: 18
                            visible: page.downloading
                            readonly property real stroke: 2
                            readonly property color tint: TvrPalette.textSecondary
                            onTintChanged: requestPaint()
                            onPaint: {
                                const ctx = getContext("2d")
                                ctx.reset()
                                ctx.strokeStyle = tint
                                ctx.lineWidth = stroke
                                ctx.lineCap = "round"
                                ctx.beginPath()
                                ctx.arc(width / 2, height / 2, (width - stroke) / 2, 0, Math.PI * 1.5)
                                ctx.stroke()
                            }
                            SpinnerTurn {
                                objectName: "document-detail-download-turn"
                                active: page.downloading
                            }
                        }
                    }
                    onClicked: page.downloadRequested()
                }
            }

            // The gap after the action.
            Item {
                visible: page.actionType !== DocumentDetailActionType.None
                implicitWidth: 4
            }
        }
    }

    Loader {
        objectName: "document-detail-body"
        anchors.fill: parent
        sourceComponent: page.body
    }

    footer: DocumentDetailAskAiBar {
        visible: page.askAiLabel.length > 0
        label: page.askAiLabel
        onPressed: page.askAiPressed()
    }
}
