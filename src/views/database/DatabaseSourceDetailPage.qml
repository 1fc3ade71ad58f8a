import QtQuick
import QtQuick.Controls
import TvrTerminal

// The bodies are created by the document page's loader, outside this file's
// context, so they cannot be bound components: they reach the page by id.
// qmllint disable unqualified

// One knowledge source: its document (by address or HTML), its text, or an
// interaction-platform question with the company's answer. What the opener's
// list knew shows at once; a loaded detail replaces it. The body waits for
// the push transition so a web view never starts mid-animation.
DocumentDetailPage {
    id: page
    objectName: "database-source-detail-page"
    // Given by the route like every routed page.
    property string location
    // A DatabaseSourceDetailRoutePayload.
    required property var payload

    readonly property DatabaseSourceDetailViewModel detail: DatabaseSourceDetailViewModel {
        payload: page.payload
        services: AppServices
    }
    // No stack, or its first page: nothing to wait for.
    readonly property bool transitionDone: page.StackView.index <= 0 || page.StackView.status === StackView.Active
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale

    title: "返回"
    url: page.detail.detailActionUrl
    documentType: page.detail.fileType
    actionsEnabled: !page.detail.loading
    downloadTooltip: "下载资料"
    downloading: page.detail.downloading
    askAiLabel: page.detail.bottomActionLabel

    onTransitionDoneChanged: if (transitionDone) page.detail.routeReady = true
    Component.onCompleted: if (page.transitionDone) page.detail.routeReady = true
    onOpenRequested: page.detail.openLink()
    onDownloadRequested: page.detail.download()
    onAskAiPressed: page.detail.triggerBottomAction()

    Connections {
        target: page.detail
        function onCloseRequested() {
            if (page.StackView.view)
                AppNavigation.pop()
        }
    }

    body: Component {
        Item {
            id: frame
            Loader {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(frame.width, 880)
                height: frame.height
                sourceComponent: {
                    switch (page.detail.body) {
                    case DatabaseSourceDetailViewModel.Text: return textBody
                    case DatabaseSourceDetailViewModel.Hdy: return hdyBody
                    case DatabaseSourceDetailViewModel.Url: return urlBody
                    case DatabaseSourceDetailViewModel.Html: return htmlBody
                    default: return routeLoading
                    }
                }
            }
        }
    }

    Component {
        id: routeLoading
        Item {
            CircularProgress {
                objectName: "database-source-detail-route-loading"
                anchors.centerIn: parent
                size: 32
                strokeWidth: 3
            }
        }
    }
    // The web views load by address, so a text or Q&A body never compiles them.
    Component {
        id: urlBody
        Loader {
            objectName: "database-source-detail-url"
            Component.onCompleted: setSource(Qt.resolvedUrl("../../widgets/PlatformUrlDocument.qml"), {
                url: Qt.binding(() => page.detail.originalUrl),
                scrollable: true
            })
        }
    }
    Component {
        id: htmlBody
        Loader {
            objectName: "database-source-detail-html"
            Component.onCompleted: setSource(Qt.resolvedUrl("../../widgets/PlatformHtmlDocument.qml"), {
                html: Qt.binding(() => page.detail.html),
                scrollable: true,
                preview: false
            })
        }
    }
    // Progress while loading, the failure with "重试", then a gap.
    Component {
        id: statusRows
        Column {
            width: parent ? parent.width : 0
            Item {
                x: 18 * page.unit
                width: parent.width - 36 * page.unit
                height: page.detail.loading || page.detail.hasError ? childrenRect.height + 14 * page.unit : 0
                visible: height > 0
                ProgressBar {
                    objectName: "database-source-detail-loading"
                    visible: page.detail.loading
                    width: parent.width
                    height: 2
                    indeterminate: true
                }
                Rectangle {
                    objectName: "database-source-detail-error"
                    visible: page.detail.hasError
                    width: parent.width
                    height: Math.max(40, errorRow.implicitHeight + 12)
                    radius: 8
                    color: TvrPalette.warningSoft
                    border.width: 1
                    border.color: Qt.rgba(TvrPalette.warning.r, TvrPalette.warning.g, TvrPalette.warning.b, 0.24)
                    Row {
                        id: errorRow
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        width: parent.width - 12 - retryButton.width - 4
                        spacing: 8
                        TvrIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            glyph: "\ue000" // error
                            size: 18
                            color: TvrPalette.warning
                        }
                        TvrText {
                            objectName: "database-source-detail-error-message"
                            anchors.verticalCenter: parent.verticalCenter
                            width: errorRow.width - 26
                            text: page.detail.errorMessage
                            textStyle: TvrTypography.caption
                            color: TvrPalette.textBody
                            wrapMode: Text.Wrap
                        }
                    }
                    Button {
                        id: retryButton
                        objectName: "database-source-detail-retry"
                        anchors.right: parent.right
                        anchors.rightMargin: 4
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        text: "重试"
                        onClicked: page.detail.retry()
                    }
                }
            }
        }
    }
    Component {
        id: textBody
        KnowledgeSourceDetailContent {
            // Nothing under the progress bar while the first load runs.
            content: page.detail.loading ? "" : page.detail.content
            answer: page.detail.answer
            showAnswer: false
            showEmptyState: !page.detail.loading
            header: statusRows
        }
    }
    Component {
        id: hdyBody
        Flickable {
            id: hdyScroll
            clip: true
            contentWidth: width
            contentHeight: hdyColumn.implicitHeight + 18 * page.unit
                           + (page.detail.showBottomAction ? 88 : 32) * page.unit
            boundsBehavior: Flickable.StopAtBounds
            Column {
                id: hdyColumn
                y: 18 * page.unit
                width: hdyScroll.width
                Loader {
                    width: parent.width
                    sourceComponent: statusRows
                }
                Item {
                    x: 18 * page.unit
                    width: parent.width - 36 * page.unit
                    height: page.detail.hdyQuestion.length === 0 && page.detail.answer.length === 0
                            ? emptyText.implicitHeight + 48 : card.height
                    TvrText {
                        id: emptyText
                        visible: page.detail.hdyQuestion.length === 0 && page.detail.answer.length === 0
                        anchors.centerIn: parent
                        text: "暂无正文内容"
                        color: TvrPalette.textSecondary
                    }
                    Rectangle {
                        id: card
                        visible: !emptyText.visible
                        width: parent.width
                        height: cardColumn.implicitHeight + 32 * page.unit
                        radius: 20
                        color: TvrPalette.surface
                        border.width: 1
                        border.color: TvrPalette.border
                        Column {
                            id: cardColumn
                            x: 18 * page.unit
                            y: 16 * page.unit
                            width: card.width - 36 * page.unit
                            spacing: 14 * page.unit
                            Item {
                                objectName: "knowledge-source-detail-content-panel"
                                visible: page.detail.hdyQuestion.length > 0
                                width: parent.width
                                height: questionText.implicitHeight
                                TextEdit {
                                    id: questionText
                                    objectName: "knowledge-source-detail-content-text"
                                    width: parent.width
                                    text: page.detail.hdyQuestion
                                    textFormat: TextEdit.PlainText
                                    readOnly: true
                                    selectByMouse: true
                                    wrapMode: TextEdit.Wrap
                                    color: TvrPalette.textPrimary
                                    selectionColor: TvrPalette.accentSoftStrong
                                    font: TvrTypography.font(14 * page.textUnit, 400)
                                }
                            }
                            Rectangle {
                                objectName: "knowledge-source-detail-answer-panel"
                                visible: page.detail.answer.length > 0
                                width: parent.width
                                height: answerRow.implicitHeight + 28
                                radius: 16
                                color: TvrPalette.surfaceSubtle
                                border.width: 1
                                border.color: TvrPalette.borderSubtle
                                Row {
                                    id: answerRow
                                    x: 14
                                    y: 14
                                    width: parent.width - 28
                                    spacing: 10
                                    Rectangle {
                                        objectName: "knowledge-source-detail-answer-tag"
                                        width: 24 * page.unit
                                        height: width
                                        radius: width / 2
                                        color: TvrPalette.dark ? TvrPalette.canvas : TvrPalette.textPrimary
                                        border.width: TvrPalette.dark ? 1 : 0
                                        border.color: TvrPalette.borderStrong
                                        TvrText {
                                            anchors.centerIn: parent
                                            text: "答"
                                            font: TvrTypography.font(12 * page.textUnit, 700)
                                            color: "#FFFFFF"
                                        }
                                    }
                                    Column {
                                        width: answerRow.width - 24 * page.unit - answerRow.spacing
                                        spacing: 6
                                        TvrText {
                                            text: "公司官方回复："
                                            font: TvrTypography.font(14 * page.textUnit, 700)
                                            color: TvrPalette.textSecondary
                                        }
                                        KnowledgeSourceDetailText {
                                            objectName: "knowledge-source-detail-answer"
                                            width: parent.width
                                            text: page.detail.answer
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
