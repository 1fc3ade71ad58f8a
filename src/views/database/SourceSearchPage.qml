pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "在网络中搜索新来源": searches the web or the knowledge database, ticks
// results and imports them into the user's own sources; the page closes with
// the import result, which the home screen stages for the AI chat. While the
// import runs the body takes no input and back is refused.
Page {
    id: page
    objectName: "source-search-page"
    required property HomeViewModel home
    required property string stockCode
    required property string agentId

    readonly property SourceSearchViewModel vm: SourceSearchViewModel {
        home: page.home
        agentId: page.agentId
        stockCode: page.stockCode
        onCloseRequested: result => AppNavigation.pop(result)
    }
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property color accentColor: TvrPalette.accentText
    readonly property real sideMargin: (page.width >= 720 ? 28 : 16) * page.unit

    // Also the navigator's back keys: refused while the selection is submitted.
    function goBack() {
        if (!page.vm.busy)
            AppNavigation.pop()
    }

    title: "在网络中搜索新来源"
    background: Rectangle { color: TvrPalette.background }
    focus: true

    header: ToolBar {
        objectName: "source-search-app-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                id: back
                objectName: "source-search-back"
                Layout.leftMargin: 4
                enabled: !page.vm.busy
                ToolTip.text: "返回"
                ToolTip.visible: hovered
                Accessible.name: "返回"
                contentItem: TvrIcon {
                    glyph: "\ue5c4" // arrow_back
                    size: 22
                    color: back.enabled ? TvrPalette.textPrimary : TvrPalette.textTertiary
                }
                onClicked: page.goBack()
            }
            TvrText {
                Layout.fillWidth: true
                Layout.leftMargin: 4
                Layout.rightMargin: 16
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }
        }
    }

    Item {
        id: body
        objectName: "source-search-body"
        anchors.fill: parent
        enabled: !page.vm.busy

        ColumnLayout {
            id: column
            width: Math.min(920, body.width - 2 * page.sideMargin)
            x: (body.width - width) / 2
            y: 12 * page.unit
            height: body.height - y
            spacing: 0

            // Mode control.
            Rectangle {
                id: modes
                objectName: "source-search-mode"
                Layout.fillWidth: true
                Layout.preferredHeight: 42
                radius: 12
                color: TvrPalette.surfaceMuted
                readonly property real inner: 4 * page.unit
                Rectangle {
                    objectName: "source-search-mode-thumb"
                    y: modes.inner
                    x: modes.inner + (page.vm.databaseMode ? width : 0)
                    width: (modes.width - 2 * modes.inner) / 2
                    height: modes.height - 2 * modes.inner
                    radius: 9
                    color: TvrPalette.surface
                    Behavior on x { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
                }
                Row {
                    x: modes.inner
                    y: modes.inner
                    Repeater {
                        model: [
                            { label: "联网检索", glyph: "\ue894", database: false }, // language
                            { label: "数据库", glyph: "\ue1db", database: true } // storage
                        ]
                        delegate: Item {
                            id: segment
                            required property var modelData
                            readonly property bool current: page.vm.databaseMode === segment.modelData.database
                            objectName: "source-search-mode-" + (segment.modelData.database ? "database" : "web")
                            width: (modes.width - 2 * modes.inner) / 2
                            height: modes.height - 2 * modes.inner
                            Row {
                                anchors.centerIn: parent
                                spacing: 6
                                TvrIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    glyph: segment.modelData.glyph
                                    size: 17
                                    color: segment.current ? page.accentColor : TvrPalette.textSecondary
                                }
                                TvrText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: segment.modelData.label
                                    textStyle: TvrTypography.bodyStrong
                                    color: segment.current ? page.accentColor : TvrPalette.textSecondary
                                }
                            }
                            TapHandler {
                                onTapped: page.vm.requestSelectMode(segment.modelData.database)
                            }
                            HoverHandler { cursorShape: Qt.PointingHandCursor }
                        }
                    }
                }
            }

            // Query field with the submit button at its start.
            TextField {
                id: queryField
                objectName: "source-search-query"
                Layout.fillWidth: true
                Layout.topMargin: 12 * page.unit
                Layout.preferredHeight: 40
                leftPadding: 40
                placeholderText: "在网络中搜索新来源..."
                placeholderTextColor: TvrPalette.textTertiary
                color: TvrPalette.textPrimary
                font: TvrTypography.font(TvrTypography.body.size * TvrTypography.textScale, 400)
                inputMethodHints: Qt.ImhNoPredictiveText
                background: Rectangle {
                    radius: 10
                    color: TvrPalette.surface
                    border.width: queryField.activeFocus ? 1.4 : 1
                    border.color: queryField.activeFocus ? TvrPalette.accent : TvrPalette.borderStrong
                }
                onTextEdited: page.vm.setQueryText(queryField.text)
                onAccepted: page.vm.requestSearch()

                ToolButton {
                    objectName: "source-search-submit"
                    x: 2
                    anchors.verticalCenter: parent.verticalCenter
                    width: 36
                    height: 36
                    enabled: page.vm.canSearch
                    ToolTip.text: "搜索"
                    ToolTip.visible: hovered
                    Accessible.name: "搜索"
                    contentItem: TvrIcon {
                        glyph: "\ue8b6" // search
                        size: 20
                        color: page.accentColor
                        opacity: parent.enabled ? 1 : 0.45
                    }
                    onClicked: page.vm.requestSearch()
                }
            }

            DatabaseAiContextBanner {
                Layout.fillWidth: true
                Layout.topMargin: 8 * page.unit
                selectedCount: page.vm.selectedCount
                importing: page.vm.busy
                keyPrefix: "source-search"
                onAskAi: page.vm.askAi()
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 4 * page.unit
                Layout.preferredHeight: 1
                color: TvrPalette.border
            }

            // Company filter and categories, database mode only.
            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8 * page.unit
                visible: page.vm.databaseMode
                spacing: 0

                TextField {
                    id: companyField
                    objectName: "source-search-company"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 40
                    leftPadding: 34
                    rightPadding: 36
                    placeholderText: "搜索公司名称或代码"
                    placeholderTextColor: TvrPalette.textTertiary
                    color: TvrPalette.textPrimary
                    font: TvrTypography.font(TvrTypography.body.size * TvrTypography.textScale, 400)
                    inputMethodHints: Qt.ImhNoPredictiveText
                    background: Item {
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: companyField.activeFocus ? 2 : 1
                            color: companyField.activeFocus ? TvrPalette.accent : TvrPalette.border
                        }
                    }
                    onTextEdited: page.vm.companyTextEdited(companyField.text, companyField.preeditText.length > 0)
                    onPreeditTextChanged: {
                        // A finished composition counts as the next edit.
                        if (companyField.preeditText.length === 0 && companyField.activeFocus)
                            page.vm.companyTextEdited(companyField.text, false)
                    }

                    TvrIcon {
                        x: 6
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue152" // filter_list
                        size: 18
                        color: TvrPalette.textSecondary
                    }
                    CircularProgress {
                        objectName: "source-search-company-loading"
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        size: 14
                        strokeWidth: 2
                        visible: page.vm.loadingCompanies
                    }
                    ToolButton {
                        objectName: "source-search-company-clear"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: 34
                        height: 34
                        visible: !page.vm.loadingCompanies && page.vm.hasSelectedCompany
                        ToolTip.text: "清除公司"
                        ToolTip.visible: hovered
                        contentItem: TvrIcon { glyph: "\ue5cd"; size: 16; color: TvrPalette.textSecondary } // close
                        onClicked: {
                            companyField.clear()
                            page.vm.clearCompany()
                        }
                    }
                }

                Rectangle {
                    objectName: "source-search-company-options"
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    Layout.preferredHeight: Math.min(150, companyList.contentHeight + 2)
                    visible: page.vm.companyNames.length > 0 && !page.vm.hasSelectedCompany
                    radius: 10
                    color: TvrPalette.surface
                    border.color: TvrPalette.border
                    clip: true
                    ListView {
                        id: companyList
                        anchors.fill: parent
                        anchors.margins: 1
                        model: page.vm.companyNames
                        boundsBehavior: Flickable.StopAtBounds
                        delegate: ItemDelegate {
                            id: companyRow
                            required property int index
                            required property string modelData
                            objectName: "source-search-company-option-" + companyRow.index
                            width: companyList.width
                            height: 38
                            background: Rectangle {
                                color: companyRow.hovered ? TvrPalette.surfaceMuted : "transparent"
                            }
                            contentItem: RowLayout {
                                TvrText {
                                    Layout.fillWidth: true
                                    text: companyRow.modelData
                                    textStyle: TvrTypography.body
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                TvrText {
                                    text: page.vm.companyCodes[companyRow.index] ?? ""
                                    textStyle: TvrTypography.caption
                                    color: TvrPalette.textSecondary
                                }
                            }
                            onClicked: {
                                companyField.text = companyRow.modelData
                                page.vm.chooseCompany(companyRow.index)
                            }
                        }
                    }
                }

                ProgressBar {
                    objectName: "source-search-types-loading"
                    Layout.fillWidth: true
                    Layout.topMargin: 8 * page.unit
                    Layout.preferredHeight: 2
                    visible: page.vm.loadingTypes
                    indeterminate: true
                }
                Flickable {
                    objectName: "source-search-types"
                    Layout.fillWidth: true
                    Layout.topMargin: 8 * page.unit
                    Layout.preferredHeight: 36
                    visible: !page.vm.loadingTypes
                    contentWidth: chips.width
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: chips
                        spacing: 8 * page.unit
                        Repeater {
                            model: page.vm.typeLabels
                            delegate: Rectangle {
                                id: chip
                                required property int index
                                required property string modelData
                                readonly property string key: page.vm.typeKeys[chip.index] ?? ""
                                readonly property bool current: chip.key === page.vm.selectedTypeKey
                                objectName: "source-search-type-" + chip.key
                                height: 32
                                y: 2
                                width: chipLabel.implicitWidth + 28
                                radius: 9
                                color: chip.current ? TvrPalette.accentSoft : TvrPalette.surface
                                border.color: chip.current ? TvrPalette.accentBorder : TvrPalette.border
                                TvrText {
                                    id: chipLabel
                                    anchors.centerIn: parent
                                    text: chip.modelData
                                    textStyle: TvrTypography.body
                                    color: chip.current ? page.accentColor : TvrPalette.textBody
                                }
                                TapHandler { onTapped: page.vm.requestSelectType(chip.index) }
                                HoverHandler { cursorShape: Qt.PointingHandCursor }
                            }
                        }
                    }
                }
                Item { Layout.preferredHeight: 4 * page.unit }
            }

            SourceSearchResults {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.topMargin: 8 * page.unit
                vm: page.vm
            }
        }
    }
}
