pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import TvrTerminal

// "/workbench/materials/<agent id>": announcements and uploaded documents
// chosen as materials of one generation type. Confirming pops the chosen
// materials (return-selection mode) or submits a report task and pops its
// result (create-task mode); back pops nothing.
Page {
    id: page
    objectName: "workbench-material-selection-page"
    required property string location
    // A WorkbenchMaterialSelectionRoutePayload: the generation type and the mode.
    required property var routePayload
    // The search debounce; tests shorten it.
    property int searchDelay: 350

    // 0 announcements, 1 upload; lives only in the page.
    property int mode: MaterialModeSwitch.Announcements
    readonly property bool compact: page.width < 600

    title: page.vm.presetName
    background: Rectangle { color: TvrPalette.background }

    readonly property WorkbenchMaterialSelectionViewModel vm: WorkbenchMaterialSelectionViewModel {
        services: AppServices
        routePayload: page.routePayload
        onCloseRequested: result => AppNavigation.pop(result)
    }

    Component.onDestruction: debounce.stop()

    function sendSearch() {
        debounce.stop()
        if (!searchField.inputMethodComposing)
            page.vm.requestSearch(searchField.text)
    }
    function pickFiles() {
        if (page.vm.isUploading || page.vm.isSubmitting)
            return
        const dialog = filePickerComponent.createObject(page) as FileDialog
        if (dialog)
            dialog.open()
    }

    Timer {
        id: debounce
        interval: page.searchDelay
        onTriggered: page.vm.requestSearch(searchField.text)
    }

    // Made when needed: most visits never open it.
    Component {
        id: filePickerComponent
        FileDialog {
            id: dialog
            objectName: "workbench-material-file-picker"
            title: "选择本地文档"
            fileMode: FileDialog.OpenFiles
            nameFilters: page.vm.fileNameFilters()
            onAccepted: {
                page.vm.uploadPickedFiles(dialog.selectedFiles)
                dialog.destroy()
            }
            onRejected: dialog.destroy()
        }
    }

    header: ToolBar {
        objectName: "workbench-material-app-bar"
        background: Rectangle { color: TvrPalette.background }
        RowLayout {
            anchors.fill: parent
            spacing: 4
            ToolButton {
                objectName: "workbench-material-back"
                contentItem: TvrIcon { glyph: "\ue5c4"; size: 22; color: TvrPalette.textPrimary } // arrow_back
                ToolTip.visible: hovered
                ToolTip.text: "返回"
                onClicked: AppNavigation.pop()
            }
            MaterialText {
                objectName: "workbench-material-title"
                Layout.fillWidth: true
                Layout.rightMargin: 48
                horizontalAlignment: Text.AlignHCenter
                text: page.title
                textStyle: TvrTypography.pageTitle
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    footer: Rectangle {
        objectName: "workbench-material-submit-bar"
        implicitHeight: submitButton.implicitHeight + 2 * TvrSpacing.x3
        color: TvrPalette.surface
        Rectangle {
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Button {
            id: submitButton
            objectName: "workbench-material-submit-button"
            anchors.centerIn: parent
            width: Math.min(880, parent.width - 2 * TvrSpacing.x4)
            implicitHeight: 46
            enabled: page.vm.canSubmit
            onClicked: page.vm.confirm()
            background: Rectangle {
                radius: 12
                color: submitButton.enabled ? TvrPalette.accentStrong : TvrPalette.surfaceMuted
            }
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    CircularProgress {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: page.vm.isSubmitting
                        size: 16
                        strokeWidth: 2
                        color: TvrPalette.textTertiary
                    }
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !page.vm.isSubmitting
                        glyph: "\ue65f" // auto_awesome
                        size: 18
                        color: submitButton.enabled ? "white" : TvrPalette.textTertiary
                    }
                    MaterialText {
                        objectName: "workbench-material-submit-text"
                        anchors.verticalCenter: parent.verticalCenter
                        text: page.vm.submitText
                        textStyle: TvrTypography.bodyStrong
                        color: submitButton.enabled ? "white" : TvrPalette.textTertiary
                    }
                }
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "workbench-material-scroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height + 1, content.implicitHeight + 2 * TvrSpacing.x4)
        boundsBehavior: Flickable.DragOverBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: (scroller.width - width) / 2
            y: TvrSpacing.x4
            width: Math.min(920, scroller.width - 2 * TvrSpacing.x4)
            spacing: TvrSpacing.x4

            // The picker card.
            Rectangle {
                objectName: "workbench-material-picker-card"
                Layout.fillWidth: true
                implicitHeight: pickerColumn.implicitHeight + 2 * TvrSpacing.x4
                radius: 14
                color: TvrPalette.surface
                border.width: 1
                border.color: TvrPalette.borderSubtle

                ColumnLayout {
                    id: pickerColumn
                    x: TvrSpacing.x4
                    y: TvrSpacing.x4
                    width: parent.width - 2 * TvrSpacing.x4
                    spacing: TvrSpacing.x3

                    RowLayout {
                        spacing: 8
                        TvrIcon { glyph: "\ue2c7"; size: 20; color: TvrPalette.accentText } // folder
                        MaterialText {
                            Layout.fillWidth: true
                            text: "选取或上传内容素材依据"
                            textStyle: TvrTypography.bodyStrong
                            color: TvrPalette.textPrimary
                            elide: Text.ElideRight
                        }
                    }

                    MaterialModeSwitch {
                        Layout.fillWidth: true
                        compact: page.compact
                        mode: page.mode
                        announcementLabel: page.vm.announcementValidationAgent ? "公告检索" : "检索"
                        onModeChosen: chosen => page.mode = chosen
                    }

                    Item {
                        Layout.fillWidth: true
                        implicitHeight: page.mode === MaterialModeSwitch.Announcements ? announcementPicker.implicitHeight : uploadPicker.implicitHeight

                        // The announcement picker.
                        ColumnLayout {
                            id: announcementPicker
                            objectName: "announcement-picker"
                            width: parent.width
                            spacing: TvrSpacing.x2
                            opacity: page.mode === MaterialModeSwitch.Announcements ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: 180 } }

                            Item {
                                objectName: "workbench-material-category-row"
                                Layout.fillWidth: true
                                visible: !page.vm.announcementValidationAgent
                                         && (page.vm.sourceTypeCategories.count > 0 || page.vm.loadingSourceTypes
                                             || page.vm.sourceTypesError.length > 0)
                                implicitHeight: page.vm.sourceTypeCategories.count > 0 ? tabs.implicitHeight
                                              : page.vm.loadingSourceTypes ? 24 : typesError.implicitHeight
                                CircularProgress {
                                    objectName: "workbench-material-category-loading"
                                    anchors.centerIn: parent
                                    visible: page.vm.sourceTypeCategories.count === 0 && page.vm.loadingSourceTypes
                                    size: 18
                                    strokeWidth: 2
                                }
                                KnowledgeSourceTypesError {
                                    id: typesError
                                    width: parent.width
                                    visible: page.vm.sourceTypeCategories.count === 0 && !page.vm.loadingSourceTypes
                                             && page.vm.sourceTypesError.length > 0
                                    keyPrefix: "workbench-material"
                                    message: page.vm.sourceTypesError
                                    onRetryRequested: page.vm.retrySourceTypes()
                                }
                                FilterCategoryTabs {
                                    id: tabs
                                    objectName: "workbench-material-category-tabs-widget"
                                    width: parent.width
                                    visible: page.vm.sourceTypeCategories.count > 0
                                    embedded: true
                                    horizontalPadding: 0
                                    verticalPadding: 6
                                    model: page.vm.sourceTypeCategories
                                    selectedKey: page.vm.selectedTypeKey
                                    keyPrefix: "workbench-material"
                                    onSelected: key => page.vm.requestSelectType(key)
                                }
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                spacing: TvrSpacing.x2
                                TextField {
                                    id: searchField
                                    objectName: "workbench-material-search-field"
                                    Layout.fillWidth: true
                                    implicitHeight: 40
                                    leftPadding: 34
                                    rightPadding: searchField.text.length > 0 ? 34 : 10
                                    placeholderText: "输入公司简称、股票代码或公告标题"
                                    placeholderTextColor: TvrPalette.textTertiary
                                    color: TvrPalette.textPrimary
                                    font.pointSize: TvrTypography.body.font.pointSize * 0.88
                                    inputMethodHints: Qt.ImhNoPredictiveText
                                    EnterKey.type: Qt.EnterKeySearch
                                    background: Rectangle {
                                        radius: 10
                                        color: TvrPalette.surfaceMuted
                                        border.width: 1
                                        border.color: searchField.activeFocus ? TvrPalette.accent : TvrPalette.borderSubtle
                                    }
                                    onTextEdited: {
                                        debounce.stop()
                                        if (!searchField.inputMethodComposing)
                                            debounce.start()
                                    }
                                    onAccepted: page.sendSearch()

                                    TvrIcon {
                                        x: 10
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\ue8b6" // search
                                        size: 18
                                        color: TvrPalette.textTertiary
                                    }
                                    ToolButton {
                                        objectName: "workbench-material-search-clear"
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: searchField.text.length > 0
                                        width: 34
                                        height: 34
                                        contentItem: TvrIcon { glyph: "\ue5cd"; size: 16; color: TvrPalette.textTertiary } // close
                                        ToolTip.visible: hovered
                                        ToolTip.text: "清空"
                                        onClicked: {
                                            searchField.clear()
                                            debounce.stop()
                                            page.vm.requestSearch("")
                                        }
                                    }
                                }
                                KnowledgeSourceChildrenSelector {
                                    objectName: "workbench-material-children-selector"
                                    Layout.preferredHeight: 33
                                    Layout.preferredWidth: implicitWidth
                                    visible: !empty
                                    childCategories: page.vm.childCategories
                                    onChildSelected: key => page.vm.requestSelectChild(key)
                                }
                            }

                            Rectangle {
                                objectName: "workbench-announcement-box"
                                Layout.fillWidth: true
                                implicitHeight: (page.compact ? 300 : 390) * TvrScreenUtil.spacingScale
                                radius: 10
                                color: TvrPalette.surfaceSubtle
                                border.width: 1
                                border.color: TvrPalette.borderSubtle
                                clip: true

                                CircularProgress {
                                    objectName: "workbench-announcement-loading"
                                    anchors.centerIn: parent
                                    visible: page.vm.listLoading && list.count === 0
                                    size: 28
                                    strokeWidth: 2.5
                                }
                                FeedListStatePanel {
                                    objectName: "workbench-announcement-error"
                                    anchors.centerIn: parent
                                    width: Math.min(parent.width - 32, 420)
                                    visible: page.vm.announcementError.length > 0 && list.count === 0
                                    isError: true
                                    message: page.vm.announcementError
                                    onRetryRequested: page.vm.requestRefresh()
                                }
                                MaterialText {
                                    objectName: "workbench-announcement-empty"
                                    anchors.centerIn: parent
                                    width: parent.width - 32
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    visible: !page.vm.listLoading && !page.vm.loadingAnnouncements && list.count === 0
                                             && page.vm.announcementError.length === 0
                                    text: page.vm.emptyListText
                                    textStyle: TvrTypography.body
                                    color: TvrPalette.textSecondary
                                }
                                ListView {
                                    id: list
                                    objectName: "workbench-announcement-list"
                                    anchors.fill: parent
                                    anchors.margins: 8
                                    visible: list.count > 0
                                    clip: true
                                    spacing: 6
                                    model: page.vm.announcementList
                                    boundsBehavior: Flickable.DragOverBounds
                                    ScrollBar.vertical: ScrollBar {}
                                    delegate: AnnouncementSelectionTile {
                                        required property int index
                                        width: ListView.view.width
                                        onToggled: selected => page.vm.toggleAnnouncementAt(index, selected)
                                    }
                                    // Room at the end for the load-more spinner below.
                                    bottomMargin: page.vm.loadingMore ? 36 : 0
                                    onContentYChanged: {
                                        if (!page.vm.loadingMore && page.vm.hasMore
                                                && list.contentHeight - (list.contentY - list.originY) - list.height < 160)
                                            page.vm.requestMore()
                                    }
                                }
                                CircularProgress {
                                    objectName: "workbench-announcement-loading-more"
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    anchors.bottom: parent.bottom
                                    anchors.bottomMargin: 16
                                    visible: page.vm.loadingMore
                                    size: 18
                                    strokeWidth: 2
                                }
                                PullToRefresh {
                                    anchors.fill: list
                                    visible: list.count > 0
                                    flickable: list
                                    busy: page.vm.loadingAnnouncements
                                    onRefreshRequested: page.vm.requestRefresh()
                                }
                            }
                        }

                        // The upload picker.
                        Rectangle {
                            id: uploadPicker
                            objectName: "workbench-local-upload-picker"
                            width: parent.width
                            implicitHeight: (page.compact ? 210 : 260) * TvrScreenUtil.spacingScale
                            opacity: page.mode === MaterialModeSwitch.Upload ? 1 : 0
                            visible: opacity > 0
                            Behavior on opacity { NumberAnimation { duration: 180 } }
                            enabled: !page.vm.isUploading
                            radius: 12
                            color: uploadTap.hovered ? TvrPalette.surfaceHover : TvrPalette.surfaceSubtle
                            border.width: 1
                            border.color: TvrPalette.border

                            Accessible.role: Accessible.Button
                            Accessible.name: uploadLabel.text

                            HoverHandler { id: uploadTap }
                            TapHandler { onTapped: page.pickFiles() }

                            Column {
                                anchors.centerIn: parent
                                width: parent.width - 32
                                spacing: 10
                                CircularProgress {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: page.vm.isUploading
                                    size: 32
                                    strokeWidth: 3
                                }
                                TvrIcon {
                                    anchors.horizontalCenter: parent.horizontalCenter
                                    visible: !page.vm.isUploading
                                    glyph: "\ue2c3" // cloud_upload
                                    size: 40
                                    color: TvrPalette.accentText
                                }
                                MaterialText {
                                    id: uploadLabel
                                    objectName: "workbench-upload-label"
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    text: page.vm.isUploading ? "正在上传文档…" : "点击选择本地文档"
                                    textStyle: TvrTypography.bodyStrong
                                    color: TvrPalette.textPrimary
                                }
                                MaterialText {
                                    width: parent.width
                                    horizontalAlignment: Text.AlignHCenter
                                    wrapMode: Text.Wrap
                                    text: "支持 PDF、TXT、MD、Word、CSV、PPT、Excel、HTML、WPS，单个文件不超过 100MB"
                                    textStyle: TvrTypography.caption
                                    color: TvrPalette.textTertiary
                                }
                            }
                        }
                    }
                }
            }

            // The selected-materials card.
            Rectangle {
                objectName: "workbench-selected-materials-padding"
                Layout.fillWidth: true
                implicitHeight: selectedColumn.implicitHeight + 2 * TvrSpacing.x4
                radius: 14
                color: TvrPalette.surface
                border.width: 1
                border.color: TvrPalette.borderSubtle

                ColumnLayout {
                    id: selectedColumn
                    x: TvrSpacing.x4
                    y: TvrSpacing.x4
                    width: parent.width - 2 * TvrSpacing.x4
                    spacing: TvrSpacing.x2

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        TvrIcon { glyph: "\ue226"; size: 20; color: TvrPalette.successText } // attach_file
                        MaterialText {
                            objectName: "workbench-selected-materials-title"
                            Layout.fillWidth: true
                            text: "已关联的内容素材清单（" + page.vm.selectedCount + "份）"
                            textStyle: TvrTypography.bodyStrong
                            color: TvrPalette.textPrimary
                            elide: Text.ElideRight
                        }
                        ToolButton {
                            objectName: "workbench-material-clear"
                            enabled: page.vm.canClear
                            contentItem: MaterialText {
                                text: "清空已选"
                                textStyle: TvrTypography.body
                                color: parent.enabled ? TvrPalette.accentText : TvrPalette.textTertiary
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                            onClicked: page.vm.requestClearMaterials()
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 1
                        color: TvrPalette.borderSubtle
                    }
                    MaterialText {
                        objectName: "workbench-selected-materials-empty"
                        Layout.fillWidth: true
                        Layout.topMargin: TvrSpacing.x3
                        Layout.bottomMargin: TvrSpacing.x3
                        visible: page.vm.selectedCount === 0
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: "请从上方选择内容或上传本地文档"
                        textStyle: TvrTypography.body
                        color: TvrPalette.textTertiary
                    }
                    Repeater {
                        model: page.vm.materialList
                        delegate: SelectedMaterialTile {
                            required property int index
                            Layout.fillWidth: true
                            onRemoveRequested: page.vm.removeMaterialAt(index)
                        }
                    }
                }
            }
        }
    }
}
