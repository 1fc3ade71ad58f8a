pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// The compliance-diagnosis card: the agent header, the cover beside the two
// information blocks from a content width of 450 (stacked below that), and
// the tracked reports. `inView` is false while the card is scrolled out of
// view or its window is hidden: the web view is not created and every
// animation stops.
Rectangle {
    id: root
    objectName: "diagnostic-card-" + root.card.feedItemId
    required property DiagnosticCardViewModel card
    // Generation and roadshow live here, beyond the delegate; it asks for the dialogs.
    property DiagnosticLinkComplianceCardState cardState: null
    property bool inView: true

    readonly property real pad: TvrScreenUtil.spacingValue(10)
    readonly property real gap: TvrScreenUtil.spacingValue(10)
    readonly property real contentWidth: Math.max(0, root.width - 2 * pad)
    readonly property bool sideBySide: root.card.isSideBySide(root.contentWidth)
    readonly property real coverHeight: root.card.coverHeight(root.contentWidth, root.gap,
                                                                            TvrScreenUtil.spacingValue(520))
    // A hidden or minimised window draws nothing, but animations would still tick.
    readonly property bool windowShown: root.Window.visibility !== Window.Hidden
                                        && root.Window.visibility !== Window.Minimized
    readonly property bool animating: root.inView && root.visible && root.windowShown

    implicitHeight: column.implicitHeight + 2 * pad
    radius: 16
    color: TvrPalette.surfaceElevated
    border.width: 1
    border.color: TvrPalette.accentBorder

    TvrBoxShadow {
        anchors.fill: parent
        z: -1
        radius: root.radius
        shadows: TvrPalette.cardShadow
        shapeCovered: true
    }

    Column {
        id: column
        x: root.pad
        y: root.pad
        width: root.contentWidth
        spacing: 0

        // Header: the logo, the agent's name and what it does, in full.
        Row {
            id: header
            width: parent.width
            spacing: TvrScreenUtil.spacingValue(5)
            Item {
                width: TvrScreenUtil.spacingValue(52)
                height: width
                clip: true
                DiagnosticAgentLogo {
                    anchors.fill: parent
                    address: root.card.agentLogo
                }
            }
            Column {
                width: header.width - TvrScreenUtil.spacingValue(57)
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    objectName: "diagnostic-card-title"
                    width: parent.width
                    text: root.card.agentName
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "TvrNotoSerifSC"
                    font.pixelSize: TvrScreenUtil.fontValue(18)
                    font.weight: Font.ExtraBold
                    color: TvrPalette.textPrimary
                }
                Text {
                    width: parent.width
                    text: root.card.agentDescription
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.DemiBold)
                    lineHeight: 1.55
                    color: TvrPalette.textSecondary
                }
            }
        }

        Item { width: 1; height: TvrScreenUtil.spacingValue(10) }
        Rectangle { width: parent.width; height: 1; color: TvrPalette.borderSubtle }
        Item { width: 1; height: TvrScreenUtil.spacingValue(10) }

        // Body: cover and blocks side by side (6 : 4) or stacked.
        Item {
            id: body
            objectName: root.sideBySide ? "diagnostic-card-body-desktop" : "diagnostic-card-body-stacked"
            width: parent.width
            readonly property real coverWidth: root.sideBySide ? (width - root.gap) * 0.6 : width
            readonly property real blocksWidth: root.sideBySide ? (width - root.gap) * 0.4 : width
            // Side by side a cover page ends with its content once it has
            // reported it (the taller blocks do not stretch it into an empty
            // band); until then, and for the guide, it fills the row.
            readonly property real coverContentHeight: root.sideBySide ? cover.implicitHeight : 0
            height: root.sideBySide ? Math.max(body.coverContentHeight > 0 ? body.coverContentHeight : root.coverHeight,
                                               blocks.implicitHeight)
                                    : root.coverHeight + root.gap + blocks.implicitHeight

            IncubatedPart {
                id: cover
                objectName: "diagnostic-cover-part"
                width: body.coverWidth
                height: !root.sideBySide ? root.coverHeight
                      : body.coverContentHeight > 0 ? body.coverContentHeight : body.height
                x: root.sideBySide && root.card.coverOnRight ? body.blocksWidth + root.gap : 0
                y: root.sideBySide || !root.card.coverOnRight ? 0 : blocks.implicitHeight + root.gap
                needed: root.inView
                sourceComponent: Component {
                    ChartAnalysisPanel {
                        html: root.card.coverHtml
                        agentLogo: root.card.agentLogo
                        diagnosisTitle: root.card.diagnosisTitle
                        placeholderText: root.card.placeholderText
                        webViewAllowed: root.inView
                        animationsEnabled: root.animating
                        onTapped: root.card.tapCover()
                    }
                }
            }

            IncubatedPart {
                id: blocks
                width: body.blocksWidth
                x: root.sideBySide && !root.card.coverOnRight ? body.coverWidth + root.gap : 0
                y: root.sideBySide ? (body.height - implicitHeight) / 2
                                   : (root.card.coverOnRight ? 0 : root.coverHeight + root.gap)
                needed: root.inView
                sourceComponent: Component {
                    Column {
                        objectName: "diagnostic-card-blocks"
                        spacing: root.gap
                        Repeater {
                            // Its own list: shown for another card, this card
                            // keeps the blocks' views and reads the new blocks in.
                            model: DiagnosticBlockListModel {
                                source: root.card.blocks
                            }
                            // The diagnosis result's description is framed; the daily
                            // push opens its report from anywhere on it.
                            delegate: DelegateChooser {
                                role: "kind"
                                DelegateChoice {
                                    roleValue: DiagnosticBlockKind.Diagnosis
                                    DiagnosticInfoBlock {
                                        width: blocks.width
                                        card: root.card
                                        framed: true
                                    }
                                }
                                DelegateChoice {
                                    roleValue: DiagnosticBlockKind.DailyPush
                                    DiagnosticInfoBlock {
                                        width: blocks.width
                                        card: root.card
                                        framed: false
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            width: 1
            height: strip.visible ? TvrScreenUtil.spacingValue(10) : 0
        }
        TrackedReportsStrip {
            id: strip
            width: parent.width
            card: root.card
            animationsEnabled: root.animating
        }
    }

    // The dialogs are made with the card's first request for them: most cards
    // never ask, and each dialog is a tree of controls that would be made with
    // every card scrolled in. Made, a dialog follows the card state's later
    // requests itself.
    Loader {
        id: confirmationDialog
        objectName: "diagnosis-generate-confirmation-loader"
    }
    Loader {
        id: roadshowDialog
        objectName: "diagnosis-roadshow-loader"
    }
    Connections {
        target: root.cardState
        function onConfirmationRequested(texts: var) {
            if (confirmationDialog.item)
                return
            confirmationDialog.setSource(Qt.resolvedUrl("../GenerateReportConfirmationDialog.qml"),
                                         { cardState: root.cardState })
            const dialog = confirmationDialog.item as GenerateReportConfirmationDialog
            // Follows the card's state as the binding it replaces did.
            dialog.cardState = Qt.binding(() => root.cardState)
            dialog.ask(texts)
        }
        function onRoadshowReservationRequested(dialogState: RoadshowReservationDialogState) {
            if (roadshowDialog.item)
                return
            roadshowDialog.setSource(Qt.resolvedUrl("../RoadshowReservationDialog.qml"),
                                     { cardState: root.cardState })
            const dialog = roadshowDialog.item as RoadshowReservationDialog
            // Follows the card's state as the binding it replaces did.
            dialog.cardState = Qt.binding(() => root.cardState)
            dialog.reserve(dialogState)
        }
    }
}
