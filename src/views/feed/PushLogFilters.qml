import QtQuick
import QtQuick.Controls
import TvrTerminal

// The push log's filter row: the date range field, then the keyword field.
Item {
    id: root
    objectName: "push-log-filters-row"

    required property FeedCardListController controller

    signal dateFieldTapped()

    implicitHeight: 36

    Rectangle {
        id: dateField
        objectName: "push-log-date-filter"
        width: root.controller.dateFieldWidth(root.width)
        height: parent.height
        radius: 10
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border

        AbstractButton {
            anchors.fill: parent
            onClicked: root.dateFieldTapped()
        }
        TvrIcon {
            id: calendarIcon
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue935" // calendar_today
            size: 16
            color: TvrPalette.accentText
        }
        Text {
            objectName: "push-log-date-label"
            anchors.left: calendarIcon.right
            anchors.leftMargin: 6
            anchors.right: dateEnd.left
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            text: root.controller.dateRangeLabel
            elide: Text.ElideRight
            maximumLineCount: 1
            font: TvrTypography.font(13 * TvrTypography.textScale, 600)
            color: root.controller.hasDateRange ? TvrPalette.textPrimary : TvrPalette.textSecondary
        }
        Item {
            id: dateEnd
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            ToolButton {
                objectName: "push-log-date-clear"
                anchors.fill: parent
                visible: root.controller.hasDateRange
                padding: 0
                ToolTip.text: "清除日期筛选"
                ToolTip.visible: hovered
                contentItem: TvrIcon {
                    glyph: "\ue5cd" // close
                    size: 16
                    color: TvrPalette.textTertiary
                }
                onClicked: root.controller.clearDateRange()
            }
            TvrIcon {
                anchors.centerIn: parent
                visible: !root.controller.hasDateRange
                glyph: "\uebcc" // calendar_month
                size: 16
                color: TvrPalette.textTertiary
            }
        }
    }

    TextField {
        id: keywordField
        objectName: "push-log-keyword-filter"
        x: dateField.width + root.controller.filterGap(root.width)
        width: root.controller.keywordFieldWidth(root.width)
        height: parent.height
        leftPadding: 32
        rightPadding: root.controller.hasKeywordText ? 32 : 10
        verticalAlignment: TextInput.AlignVCenter
        font: TvrTypography.font(13 * TvrTypography.textScale, 400)
        color: TvrPalette.textPrimary
        placeholderText: "搜索推送内容、触发场景、智能体"
        placeholderTextColor: TvrPalette.textTertiary
        inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        selectByMouse: true
        background: Rectangle {
            radius: 10
            color: TvrPalette.surface
            border.width: keywordField.activeFocus ? 1.2 : 1
            border.color: keywordField.activeFocus ? TvrPalette.accent : TvrPalette.border
        }
        // Composition in progress counts as no change yet.
        onTextChanged: root.controller.handleKeywordChanged(text, preeditText.length > 0)
        onPreeditTextChanged: root.controller.handleKeywordChanged(text, preeditText.length > 0)

        TvrIcon {
            x: 10
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue8b6" // search
            size: 16
            color: TvrPalette.textTertiary
        }
        ToolButton {
            objectName: "push-log-keyword-clear"
            anchors.right: parent.right
            anchors.rightMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            width: 24
            height: 24
            padding: 0
            visible: root.controller.hasKeywordText
            ToolTip.text: "清除关键词"
            ToolTip.visible: hovered
            contentItem: TvrIcon {
                glyph: "\ue5cd" // close
                size: 16
                color: TvrPalette.textTertiary
            }
            onClicked: {
                keywordField.clear()
                root.controller.clearKeyword()
            }
        }
    }
}
