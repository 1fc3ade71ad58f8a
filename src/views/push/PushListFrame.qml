pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// The body of a landing list page: the view model's state, or its rows in a
// pull-to-refresh list. Interaction pages draw question cards instead of
// title rows.
Item {
    id: root
    required property PushTargetViewModel vm
    property bool interactionRows: false

    readonly property real bodyWidth: Math.min(880, width - 2 * TvrAdaptive.horizontalPadding)

    PushStateView {
        anchors.fill: parent
        bodyState: root.vm.bodyState
        errorText: root.vm.errorText
        onRetryRequested: root.vm.requestLoad()
    }

    ListView {
        id: list
        objectName: "push-list"
        anchors.fill: parent
        visible: root.vm.bodyState === PushTargetViewModel.Content
        clip: true
        spacing: TvrSpacing.x3
        topMargin: TvrSpacing.x4
        bottomMargin: TvrSpacing.x6
        model: root.vm.items
        ScrollBar.vertical: ScrollBar {}
        delegate: root.interactionRows ? hdyRow : titleRow
    }

    Component {
        id: titleRow
        Rectangle {
            id: titleCard
            required property int index
            required property string title
            required property string summary
            required property bool opens
            objectName: "push-row-" + titleCard.index
            x: (list.width - width) / 2
            width: root.bodyWidth
            implicitHeight: rowLayout.implicitHeight + 2 * TvrSpacing.x4
            radius: 14
            color: rowTap.pressed ? TvrPalette.surfaceHover : TvrPalette.surface
            border.color: TvrPalette.borderSubtle
            TapHandler {
                id: rowTap
                enabled: titleCard.opens
                onTapped: root.vm.openRow(titleCard.index)
            }
            HoverHandler {
                enabled: titleCard.opens
                cursorShape: Qt.PointingHandCursor
            }
            RowLayout {
                id: rowLayout
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: TvrSpacing.x4
                anchors.rightMargin: TvrSpacing.x3
                spacing: TvrSpacing.x3
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: TvrSpacing.x1
                    TvrText {
                        objectName: "push-row-title"
                        Layout.fillWidth: true
                        text: titleCard.title
                        textFormat: Text.PlainText
                        textStyle: TvrTypography.bodyStrong
                        wrapMode: Text.Wrap
                    }
                    TvrText {
                        objectName: "push-row-summary"
                        Layout.fillWidth: true
                        visible: titleCard.summary !== ""
                        text: titleCard.summary
                        textFormat: Text.PlainText
                        textStyle: TvrTypography.caption
                        color: TvrPalette.textSecondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                TvrIcon {
                    objectName: "push-row-chevron"
                    visible: titleCard.opens
                    glyph: "\ue5cc" // chevron_right
                    size: 20
                    color: TvrPalette.textTertiary
                }
            }
        }
    }

    Component {
        id: hdyRow
        PushHdyCard {
            id: hdyCard
            required property int index
            required property bool opens
            objectName: "push-row-" + hdyCard.index
            x: (list.width - width) / 2
            width: root.bodyWidth
            showChevron: hdyCard.opens
            questionLineCount: 3
            answerLineCount: 3
            tappable: hdyCard.opens
            onTapped: root.vm.openRow(hdyCard.index)
        }
    }

    PullToRefresh {
        anchors.fill: list
        visible: list.visible
        flickable: list
        busy: root.vm.isLoading
        onRefreshRequested: root.vm.requestLoad()
    }
}
