pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The full detail of one feed card: the overview, the HTML or Markdown body
// and the card's buttons. The view model loads, decides and runs; the page
// only draws. The web view is created only for a detail with HTML.
Page {
    id: page
    objectName: "feed-detail-page"
    required property FeedDetailViewModel viewModel

    readonly property real sidePadding: TvrAdaptive.horizontalPadding
    readonly property real contentMaxWidth: page.width >= 900 ? 1180 : 760

    title: viewModel.appBarTitle
    background: Rectangle { color: TvrPalette.background }

    Connections {
        target: page.viewModel
        // A close that may be refused: only the page on top of a stack leaves.
        function onCloseRequested() {
            if (page.StackView.view && page.StackView.index > 0 && page.StackView.view.currentItem === page)
                AppNavigation.pop()
        }
    }

    header: ToolBar {
        objectName: "feed-detail-app-top-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 0

            ToolButton {
                id: back
                objectName: "feed-detail-back"
                Layout.leftMargin: 4
                visible: page.StackView.index > 0
                Accessible.name: "返回"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                onClicked: AppNavigation.pop()
            }
            TvrText {
                objectName: "feed-detail-app-bar-title"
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

    Flickable {
        id: scroll
        objectName: "feed-detail-scroll-view"
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.y + body.height + TvrSpacing.x6
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragAndOvershootBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: body
            width: Math.max(0, Math.floor(Math.min(page.contentMaxWidth, scroll.width - 2 * page.sidePadding)))
            x: Math.round((scroll.width - width) / 2)
            y: TvrSpacing.x3
            spacing: TvrSpacing.x3

            Rectangle {
                id: overview
                objectName: "feed-detail-hero"
                width: parent.width
                visible: page.viewModel.hasOverview
                height: visible ? implicitHeight : 0
                readonly property real pad: TvrScreenUtil.spacingValue(16)
                implicitHeight: heroColumn.implicitHeight + 2 * pad
                radius: 12
                color: TvrPalette.surface
                border.color: TvrPalette.border
                border.width: 1

                Column {
                    id: heroColumn
                    x: overview.pad
                    y: overview.pad
                    width: overview.width - 2 * overview.pad
                    spacing: TvrSpacing.x2

                    RowLayout {
                        width: parent.width
                        spacing: TvrSpacing.x1
                        visible: page.viewModel.pillText.length > 0 || page.viewModel.timeOrPeriod.length > 0

                        Rectangle {
                            objectName: "feed-detail-pill"
                            visible: page.viewModel.pillText.length > 0
                            implicitWidth: pillLabel.implicitWidth + 20
                            implicitHeight: pillLabel.implicitHeight + 6
                            radius: height / 2
                            color: TvrPalette.accentSoft
                            Text {
                                id: pillLabel
                                anchors.centerIn: parent
                                text: page.viewModel.pillText
                                font: TvrTypography.font(TvrScreenUtil.fontValue(12), 700)
                                color: TvrPalette.accentText
                            }
                        }
                        Item { Layout.fillWidth: true }
                        TvrIcon {
                            visible: page.viewModel.timeOrPeriod.length > 0
                            glyph: "\ue8b5" // schedule
                            size: 15
                            color: TvrPalette.textTertiary
                        }
                        Text {
                            objectName: "feed-detail-time-period"
                            visible: page.viewModel.timeOrPeriod.length > 0
                            text: page.viewModel.timeOrPeriod
                            font: TvrTypography.font(TvrScreenUtil.fontValue(12), 600)
                            color: TvrPalette.textTertiary
                        }
                    }
                    Text {
                        objectName: "feed-detail-title"
                        width: parent.width
                        // An empty title still takes its line.
                        text: page.viewModel.detailTitle.length > 0 ? page.viewModel.detailTitle : " "
                        wrapMode: Text.Wrap
                        lineHeight: 1.35
                        font: TvrTypography.font(TvrScreenUtil.fontValue(22), 600)
                        color: TvrPalette.textPrimary
                    }
                    Text {
                        objectName: "feed-detail-summary"
                        visible: page.viewModel.summary.length > 0
                        width: parent.width
                        text: page.viewModel.summary
                        wrapMode: Text.Wrap
                        lineHeight: 1.55
                        font: TvrTypography.font(TvrScreenUtil.fontValue(15))
                        color: TvrPalette.textSecondary
                    }
                    Column {
                        objectName: "feed-detail-metrics"
                        visible: page.viewModel.hasMetrics
                        width: parent.width
                        topPadding: TvrSpacing.x3
                        spacing: TvrSpacing.x3

                        Rectangle {
                            width: parent.width
                            height: 1
                            color: TvrPalette.borderSubtle
                        }
                        Row {
                            spacing: TvrSpacing.x2
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                width: 3
                                height: 15
                                radius: 1.5
                                color: TvrPalette.accent
                            }
                            Text {
                                text: "关键指标"
                                font: TvrTypography.font(TvrScreenUtil.fontValue(14), 700)
                                color: TvrPalette.textPrimary
                            }
                        }
                        Rectangle {
                            id: metricsSurface
                            objectName: "feed-detail-metrics-surface"
                            readonly property real pad: TvrScreenUtil.spacingValue(10)
                            visible: page.viewModel.metrics.count > 0
                            width: parent.width
                            height: grid.height + 2 * pad
                            radius: 14
                            color: TvrPalette.background
                            border.color: TvrPalette.borderSubtle
                            border.width: 1

                            Grid {
                                id: grid
                                objectName: "feed-detail-metrics-grid"
                                readonly property real gap: TvrScreenUtil.spacingValue(6)
                                readonly property real tileWidth: (width - (columns - 1) * gap) / columns
                                x: metricsSurface.pad
                                y: metricsSurface.pad
                                width: metricsSurface.width - 2 * metricsSurface.pad
                                columns: page.viewModel.metricColumns
                                columnSpacing: gap
                                rowSpacing: gap

                                Repeater {
                                    model: page.viewModel.metrics
                                    delegate: Rectangle {
                                        id: tile
                                        required property string metricKey
                                        required property string label
                                        required property string valueText
                                        objectName: "feed-detail-metric-" + metricKey
                                        width: grid.tileWidth
                                        height: Math.max(48, tileColumn.implicitHeight + 16)
                                        radius: 10
                                        color: TvrPalette.surface

                                        Column {
                                            id: tileColumn
                                            x: 10
                                            width: parent.width - 20
                                            anchors.verticalCenter: parent.verticalCenter
                                            spacing: 2
                                            Text {
                                                objectName: "feed-detail-metric-label"
                                                width: parent.width
                                                text: tile.label
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font: TvrTypography.font(TvrScreenUtil.fontValue(11), 500)
                                                color: TvrPalette.textTertiary
                                            }
                                            Text {
                                                objectName: "feed-detail-metric-value"
                                                width: parent.width
                                                text: tile.valueText
                                                elide: Text.ElideRight
                                                maximumLineCount: 1
                                                font: TvrTypography.font(TvrScreenUtil.fontValue(12), 700)
                                                color: TvrPalette.textPrimary
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Item {
                id: section
                objectName: "feed-detail-webview-section"
                readonly property real viewportHeight: Math.max(0, scroll.height - body.y
                                                                - (overview.visible ? overview.height + body.spacing : 0))
                width: parent.width
                height: Math.max(viewportHeight, sectionContent.height)

                Item {
                    id: sectionContent
                    width: parent.width
                    height: page.viewModel.showsLoading ? 180
                          : page.viewModel.showsError ? Math.max(section.viewportHeight * 0.6,
                                                                 errorContent.implicitHeight + 2 * TvrSpacing.x6)
                          : page.viewModel.bodyKind === FeedDetailViewModel.HtmlBody ? webBox.height
                          : page.viewModel.bodyKind === FeedDetailViewModel.MarkdownBody ? markdownArea.height
                          : 0

                    // Loading
                    Column {
                        objectName: "feed-detail-loading"
                        visible: page.viewModel.showsLoading
                        anchors.centerIn: parent
                        spacing: TvrSpacing.x3
                        BusyIndicator {
                            anchors.horizontalCenter: parent.horizontalCenter
                            running: OnScreen.shown
                        }
                        TvrText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "正在加载完整详情…"
                            textStyle: TvrTypography.caption
                        }
                    }

                    // Failure
                    Column {
                        id: errorContent
                        objectName: "feed-detail-error"
                        visible: page.viewModel.showsError
                        anchors.centerIn: parent
                        width: Math.max(0, parent.width - 2 * TvrSpacing.x6)
                        spacing: TvrSpacing.x2

                        TvrIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            glyph: "\ue2c1" // cloud_off
                            size: 42
                            color: TvrPalette.textTertiary
                        }
                        TvrText {
                            objectName: "feed-detail-error-message"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: page.viewModel.errorMessage
                            font: TvrTypography.font(TvrScreenUtil.fontValue(14), 700)
                            color: TvrPalette.textPrimary
                        }
                        TextEdit {
                            objectName: "feed-detail-request-id"
                            visible: page.viewModel.requestId.length > 0
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            readOnly: true
                            selectByMouse: true
                            text: "请求编号：" + page.viewModel.requestId
                            font: TvrTypography.font(TvrScreenUtil.fontValue(11))
                            color: TvrPalette.textTertiary
                        }
                        Item { width: 1; height: TvrSpacing.x1 }
                        Button {
                            id: retry
                            objectName: "feed-detail-retry"
                            anchors.horizontalCenter: parent.horizontalCenter
                            highlighted: true
                            onClicked: page.viewModel.reload()
                            background: Rectangle {
                                implicitHeight: 40
                                radius: 10
                                color: TvrPalette.accentStrong
                            }
                            contentItem: Row {
                                spacing: TvrSpacing.x1
                                TvrIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: "\ue5d5" // refresh
                                    size: 18
                                    color: "#FFFFFFFF"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "重新加载"
                                    font: retry.font
                                    color: "#FFFFFFFF"
                                }
                            }
                        }
                    }

                    // HTML: the box grows with the web view's reported content.
                    Item {
                        id: webBox
                        objectName: "feed-detail-webview"
                        visible: page.viewModel.bodyKind === FeedDetailViewModel.HtmlBody
                        width: parent.width
                        clip: true
                        height: Math.max(page.viewModel.webViewHeight, section.viewportHeight)

                        Loader {
                            id: htmlLoader
                            objectName: "feed-detail-html"
                            anchors.fill: parent
                            active: webBox.visible
                            onActiveChanged: htmlLoader.showHtml()
                            Component.onCompleted: htmlLoader.showHtml()
                            function showHtml() {
                                if (active && !item)
                                    setSource(Qt.resolvedUrl("../../widgets/PlatformHtmlDocument.qml"), {
                                        html: page.viewModel.html,
                                        scrollable: false,
                                        preview: false
                                    })
                            }
                        }
                        Binding {
                            target: htmlLoader.item
                            property: "html"
                            value: page.viewModel.html
                            when: htmlLoader.item !== null
                        }
                        Connections {
                            target: htmlLoader.item
                            ignoreUnknownSignals: true
                            function onContentHeightReported(contentHeight: real) {
                                page.viewModel.reportWebViewHeight(contentHeight)
                            }
                        }
                    }

                    // Markdown without HTML
                    Rectangle {
                        id: markdownArea
                        objectName: "feed-detail-markdown-section"
                        visible: page.viewModel.bodyKind === FeedDetailViewModel.MarkdownBody
                        width: parent.width
                        height: Math.max(140, section.viewportHeight, markdown.height)
                        color: TvrPalette.surface
                        radius: 12

                        // Sized to its whole text: the page scrolls, not the list.
                        MarkdownView {
                            id: markdown
                            objectName: "feed-detail-markdown"
                            width: parent.width
                            markdown: markdownArea.visible ? page.viewModel.markdown : ""
                            interactive: false
                            height: contentHeight + topMargin + bottomMargin
                        }
                    }
                }
            }
        }
    }

    footer: Rectangle {
        id: actionBar
        objectName: "feed-detail-action-bar"
        visible: page.viewModel.hasActionBar
        implicitHeight: visible ? barContent.height : 0
        color: TvrPalette.surface

        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }

        Item {
            id: barContent
            objectName: "feed-detail-action-padding"
            readonly property real side: TvrScreenUtil.spacingValue(12)
            width: Math.min(page.viewModel.actionBarMaxWidth, actionBar.width - 2 * side)
            x: (actionBar.width - width) / 2
            height: buttons.height + side + TvrScreenUtil.spacingValue(6)

            Flickable {
                id: buttons
                objectName: "feed-detail-action-row"
                y: barContent.side
                width: parent.width
                height: 38
                contentWidth: row.width
                contentHeight: height
                interactive: page.viewModel.actionBarScrolls
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                Row {
                    id: row
                    readonly property real gap: TvrScreenUtil.spacingValue(6)
                    readonly property int count: page.viewModel.actions.count
                    readonly property real buttonWidth: page.viewModel.actionBarScrolls
                                                        ? page.viewModel.scrollingButtonWidth
                                                        : (buttons.width - Math.max(0, count - 1) * gap) / Math.max(1, count)
                    spacing: gap

                    Repeater {
                        model: page.viewModel.actions
                        delegate: Button {
                            id: button
                            required property int index
                            required property string actionKey
                            required property string label
                            required property bool primary
                            required property bool runnable
                            required property string iconGlyph
                            // Its last press is still being carried out.
                            required property bool busy

                            objectName: "feed-detail-action-" + actionKey
                            width: row.buttonWidth
                            height: 38
                            enabled: runnable
                            onClicked: page.viewModel.triggerAction(index)

                            // Disabled, every command is grey on grey, outlined like
                            // the others: a faded accent left white text on pale pink.
                            readonly property color foreground: !button.enabled ? TvrPalette.disabledText
                                                                : button.primary ? "#FFFFFFFF" : TvrPalette.textPrimary
                            background: Rectangle {
                                radius: 10
                                color: !button.enabled ? TvrPalette.disabledBackground
                                       : button.primary ? TvrPalette.accentStrong
                                       : (button.down ? TvrPalette.surfaceMuted : TvrPalette.surface)
                                border.width: button.primary && button.enabled ? 0 : 1
                                border.color: TvrPalette.border
                            }
                            contentItem: Item {
                                Row {
                                    anchors.centerIn: parent
                                    width: Math.min(implicitWidth, parent.width)
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    TvrIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: !button.busy
                                        glyph: button.iconGlyph
                                        size: 16
                                        color: button.foreground
                                    }
                                    CircularProgress {
                                        objectName: "feed-detail-action-busy-" + button.actionKey
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: button.busy
                                        size: 16
                                        strokeWidth: 2
                                        color: button.primary ? "#FFFFFFFF" : TvrPalette.accent
                                        trackColor: button.primary ? Qt.rgba(1, 1, 1, 0.35) : TvrPalette.borderSubtle
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.min(implicitWidth, button.width - 16 - parent.spacing - 16)
                                        text: button.label
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), 700)
                                        color: button.foreground
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    FeedActionConfirmDialog {
        confirmation: page.viewModel.confirmation
    }

}
