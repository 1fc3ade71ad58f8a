pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// One output of the deliverables list. Stateless: everything comes from
// `card`; taps go back to the page as signals.
Item {
    id: root
    required property workbenchOutputCardData card

    signal openRequested()
    signal selectionToggled(bool selected)
    signal commandRequested(string action)

    objectName: "workbench-output-item-" + card.key
    implicitHeight: body.implicitHeight + 2 * TvrSpacing.x4

    TvrPanel {
        anchors.fill: parent
        radius: 16
        color: TvrPalette.surface
        borderColor: TvrPalette.borderSubtle
    }
    Rectangle {
        anchors.fill: parent
        radius: 16
        color: TvrPalette.accentSplash
        visible: openArea.pressed
    }
    AbstractButton {
        id: openArea
        anchors.fill: parent
        onClicked: root.openRequested()
    }

    Column {
        id: body
        x: TvrSpacing.x4
        y: TvrSpacing.x4
        width: parent.width - 2 * TvrSpacing.x4
        spacing: TvrSpacing.x2

        Item {
            objectName: "workbench-card-header"
            width: parent.width
            height: 24

            Row {
                id: typeRow
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - trailing.width - TvrSpacing.x2
                spacing: TvrSpacing.x2
                clip: true

                Item {
                    objectName: "workbench-card-type-icon"
                    width: 24
                    height: 24
                    Image {
                        id: logo
                        objectName: status === Image.Ready ? "workbench-card-type-logo" : ""
                        anchors.centerIn: parent
                        width: 22
                        height: 22
                        sourceSize.width: 44
                        sourceSize.height: 44
                        fillMode: Image.PreserveAspectFit
                        asynchronous: true
                        source: root.card.logoUrl
                        visible: status === Image.Ready
                    }
                    TvrIcon {
                        objectName: "workbench-card-type-icon-fallback"
                        anchors.centerIn: parent
                        visible: logo.status !== Image.Ready
                        glyph: root.card.typeIcon
                        size: 18
                        color: TvrPalette.accentText
                    }
                }
                TvrText {
                    objectName: "workbench-card-type"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, typeRow.width - 24 - typeRow.spacing)
                    text: root.card.typeLabel
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textBody
                }
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: TvrSpacing.x2

                Rectangle {
                    id: statusBadge
                    objectName: "workbench-card-status"
                    visible: root.card.statusText.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    width: statusRow.implicitWidth + 2 * TvrSpacing.x2
                    height: 22
                    radius: 11
                    color: root.card.badgeKind === 0 ? TvrPalette.accentSoft
                         : root.card.badgeKind === 1 ? TvrPalette.warningSoft : TvrPalette.successSoft
                    readonly property color foreground: root.card.badgeKind === 0 ? TvrPalette.accentText
                         : root.card.badgeKind === 1 ? TvrPalette.warningText : TvrPalette.successText
                    Row {
                        id: statusRow
                        anchors.centerIn: parent
                        spacing: 4
                        BusyIndicator {
                            objectName: "workbench-card-status-loading"
                            visible: root.card.badgeKind === 0
                            running: OnScreen.shown
                            anchors.verticalCenter: parent.verticalCenter
                            width: 12
                            height: 12
                            padding: 0
                        }
                        TvrText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.card.statusText
                            textStyle: TvrTypography.caption
                            color: statusBadge.foreground
                        }
                    }
                }
                TvrText {
                    objectName: "workbench-card-time"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.card.timeLabel
                    textStyle: TvrTypography.body
                    color: TvrPalette.textTertiary
                }
                CheckBox {
                    objectName: "workbench-card-selection"
                    visible: !root.card.generating
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    padding: 0
                    checked: root.card.selected
                    onClicked: root.selectionToggled(checked)
                }
            }
        }
        TvrText {
            objectName: "workbench-card-title"
            width: parent.width
            text: root.card.title
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textStyle: TvrTypography.mobileSectionTitle
            // A step above the section title.
            font: TvrTypography.font(TvrTypography.mobileSectionTitle.font.pixelSize + 1,
                                     TvrTypography.mobileSectionTitle.font.weight)
        }
        TvrText {
            objectName: "workbench-generating-hint"
            visible: root.card.generating
            width: parent.width
            text: root.card.generatingHint
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textStyle: TvrTypography.caption
            color: TvrPalette.accentText
        }
        Rectangle {
            visible: root.card.showDivider
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        Item {
            objectName: "workbench-card-footer"
            width: parent.width
            height: Math.max(tags.childrenRect.height, menuButton.visible ? 28 : 0)

            Flow {
                id: tags
                objectName: "workbench-card-tags"
                width: parent.width - (menuButton.visible ? menuButton.width + TvrSpacing.x2 : 0)
                spacing: TvrSpacing.x1
                Repeater {
                    model: root.card.tags.length
                    delegate: Rectangle {
                        id: chip
                        required property int index
                        readonly property workbenchCardTag tag: root.card.tags[chip.index]
                        objectName: "workbench-card-tag-" + chip.tag.key
                        width: Math.min(tagText.implicitWidth + 2 * TvrSpacing.x2, tags.width)
                        height: tagText.implicitHeight + 6
                        radius: 6
                        color: TvrPalette.surfaceMuted
                        border.width: 1
                        border.color: TvrPalette.borderSubtle
                        TvrText {
                            id: tagText
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, chip.width - 2 * TvrSpacing.x2)
                            text: chip.tag.label
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            textStyle: TvrTypography.caption
                            color: TvrPalette.textSecondary
                        }
                    }
                }
            }
            ToolButton {
                id: menuButton
                objectName: "workbench-card-actions"
                visible: root.card.actions.length > 0
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 32
                height: 28
                padding: 0
                ToolTip.text: "更多操作"
                ToolTip.visible: hovered
                // Made on the first tap: a list scrolling past creates many
                // cards and opens few menus.
                property Popup menu: null
                onClicked: {
                    if (!menuButton.menu)
                        menuButton.menu = menuComponent.createObject(menuButton) as Popup
                    // Toggles: the menu leaves a press on this button alone.
                    if (menuButton.menu.visible)
                        menuButton.menu.close()
                    else
                        menuButton.menu.open()
                }
                contentItem: TvrIcon {
                    glyph: "\ue5d3" // more_horiz
                    size: 20
                    color: TvrPalette.textSecondary
                }

                Component {
                    id: menuComponent
                    Popup {
                        id: menu
                        objectName: "workbench-card-action-menu"
                        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                        y: menuButton.height
                        x: menuButton.width - width
                        width: 148
                        padding: 4
                        background: TvrPanel { radius: 12 }
                        Column {
                            Repeater {
                                model: root.card.actions.length
                                delegate: ItemDelegate {
                                    id: entry
                                    required property int index
                                    readonly property workbenchCardAction entryAction: root.card.actions[entry.index]
                                    readonly property bool loading: entry.entryAction.loading
                                    objectName: "workbench-action-" + entry.entryAction.key
                                    width: 140
                                    height: 48
                                    enabled: entry.entryAction.enabled && !entry.loading
                                    onClicked: {
                                        menu.close()
                                        root.commandRequested(entry.entryAction.key)
                                    }
                                    contentItem: Row {
                                        spacing: TvrSpacing.x2
                                        BusyIndicator {
                                            visible: entry.loading
                                            running: OnScreen.shown
                                            anchors.verticalCenter: parent.verticalCenter
                                            width: 14
                                            height: 14
                                            padding: 0
                                        }
                                        TvrText {
                                            anchors.verticalCenter: parent.verticalCenter
                                            text: entry.entryAction.label
                                            textStyle: TvrTypography.body
                                            color: entry.entryAction.destructive ? TvrPalette.accentText : TvrPalette.textBody
                                            opacity: entry.enabled ? 1 : 0.4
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
