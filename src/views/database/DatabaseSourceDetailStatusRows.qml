pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// Above a knowledge source's text: progress while it loads, the failure with
// "重试", then a gap; nothing otherwise.
Column {
    id: root
    required property DatabaseSourceDetailViewModel detail
    readonly property real unit: TvrScreenUtil.spacingScale

    Item {
        x: 18 * root.unit
        width: parent.width - 36 * root.unit
        height: root.detail.loading || root.detail.hasError ? childrenRect.height + 14 * root.unit : 0
        visible: height > 0
        ProgressBar {
            objectName: "database-source-detail-loading"
            visible: root.detail.loading
            width: parent.width
            height: 2
            indeterminate: true
        }
        Rectangle {
            objectName: "database-source-detail-error"
            visible: root.detail.hasError
            width: parent.width
            height: Math.max(40, errorRow.implicitHeight + 12)
            radius: 8
            color: TvrPalette.warningSoft
            border.width: 1
            border.color: Qt.rgba(TvrPalette.warning.r, TvrPalette.warning.g, TvrPalette.warning.b, 0.24)
            Row {
                id: errorRow
                anchors.verticalCenter: parent.verticalCenter
                x: 12
                width: parent.width - 12 - retryButton.width - 4
                spacing: 8
                TvrIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    glyph: "\ue000" // error
                    size: 18
                    color: TvrPalette.warningText
                }
                TvrText {
                    objectName: "database-source-detail-error-message"
                    anchors.verticalCenter: parent.verticalCenter
                    width: errorRow.width - 26
                    text: root.detail.errorMessage
                    textStyle: TvrTypography.caption
                    color: TvrPalette.textBody
                    wrapMode: Text.Wrap
                }
            }
            Button {
                id: retryButton
                objectName: "database-source-detail-retry"
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                flat: true
                text: "重试"
                onClicked: root.detail.retry()
            }
        }
    }
}
