import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The company's answer to an interaction question: a "答" badge beside the
// label and the answer as selectable text.
Rectangle {
    id: root
    objectName: "push-hdy-answer"
    required property string answer
    // 0: no limit.
    property int maximumLineCount: 0
    signal tapped

    implicitHeight: row.implicitHeight + 2 * TvrSpacing.x3
    radius: 12
    color: TvrPalette.surfaceMuted

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: TvrSpacing.x3
        spacing: TvrSpacing.x3

        Rectangle {
            objectName: "push-hdy-answer-badge"
            Layout.alignment: Qt.AlignTop
            implicitWidth: 26
            implicitHeight: 26
            radius: 13
            color: TvrPalette.accentStrong
            border.width: TvrPalette.dark ? 1 : 0
            border.color: TvrPalette.accentBorder
            Text {
                anchors.centerIn: parent
                text: "答"
                color: "white"
                font: TvrTypography.font(13, Font.Bold)
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: TvrSpacing.x1
            TvrText {
                text: "公司官方回复："
                textStyle: TvrTypography.caption
                color: TvrPalette.textSecondary
            }
            PushSelectableText {
                objectName: "push-hdy-answer-text"
                Layout.fillWidth: true
                text: root.answer
                maximumLineCount: root.maximumLineCount
                onTapped: root.tapped()
            }
        }
    }
}
