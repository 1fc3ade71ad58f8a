pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import TvrTerminal

// The sidebar's market board for the bound company. Expanded: the group tabs
// and the rows of the chosen group; collapsed: one index quote at a time.
// The host binds `stockCode` to the bound company and `active` to "on
// screen"; the timers run only while active.
Item {
    id: root
    objectName: "desktop-market-board"

    property AppServices services: null
    property string stockCode: ""
    property bool active: false
    property bool expanded: false
    // The board's state; a preview or test may hand in its own.
    property DesktopMarketBoardViewModel viewModel: DesktopMarketBoardViewModel {
        services: root.services
        stockCode: root.stockCode
    }
    signal toggleExpandedRequested()
    signal selectCompanyRequested()

    readonly property color statusColor: {
        switch (root.viewModel.status) {
        case 1: return TvrPalette.success
        case 2: return TvrPalette.textSecondary
        default: return TvrPalette.textTertiary
        }
    }

    // "选择公司" goes to the host; "重试" reloads.
    function messageAction() {
        if (root.viewModel.hasCompany)
            root.viewModel.retry()
        else
            root.selectCompanyRequested()
    }

    Binding { target: root.viewModel; property: "active"; value: root.active }
    Binding { target: root.viewModel; property: "expanded"; value: root.expanded }

    component ChangeBadge: Rectangle {
        id: badge
        required property int direction
        required property string rateText
        property string textKey: ""
        implicitWidth: badgeText.implicitWidth + 12
        height: 22
        radius: 4
        color: badge.direction > 0 ? TvrPalette.dangerSoft
             : badge.direction < 0 ? TvrPalette.successSoft : TvrPalette.surfaceMuted

        Text {
            id: badgeText
            objectName: badge.textKey
            anchors.centerIn: parent
            text: badge.rateText
            textFormat: Text.PlainText
            color: badge.direction > 0 ? TvrPalette.accentText : badge.direction < 0 ? TvrPalette.successText : TvrPalette.textSecondary
            // Digits of one width, so successive rows line up.
            font.family: "DejaVu Sans"
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
    }

    component QuoteLine: Item {
        id: line
        required property string name
        required property string priceText
        required property string rateText
        required property int direction
        property string keyPrefix: ""
        // Three characters of a long name and its ellipsis.
        readonly property real nameMinimumWidth: 4 * 13
        implicitHeight: 32

        ChangeBadge {
            id: lineBadge
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            direction: line.direction
            rateText: line.rateText
            objectName: line.keyPrefix.length > 0 ? line.keyPrefix + "-badge" : ""
            textKey: line.keyPrefix.length > 0 ? line.keyPrefix + "-rate" : ""
        }
        Text {
            id: price
            objectName: line.keyPrefix.length > 0 ? line.keyPrefix + "-price" : ""
            // The name keeps room for a few characters: a price too wide for the rest
            // shrinks (glyphs do not scale quite linearly, hence the margin), and past
            // 10 px it is cut.
            readonly property real room: line.width - lineBadge.width - 8 - 12 - line.nameMinimumWidth
            readonly property real fit: Math.min(1, (room - 1) / Math.max(1, priceMetrics.implicitWidth))
            anchors.right: lineBadge.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(Math.max(0, room), Math.ceil(priceMetrics.implicitWidth) + 1)
            text: line.priceText
            textFormat: Text.PlainText
            color: line.direction > 0 ? TvrPalette.accentText : line.direction < 0 ? TvrPalette.successText : TvrPalette.textSecondary
            font.family: "DejaVu Sans"
            font.pixelSize: Math.max(10, fit < 1 ? 14 * 0.96 * fit : 14)
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            // Measured as the text itself is laid out, unlike TextMetrics' hinted advance.
            Text {
                id: priceMetrics
                visible: false
                text: line.priceText
                textFormat: Text.PlainText
                font.family: "DejaVu Sans"
                font.pixelSize: 14
                font.weight: Font.DemiBold
            }
        }
        TvrText {
            objectName: line.keyPrefix.length > 0 ? line.keyPrefix + "-name" : ""
            anchors.left: parent.left
            anchors.right: price.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: line.name
            elide: Text.ElideRight
            maximumLineCount: 1
            textStyle: TvrTypography.bodyStrong
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: TvrPalette.textBody
        }
    }

    component BoardMessage: Item {
        id: messageView
        required property string message
        required property string actionLabel
        property string keyPrefix: "desktop-market-board-message"
        signal actionTriggered()

        Row {
            anchors.centerIn: parent
            spacing: 4
            visible: messageView.actionLabel.length > 0
            width: Math.min(implicitWidth, messageView.width - 28)

            TvrText {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, messageView.width - 28 - actionButton.width - 4)
                text: messageView.message
                elide: Text.ElideRight
                maximumLineCount: 1
                textStyle: TvrTypography.caption
                font.pixelSize: 10
            }
            Button {
                id: actionButton
                objectName: messageView.keyPrefix + "-action"
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                implicitWidth: Math.max(44, contentItem.implicitWidth + 12)
                implicitHeight: 24
                padding: 0
                text: messageView.actionLabel
                font.pixelSize: 10
                onClicked: messageView.actionTriggered()
            }
        }
        TvrText {
            objectName: messageView.keyPrefix + "-text"
            visible: messageView.actionLabel.length === 0
            anchors.centerIn: parent
            width: Math.min(implicitWidth, messageView.width - 28)
            text: messageView.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            elide: Text.ElideRight
            maximumLineCount: 2
            textStyle: TvrTypography.caption
            font.pixelSize: 10
        }
    }

    Column {
        anchors.fill: parent
        spacing: 0

        Item {
            id: header
            objectName: "desktop-market-board-header"
            width: parent.width
            height: 36

            Row {
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue30c" // desktop_windows
                    size: 16
                    color: TvrPalette.accent
                }
                TvrText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "行情看板"
                    textStyle: TvrTypography.bodyStrong
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                Rectangle {
                    objectName: "desktop-market-board-status-dot"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 5
                    height: 5
                    radius: 2.5
                    color: root.statusColor
                }
            }
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6

                Rectangle {
                    objectName: "desktop-market-board-status"
                    visible: root.expanded && root.viewModel.statusText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: statusLabel.implicitWidth + 12
                    height: 18
                    radius: 9
                    color: Qt.rgba(root.statusColor.r, root.statusColor.g, root.statusColor.b, 0.12)

                    Text {
                        id: statusLabel
                        objectName: "desktop-market-board-status-text"
                        anchors.centerIn: parent
                        text: root.viewModel.statusText
                        textFormat: Text.PlainText
                        color: root.statusColor
                        font: TvrTypography.font(TvrTypography.pageSubtitle.size * TvrTypography.textScale, Font.Bold)
                    }
                }
                AbstractButton {
                    objectName: "desktop-market-board-toggle"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
                    Accessible.name: root.expanded ? "收起行情看板" : "展开行情看板"
                    background: Rectangle {
                        radius: 6
                        color: Qt.rgba(TvrPalette.surfaceMuted.r, TvrPalette.surfaceMuted.g, TvrPalette.surfaceMuted.b, 0.72)
                    }
                    contentItem: TvrIcon {
                        objectName: "desktop-market-board-toggle-icon"
                        glyph: root.expanded ? "\ue313" : "\ue316"
                        size: 16
                        color: TvrPalette.textSecondary
                    }
                    onClicked: root.toggleExpandedRequested()
                }
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Item {
            id: body
            width: parent.width
            height: parent.height - header.height - 1

            // Expanded: tabs and rows.
            Item {
                anchors.fill: parent
                anchors.margins: 8
                visible: root.expanded

                Rectangle {
                    id: tabs
                    width: parent.width
                    height: 26
                    radius: 8
                    color: TvrPalette.surfaceMuted

                    Row {
                        anchors.fill: parent
                        anchors.margins: 2

                        Repeater {
                            model: 3
                            delegate: AbstractButton {
                                id: tab
                                required property int index
                                readonly property bool selected: root.viewModel.selectedGroup === tab.index
                                objectName: "desktop-market-tab-" + root.viewModel.groupName(tab.index)
                                width: (tabs.width - 4) / 3
                                height: 22
                                Accessible.role: Accessible.PageTab
                                Accessible.name: root.viewModel.groupLabel(tab.index)
                                Accessible.selected: tab.selected
                                background: Rectangle {
                                    radius: 6
                                    color: tab.selected ? TvrPalette.surface : "transparent"
                                }
                                contentItem: Text {
                                    text: root.viewModel.groupLabel(tab.index)
                                    textFormat: Text.PlainText
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                    elide: Text.ElideRight
                                    font.pixelSize: 11
                                    font.weight: tab.selected ? Font.Bold : Font.Medium
                                    color: tab.selected ? TvrPalette.textBody : TvrPalette.textSecondary
                                }
                                onClicked: root.viewModel.selectGroup(tab.index)
                            }
                        }
                    }
                }
                ListView {
                    id: rowList
                    objectName: "desktop-market-" + root.viewModel.groupName(root.viewModel.selectedGroup) + "-list"
                    anchors.top: tabs.bottom
                    anchors.topMargin: 6
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: root.viewModel.message.length === 0
                    clip: true
                    spacing: 4
                    boundsBehavior: Flickable.StopAtBounds
                    model: root.viewModel.rows
                    delegate: QuoteLine {
                        required property int index
                        width: rowList.width
                        height: 32
                        keyPrefix: "desktop-market-row-" + index
                    }
                }
                BoardMessage {
                    objectName: "desktop-market-board-message"
                    anchors.top: tabs.bottom
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    visible: root.viewModel.message.length > 0
                    message: root.viewModel.message
                    actionLabel: root.viewModel.messageActionLabel
                    onActionTriggered: root.messageAction()
                }
            }

            // Collapsed: the rotating index quote.
            Item {
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                visible: !root.expanded

                QuoteLine {
                    objectName: "desktop-market-collapsed-quote"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    height: 32
                    visible: root.viewModel.collapsedMessage.length === 0
                    keyPrefix: "desktop-market-collapsed"
                    name: root.viewModel.collapsedQuote.name
                    priceText: root.viewModel.collapsedQuote.priceText
                    rateText: root.viewModel.collapsedQuote.rateText
                    direction: root.viewModel.collapsedQuote.direction
                }
                BoardMessage {
                    objectName: "desktop-market-board-collapsed-message"
                    anchors.fill: parent
                    visible: root.viewModel.collapsedMessage.length > 0
                    keyPrefix: "desktop-market-board-collapsed-message"
                    message: root.viewModel.collapsedMessage
                    actionLabel: root.viewModel.messageActionLabel
                    onActionTriggered: root.messageAction()
                }
            }
        }
    }
}
