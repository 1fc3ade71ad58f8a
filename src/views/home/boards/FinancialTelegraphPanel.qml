pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import TvrTerminal

// The sidebar's news flash for the bound company. Expanded: the items under
// day dividers, paging on near the end; collapsed: the newest item. Resting
// the pointer on an item opens a detail card beside it with "问AI". The host
// binds `stockCode` and `active` (on screen); the refresh runs only while active.
Item {
    id: root
    objectName: "desktop-wire-board"

    property AppServices services: null
    property string stockCode: ""
    property bool active: false
    property bool expanded: false
    property FinancialTelegraphViewModel viewModel: FinancialTelegraphViewModel {
        services: root.services
        stockCode: root.stockCode
    }
    // The hover card's timings (tests shorten them).
    property int hoverShowDelay: 300
    property int hoverHideDelay: 120
    signal toggleExpandedRequested()
    // `item` is the FinancialTelegraphItem asked about.
    signal askAiRequested(var item)

    readonly property color accentColor: TvrPalette.accentText

    Binding { target: root.viewModel; property: "active"; value: root.active }

    // --- hover card: one for the panel, for the row that asked last.
    property string cardKey: ""
    property var cardData: null
    property var cardGeometry: null
    property Item pendingAnchor: null
    property string pendingKey: ""
    property var pendingData: null

    function hoverEntered(anchor: Item, key: string, data: var) {
        if (!data || String(data.description).length === 0)
            return
        hideTimer.stop()
        showTimer.stop()
        root.pendingAnchor = anchor
        root.pendingKey = key
        root.pendingData = data
        showTimer.start()
    }
    function hoverLeft() {
        showTimer.stop()
        root.scheduleRemoval()
    }
    function scheduleRemoval() {
        hideTimer.restart()
    }
    function removeCard() {
        hideTimer.stop()
        root.cardKey = ""
        root.cardData = null
        root.cardGeometry = null
    }
    // A row whose item changed or went away takes its card with it.
    function forgetAnchor(key: string) {
        if (root.cardKey === key)
            root.removeCard()
        if (root.pendingKey === key) {
            showTimer.stop()
            root.pendingAnchor = null
            root.pendingKey = ""
        }
    }
    function showPending() {
        const overlay = Overlay.overlay
        const anchor = root.pendingAnchor
        if (root.cardKey.length > 0 || !overlay || !anchor || !anchor.visible)
            return
        const rect = anchor.mapToItem(overlay, 0, 0, anchor.width, anchor.height)
        // The overlay exists only once the panel is in a window.
        hoverCard.parent = overlay
        root.cardGeometry = root.viewModel.hoverGeometry(rect, Qt.size(overlay.width, overlay.height))
        // No room for a card: an empty map.
        if (root.cardGeometry.width === undefined) {
            root.cardGeometry = null
            return
        }
        root.cardData = root.pendingData
        root.cardKey = root.pendingKey
    }

    Timer {
        id: showTimer
        interval: root.hoverShowDelay
        onTriggered: root.showPending()
    }
    Timer {
        id: hideTimer
        interval: root.hoverHideDelay
        onTriggered: root.removeCard()
    }
    Component.onDestruction: root.removeCard()

    TelegraphHoverDetail {
        id: hoverCard
        objectName: root.cardKey
        visible: root.cardKey.length > 0 && root.cardData !== null
        z: 1000
        x: root.cardGeometry ? root.cardGeometry.left : 0
        y: root.cardGeometry ? root.cardGeometry.top : 0
        width: root.cardGeometry ? root.cardGeometry.width : 0
        maxHeight: root.cardGeometry ? root.cardGeometry.maxHeight : 0
        title: root.cardData ? root.cardData.hoverTitle : ""
        fullTimeText: root.cardData ? root.cardData.fullTimeText : ""
        description: root.cardData ? root.cardData.description : ""
        onCardHovered: (hovered) => {
            if (hovered)
                hideTimer.stop()
            else
                root.scheduleRemoval()
        }
        onAskAi: {
            if (root.cardData)
                root.askAiRequested(root.cardData.item)
        }
    }

    component TelegraphMessage: Item {
        id: telegraphMessage
        required property string text
        TvrText {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, telegraphMessage.width - 24)
            text: telegraphMessage.text
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textStyle: TvrTypography.caption
        }
    }

    component TelegraphError: Item {
        id: errorView
        required property string message
        signal retryRequested()
        // Below 134 px the view folds into one row.
        readonly property bool compact: errorView.height < 134

        Column {
            visible: !errorView.compact
            anchors.centerIn: parent
            width: errorView.width - 24
            spacing: 6
            TvrIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: "\ue2c1" // cloud_off
                size: 20
                color: TvrPalette.textTertiary
            }
            TvrText {
                objectName: "financial-telegraph-error-message"
                width: parent.width
                text: errorView.message
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                textStyle: TvrTypography.caption
            }
            Button {
                objectName: errorView.compact ? "" : "financial-telegraph-retry"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                text: "重试"
                onClicked: errorView.retryRequested()
            }
        }
        Row {
            objectName: "financial-telegraph-error-compact"
            visible: errorView.compact
            anchors.centerIn: parent
            spacing: 6
            TvrIcon {
                anchors.verticalCenter: parent.verticalCenter
                glyph: "\ue2c1"
                size: 16
                color: TvrPalette.textTertiary
            }
            TvrText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, errorView.width - 24 - 16 - 42 - 12)
                text: errorView.message
                elide: Text.ElideRight
                maximumLineCount: 1
                textStyle: TvrTypography.caption
            }
            Button {
                objectName: errorView.compact ? "financial-telegraph-retry" : ""
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                implicitWidth: Math.max(42, contentItem.implicitWidth + 8)
                implicitHeight: 28
                padding: 2
                text: "重试"
                onClicked: errorView.retryRequested()
            }
        }
    }

    component DashedLine: Canvas {
        id: dashed
        property color lineColor: TvrPalette.borderStrong
        height: 1
        onLineColorChanged: requestPaint()
        onWidthChanged: requestPaint()
        onPaint: {
            const context = getContext("2d")
            context.reset()
            context.fillStyle = dashed.lineColor
            for (let x = 0; x < dashed.width; x += 7)
                context.fillRect(x, 0, Math.min(x + 4, dashed.width) - x, 1)
        }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            id: header
            width: parent.width
            height: 36

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\uef49" // campaign
                    size: 16
                    color: root.accentColor
                }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "财经电报"
                    textStyle: TvrTypography.bodyStrong
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
            }
            AbstractButton {
                objectName: "financial-telegraph-toggle"
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                Accessible.name: root.expanded ? "收起财经电报" : "展开财经电报"
                background: Rectangle {
                    radius: 6
                    color: Qt.rgba(TvrPalette.surfaceMuted.r, TvrPalette.surfaceMuted.g, TvrPalette.surfaceMuted.b, 0.72)
                }
                contentItem: TvrIcon {
                    objectName: "financial-telegraph-toggle-icon"
                    glyph: root.expanded ? "\ue313" : "\ue316"
                    size: 16
                    color: TvrPalette.textSecondary
                }
                onClicked: root.toggleExpandedRequested()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Item {
            id: body
            objectName: "financial-telegraph-body"
            width: parent.width
            height: parent.height - header.height - 1
            readonly property int bodyState: root.viewModel.bodyState
            readonly property string prefix: root.expanded ? "financial-telegraph-" : "financial-telegraph-collapsed-"

            TelegraphMessage {
                objectName: body.bodyState === FinancialTelegraphViewModel.NoCompany ? body.prefix + "no-company"
                          : body.bodyState === FinancialTelegraphViewModel.Loading ? body.prefix + "loading"
                          : body.bodyState === FinancialTelegraphViewModel.Empty ? body.prefix + "empty" : ""
                anchors.fill: parent
                visible: body.bodyState === FinancialTelegraphViewModel.NoCompany
                         || body.bodyState === FinancialTelegraphViewModel.Loading
                         || body.bodyState === FinancialTelegraphViewModel.Empty
                text: root.viewModel.message
            }
            TelegraphError {
                objectName: "financial-telegraph-error"
                anchors.fill: parent
                visible: body.bodyState === FinancialTelegraphViewModel.Error
                message: root.viewModel.errorMessage
                onRetryRequested: root.viewModel.retry()
            }

            ListView {
                id: list
                objectName: "financial-telegraph-list"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: listEnd.top
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                visible: root.expanded && body.bodyState === FinancialTelegraphViewModel.List
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                reuseItems: true
                cacheBuffer: 240
                model: root.viewModel.entries
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                function checkEnd() {
                    if (!list.visible)
                        return
                    root.viewModel.handleScroll(list.originY + list.contentHeight - list.contentY - list.height)
                }
                onContentYChanged: list.checkEnd()
                onContentHeightChanged: list.checkEnd()
                onMovementStarted: root.removeCard()

                delegate: Item {
                    id: entry
                    required property int index
                    required property bool isDay
                    required property string dayLabel
                    required property string rowId
                    required property var item
                    required property string timeText
                    required property string fullTimeText
                    required property string title
                    required property string hoverTitle
                    required property string description
                    required property bool accent
                    readonly property string identity: entry.isDay ? "" : entry.item.id + "\n" + entry.item.title + "\n" + entry.item.summary
                    readonly property string cardKey: "financial-telegraph-hover-detail-" + entry.rowId

                    objectName: entry.isDay ? "financial-telegraph-day-" + entry.index : "financial-telegraph-item-" + entry.rowId
                    width: list.width
                    height: entry.isDay ? 28 : titleText.implicitHeight + 14

                    onIdentityChanged: root.forgetAnchor(entry.cardKey)
                    onCardKeyChanged: root.forgetAnchor(entry.cardKey)
                    ListView.onPooled: root.forgetAnchor(entry.cardKey)
                    Component.onDestruction: root.forgetAnchor(entry.cardKey)

                    // Day divider.
                    Row {
                        visible: entry.isDay
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        spacing: 8
                        DashedLine {
                            anchors.verticalCenter: parent.verticalCenter
                            width: (parent.width - dayText.width - 16) / 2
                        }
                        Text {
                            id: dayText
                            objectName: "financial-telegraph-day-label"
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.dayLabel
                            textFormat: Text.PlainText
                            color: TvrPalette.textTertiary
                            font: TvrTypography.pageSubtitle.font
                        }
                        DashedLine {
                            anchors.verticalCenter: parent.verticalCenter
                            width: (parent.width - dayText.width - 16) / 2
                        }
                    }

                    // Item row.
                    Text {
                        visible: !entry.isDay
                        x: 0
                        y: 9
                        width: 42
                        text: entry.timeText
                        textFormat: Text.PlainText
                        font.family: "DejaVu Sans"
                        font.pixelSize: 10
                        font.weight: Font.DemiBold
                        color: entry.accent ? root.accentColor : TvrPalette.textTertiary
                    }
                    TvrText {
                        id: titleText
                        objectName: "financial-telegraph-title-" + entry.rowId
                        visible: !entry.isDay
                        x: 48
                        y: 6
                        width: parent.width - 48
                        text: entry.isDay ? "" : entry.title
                        wrapMode: Text.Wrap
                        textStyle: TvrTypography.bodyStrong
                        font.pixelSize: 13
                        lineHeightMode: Text.ProportionalHeight
                        lineHeight: 1.55
                    }
                    HoverHandler {
                        enabled: !entry.isDay
                        onHoveredChanged: {
                            if (hovered)
                                root.hoverEntered(entry, entry.cardKey, {
                                    "hoverTitle": entry.hoverTitle, "fullTimeText": entry.fullTimeText,
                                    "description": entry.description, "item": entry.item })
                            else
                                root.hoverLeft()
                        }
                    }
                }
            }

            // The list's end: a progress mark while the next page loads, the
            // retry line after it failed.
            Item {
                id: listEnd
                anchors.left: list.left
                anchors.right: list.right
                anchors.bottom: parent.bottom
                visible: list.visible
                height: root.viewModel.footerState === 0 ? 0 : 36
                TvrIcon {
                    id: progressMark
                    objectName: "financial-telegraph-loading-more"
                    anchors.centerIn: parent
                    glyph: "\ue863" // autorenew
                    size: 14
                    color: TvrPalette.textTertiary
                    visible: root.viewModel.footerState === 1
                    SpinnerTurn {
                        objectName: "financial-telegraph-loading-more-turn"
                    }
                }
                Row {
                    objectName: "financial-telegraph-list-retry"
                    anchors.centerIn: parent
                    spacing: 6
                    visible: root.viewModel.footerState === 2
                    TvrText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, list.width - 60)
                        text: root.viewModel.errorMessage
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        textStyle: TvrTypography.caption
                    }
                    Button {
                        objectName: "financial-telegraph-list-retry-button"
                        anchors.verticalCenter: parent.verticalCenter
                        flat: true
                        implicitHeight: 28
                        padding: 2
                        text: "重试"
                        onClicked: root.viewModel.retry()
                    }
                }
            }

            // Collapsed: the newest item.
            Item {
                id: collapsedItem
                objectName: "financial-telegraph-collapsed-item"
                readonly property string identity: root.viewModel.newestIdentity
                readonly property string cardKey: "financial-telegraph-collapsed-hover-detail"
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 8
                visible: !root.expanded && body.bodyState === FinancialTelegraphViewModel.List
                onIdentityChanged: root.forgetAnchor(collapsedItem.cardKey)
                onVisibleChanged: {
                    if (!visible)
                        root.forgetAnchor(collapsedItem.cardKey)
                }

                Text {
                    objectName: "financial-telegraph-collapsed-time"
                    anchors.left: parent.left
                    anchors.top: parent.top
                    text: root.viewModel.newestTimeText
                    textFormat: Text.PlainText
                    font.family: "DejaVu Sans"
                    font.pixelSize: 10
                    font.weight: Font.DemiBold
                    color: root.accentColor
                }
                TvrText {
                    anchors.right: parent.right
                    anchors.top: parent.top
                    text: "最新"
                    textStyle: TvrTypography.caption
                    font.pixelSize: 10
                    color: root.accentColor
                }
                TvrText {
                    objectName: "financial-telegraph-collapsed-title"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    y: 18
                    text: root.viewModel.newestTitle
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    textStyle: TvrTypography.bodyStrong
                    font.pixelSize: 13
                }
                HoverHandler {
                    onHoveredChanged: {
                        if (hovered)
                            root.hoverEntered(collapsedItem, collapsedItem.cardKey, root.viewModel.newest)
                        else
                            root.hoverLeft()
                    }
                }
            }
        }
    }
}
