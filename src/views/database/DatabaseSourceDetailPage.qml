pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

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

    // The body is shown here rather than handed to the page as `body`: a bound
    // component made by another file's loader could not reach the page. One
    // body at a time (a 6.4 Loader cannot create components of a bound file:
    // repeaters of at most one). The web views load by address, so a text or
    // Q&A body never compiles them.
    Item {
        id: frame
        anchors.fill: parent
        Item {
            id: bodyArea
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(frame.width, 880)
            height: frame.height

            Repeater {
                model: page.detail.body === DatabaseSourceDetailViewModel.Spinner ? 1 : 0
                delegate: Item {
                    width: bodyArea.width
                    height: bodyArea.height
                    CircularProgress {
                        objectName: "database-source-detail-route-loading"
                        anchors.centerIn: parent
                        size: 32
                        strokeWidth: 3
                    }
                }
            }
            Repeater {
                model: page.detail.body === DatabaseSourceDetailViewModel.Text ? 1 : 0
                delegate: KnowledgeSourceDetailContent {
                    width: bodyArea.width
                    height: bodyArea.height
                    // Nothing under the progress bar while the first load runs.
                    content: page.detail.loading ? "" : page.detail.content
                    answer: page.detail.answer
                    showAnswer: false
                    showEmptyState: !page.detail.loading
                    header: DatabaseSourceDetailStatusRows {
                        width: parent ? parent.width : 0
                        detail: page.detail
                    }
                }
            }
            Repeater {
                model: page.detail.body === DatabaseSourceDetailViewModel.Hdy ? 1 : 0
                delegate: Flickable {
                    id: hdyScroll
                    width: bodyArea.width
                    height: bodyArea.height
                    clip: true
                    contentWidth: width
                    contentHeight: hdyColumn.implicitHeight + 18 * page.unit
                                   + (page.detail.showBottomAction ? 88 : 32) * page.unit
                    boundsBehavior: Flickable.StopAtBounds
                    Column {
                        id: hdyColumn
                        y: 18 * page.unit
                        width: hdyScroll.width
                        DatabaseSourceDetailStatusRows {
                            width: parent.width
                            detail: page.detail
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
            Repeater {
                model: page.detail.body === DatabaseSourceDetailViewModel.Url ? 1 : 0
                delegate: Loader {
                    id: urlLoader
                    objectName: "database-source-detail-url"
                    width: bodyArea.width
                    height: bodyArea.height
                    Component.onCompleted: urlLoader.setSource(Qt.resolvedUrl("../../widgets/PlatformUrlDocument.qml"), {
                        url: Qt.binding(() => page.detail.originalUrl),
                        scrollable: true
                    })
                }
            }
            Repeater {
                model: page.detail.body === DatabaseSourceDetailViewModel.Html ? 1 : 0
                delegate: Loader {
                    id: htmlLoader
                    objectName: "database-source-detail-html"
                    width: bodyArea.width
                    height: bodyArea.height
                    Component.onCompleted: htmlLoader.setSource(Qt.resolvedUrl("../../widgets/PlatformHtmlDocument.qml"), {
                        html: Qt.binding(() => page.detail.html),
                        scrollable: true,
                        preview: false
                    })
                }
            }
        }
    }
}
