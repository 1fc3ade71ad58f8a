import QtQuick
import QtQuick.Layouts
import TvrTerminal

// One interaction question: who asked and when, the question and the
// company's answer. List rows cut both texts and show a chevron.
Rectangle {
    id: root
    required property string questioner
    required property string question
    required property string answer
    required property string questionTime
    property bool showChevron: false
    // 0: no limit.
    property int questionLineCount: 0
    property int answerLineCount: 0
    // The whole card reacts to a tap (list rows).
    property bool tappable: false
    signal tapped

    implicitHeight: column.implicitHeight + 2 * TvrSpacing.x4
    radius: 16
    color: TvrPalette.surface
    border.color: TvrPalette.borderSubtle

    TapHandler {
        enabled: root.tappable
        onTapped: root.tapped()
    }
    HoverHandler {
        enabled: root.tappable
        cursorShape: Qt.PointingHandCursor
    }

    TvrText {
        objectName: "push-hdy-card-empty"
        anchors.centerIn: parent
        visible: root.question === "" && root.answer === ""
        text: "暂无数据"
        textStyle: TvrTypography.body
        color: TvrPalette.textSecondary
    }

    ColumnLayout {
        id: column
        visible: root.question !== "" || root.answer !== ""
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: TvrSpacing.x4
        spacing: TvrSpacing.x3

        RowLayout {
            Layout.fillWidth: true
            spacing: TvrSpacing.x2
            TvrText {
                objectName: "push-hdy-questioner"
                Layout.fillWidth: true
                text: root.questioner + " 问:"
                textFormat: Text.PlainText
                textStyle: TvrTypography.bodyStrong
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            TvrText {
                objectName: "push-hdy-time"
                visible: root.questionTime !== ""
                text: root.questionTime
                textFormat: Text.PlainText
                textStyle: TvrTypography.caption
                color: TvrPalette.textTertiary
                maximumLineCount: 1
            }
            TvrIcon {
                objectName: "push-row-chevron"
                visible: root.showChevron
                glyph: "\ue5cc" // chevron_right
                size: 20
                color: TvrPalette.textTertiary
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: TvrPalette.borderSubtle
        }
        PushSelectableText {
            objectName: "push-hdy-question"
            Layout.fillWidth: true
            visible: root.question !== ""
            text: root.question
            maximumLineCount: root.questionLineCount
            textStyle: TvrTypography.body
            onTapped: if (root.tappable) root.tapped()
        }
        PushHdyAnswer {
            Layout.fillWidth: true
            visible: root.answer !== ""
            answer: root.answer
            maximumLineCount: root.answerLineCount
            onTapped: if (root.tappable) root.tapped()
        }
    }
}
