pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// One record: level tile, title with the unread dot, module and time, the
// summary and the status, source and tag pills. A tap marks it read.
Item {
    id: root
    objectName: "notification-record-" + root.recordId
    required property string recordId
    required property string title
    required property string summary
    required property string module
    required property string source
    required property string timeText
    required property int level // NotificationRecordListModel.Level
    required property string statusLabel
    required property bool isUnread
    required property var tags
    signal tapped()

    readonly property color levelColor: root.level === NotificationRecordListModel.HighLevel ? TvrPalette.warningText
                                        : (root.level === NotificationRecordListModel.SuccessLevel ? TvrPalette.successText
                                                                                                   : TvrPalette.accentText)
    readonly property color levelTint: root.level === NotificationRecordListModel.HighLevel ? TvrPalette.warningSoft
                                       : (root.level === NotificationRecordListModel.SuccessLevel ? TvrPalette.successSoft
                                                                                                  : TvrPalette.accentSoft)
    readonly property string levelGlyph: root.level === NotificationRecordListModel.UrgentLevel ? "\ue645" // priority_high
                                         : root.level === NotificationRecordListModel.HighLevel ? "\ue7f7" // notifications_active
                                         : root.level === NotificationRecordListModel.SuccessLevel ? "\ue86c" // check_circle
                                         : "\ue7f4" // notifications

    implicitHeight: body.implicitHeight + 2 * TvrSpacing.x4

    HoverHandler {
        id: hover
        cursorShape: Qt.PointingHandCursor
    }
    TapHandler {
        onTapped: root.tapped()
    }

    TvrPanel {
        anchors.fill: parent
        radius: 12
        color: hover.hovered ? TvrPalette.surfaceHover : TvrPalette.surface
    }

    Item {
        anchors.fill: parent
        RowLayout {
            id: body
            anchors.fill: parent
            anchors.margins: TvrSpacing.x4
            spacing: TvrSpacing.x3

            Rectangle {
                objectName: "notification-record-tile"
                Layout.alignment: Qt.AlignTop
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 10
                color: root.levelTint
                TvrIcon {
                    anchors.centerIn: parent
                    glyph: root.levelGlyph
                    size: 22
                    color: root.levelColor
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: TvrSpacing.x1

                RowLayout {
                    Layout.fillWidth: true
                    spacing: TvrSpacing.x2
                    TvrText {
                        Layout.fillWidth: true
                        text: root.title
                        textStyle: TvrTypography.bodyStrong
                        color: TvrPalette.textPrimary
                        wrapMode: Text.Wrap
                    }
                    Rectangle {
                        objectName: "notification-record-unread-dot"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 6
                        visible: root.isUnread
                        width: 8
                        height: 8
                        radius: 4
                        color: TvrPalette.accent
                    }
                }
                TvrText {
                    objectName: "notification-record-meta"
                    Layout.fillWidth: true
                    text: root.module + " · " + root.timeText
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textTertiary
                    elide: Text.ElideRight
                }
                TvrText {
                    Layout.fillWidth: true
                    Layout.topMargin: TvrSpacing.x1
                    text: root.summary
                    textStyle: TvrTypography.body
                    color: TvrPalette.textBody
                    wrapMode: Text.Wrap
                }
                Flow {
                    Layout.fillWidth: true
                    Layout.topMargin: TvrSpacing.x2
                    spacing: TvrSpacing.x2
                    PillTag {
                        objectName: "notification-record-status"
                        text: root.statusLabel
                        textColor: root.levelColor
                        color: root.levelTint
                    }
                    PillTag {
                        text: root.source
                        textColor: TvrPalette.textSecondary
                        color: TvrPalette.surfaceMuted
                    }
                    Repeater {
                        model: root.tags
                        delegate: PillTag {
                            required property string modelData
                            text: modelData
                            textColor: TvrPalette.textPrimary
                            color: TvrPalette.background
                        }
                    }
                }
            }
        }
    }
}
