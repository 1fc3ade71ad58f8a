import QtQuick
import QtQuick.Controls
import TvrTerminal

// The bar of recommend mode above the composer: select all, the count of
// selected question-and-answer pairs, cancel and create. It only draws and
// reports; the screen's ChatShareSelection holds the selection and runs the
// actions (selectAll, cancel, create).
Item {
    id: root
    objectName: "chat-share-selection-bar-host"

    required property int selectedCount
    required property bool creating
    // Placed in the desktop AI pane: spans the pane with side margins.
    property bool inDesktopPane: false
    // The window width the adaptive rules read.
    property real windowWidth: TvrAdaptive.width

    signal selectAllRequested()
    signal cancelRequested()
    signal createRequested()

    readonly property bool compact: windowWidth < 600
    // The narrow phone rule, and any bar too narrow for one row (a narrow
    // desktop pane), where the groups would overlap.
    readonly property bool stacked: (compact && box.width < 300)
                                    || leftGroup.implicitWidth + gap + rightGroup.implicitWidth + 2 * pad > box.width
    readonly property real buttonHeight: compact ? 30 : 36
    readonly property real labelSize: TvrScreenUtil.fontValue(compact ? 11 : 12)
    readonly property real pad: TvrScreenUtil.spacingValue(8)
    readonly property real gap: TvrScreenUtil.spacingValue(8)

    implicitHeight: box.height

    Rectangle {
        id: box
        objectName: "chat-share-selection-bar"
        readonly property real sideMargin: root.inDesktopPane ? TvrScreenUtil.spacingValue(16) : TvrAdaptive.horizontalPadding
        width: Math.max(0, root.inDesktopPane ? root.width - 2 * sideMargin
                                              : Math.min(820, root.width - 2 * sideMargin))
        x: Math.round((root.width - width) / 2)
        height: root.stacked ? leftGroup.height + root.gap + rightGroup.height + 2 * root.pad
                             : Math.max(leftGroup.height, rightGroup.height) + 2 * root.pad
        radius: 12
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border

        Row {
            id: leftGroup
            objectName: "chat-share-selection-left"
            x: root.pad
            y: root.stacked ? root.pad : (box.height - height) / 2
            spacing: root.gap

            Button {
                id: selectAll
                objectName: "chat-share-select-all"
                flat: true
                height: root.buttonHeight
                leftPadding: 6
                rightPadding: 8
                anchors.verticalCenter: parent.verticalCenter
                Accessible.name: "全选"
                onClicked: root.selectAllRequested()
                background: Rectangle {
                    radius: 8
                    color: TvrPalette.textPrimary
                    opacity: selectAll.down ? 0.08 : (selectAll.hovered ? 0.04 : 0)
                }
                contentItem: Row {
                    spacing: 4
                    TvrIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        glyph: "\ue162" // select_all
                        size: root.labelSize + 5
                        color: TvrPalette.textBody
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "全选"
                        font: TvrTypography.font(root.labelSize, 500)
                        color: TvrPalette.textBody
                    }
                }
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 1
                height: root.buttonHeight * 0.5
                color: TvrPalette.border
            }
            Text {
                objectName: "chat-share-selected-count"
                anchors.verticalCenter: parent.verticalCenter
                text: "已选择 " + root.selectedCount + " 组对话"
                font: TvrTypography.font(root.labelSize + 1, 400)
                color: TvrPalette.textSecondary
            }
        }

        Row {
            id: rightGroup
            objectName: "chat-share-selection-right"
            x: box.width - root.pad - width
            y: root.stacked ? leftGroup.y + leftGroup.height + root.gap : (box.height - height) / 2
            spacing: root.gap

            Button {
                id: cancel
                objectName: "chat-share-cancel"
                height: root.buttonHeight
                enabled: !root.creating
                leftPadding: 14
                rightPadding: 14
                Accessible.name: "取消"
                onClicked: root.cancelRequested()
                background: Rectangle {
                    radius: 8
                    color: cancel.down ? TvrPalette.surfaceMuted : TvrPalette.surface
                    border.width: 1
                    border.color: TvrPalette.border
                    opacity: cancel.enabled ? 1 : 0.38
                }
                contentItem: Text {
                    text: "取消"
                    font: TvrTypography.font(root.labelSize, 500)
                    color: TvrPalette.textBody
                    opacity: cancel.enabled ? 1 : 0.38
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
            Button {
                id: create
                objectName: "chat-share-create"
                height: root.buttonHeight
                enabled: !root.creating && root.selectedCount > 0
                leftPadding: 12
                rightPadding: 14
                opacity: enabled ? 1 : 0.38
                Accessible.name: "确认推荐"
                onClicked: root.createRequested()
                background: Rectangle {
                    radius: 8
                    color: TvrPalette.accentStrong
                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: "#000000"
                        opacity: create.down ? 0.12 : (create.hovered ? 0.06 : 0)
                    }
                }
                contentItem: Row {
                    spacing: 5
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: root.labelSize + 4
                        height: width
                        TvrIcon {
                            anchors.centerIn: parent
                            visible: !root.creating
                            glyph: "\ue157" // link
                            size: parent.width
                            color: "#FFFFFF"
                        }
                        CircularProgress {
                            objectName: "chat-share-create-progress"
                            anchors.centerIn: parent
                            visible: root.creating
                            size: parent.width - 2
                            strokeWidth: 2
                            color: "#FFFFFF"
                            trackColor: "transparent"
                        }
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "确认推荐"
                        font: TvrTypography.font(root.labelSize, 600)
                        color: "#FFFFFF"
                    }
                }
            }
        }
    }
}
