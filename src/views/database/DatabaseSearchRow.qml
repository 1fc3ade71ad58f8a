pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// The knowledge list's search row: the field (debounced by the controller,
// never while an input method composes; Enter searches at once), its clear
// button or spinner, and the current category's children after it.
Row {
    id: root
    required property DatabasePageViewModel controller
    readonly property real unit: TvrScreenUtil.spacingScale
    readonly property real textUnit: TvrScreenUtil.fontScale * TvrTypography.textScale
    readonly property alias field: field

    spacing: 8 * root.unit
    height: 40

    Rectangle {
        objectName: "database-source-search"
        width: root.width - (selector.visible ? selector.width + root.spacing : 0)
        height: 40
        radius: 12
        color: TvrPalette.surface
        border.width: 1
        border.color: TvrPalette.border

        Item {
            id: searchIcon
            objectName: "database-source-search-icon"
            width: 34
            height: 40
            TvrIcon {
                anchors.centerIn: parent
                glyph: "\ue8b6" // search
                size: 18
                color: TvrPalette.textSecondary
            }
        }
        TextField {
            id: field
            objectName: "database-source-search-field"
            anchors.left: searchIcon.right
            anchors.right: clearBox.left
            anchors.verticalCenter: parent.verticalCenter
            height: 40
            leftPadding: 0
            rightPadding: 0
            topPadding: 10 * root.unit
            bottomPadding: 10 * root.unit
            background: null
            placeholderText: root.controller.searchHint
            placeholderTextColor: TvrPalette.textSecondary
            color: TvrPalette.textBody
            font: TvrTypography.font(13 * root.textUnit, 400)
            inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
            text: root.controller.fieldText
            onTextEdited: root.controller.searchTextEdited(field.text, field.preeditText.length > 0)
            // A composition in progress drops a pending search.
            onPreeditTextChanged: if (field.preeditText.length > 0) root.controller.searchTextEdited(field.text, true)
            onAccepted: root.controller.searchSubmitted(field.text, field.preeditText.length > 0)
            Connections {
                target: root.controller
                function onFieldTextRequested(text: string) {
                    field.text = text
                    field.cursorPosition = text.length
                }
            }
        }
        Item {
            id: clearBox
            anchors.right: parent.right
            width: 34
            height: 40
            CircularProgress {
                objectName: "database-source-search-loading"
                anchors.centerIn: parent
                visible: root.controller.searchLoading
                size: 16
                strokeWidth: 2
            }
            ToolButton {
                objectName: "database-source-search-clear"
                anchors.centerIn: parent
                width: 34
                height: 34
                padding: 0
                visible: !root.controller.searchLoading && field.text.length > 0
                ToolTip.visible: hovered
                ToolTip.text: "清空搜索"
                Accessible.name: "清空搜索"
                contentItem: TvrIcon { glyph: "\ue5cd"; size: 16; color: TvrPalette.textSecondary } // close
                onClicked: root.controller.clearSearch(field.text)
            }
        }
    }
    KnowledgeSourceChildrenSelector {
        id: selector
        visible: root.controller.hasChildren
        height: 40
        width: visible ? implicitWidth : 0
        childCategories: root.controller.childrenData
        onChildSelected: childKey => root.controller.selectChild(childKey)
    }
}
