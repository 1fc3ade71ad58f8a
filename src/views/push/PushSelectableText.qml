import QtQuick
import TvrTerminal

// Server text as plain, selectable text, optionally cut after some lines.
Item {
    id: root
    property alias text: edit.text
    // 0: no limit.
    property int maximumLineCount: 0
    property tvrTextStyle textStyle: TvrTypography.body
    // A click without a drag: the text takes the press for selecting, so a
    // tappable owner would not see it otherwise.
    signal tapped

    implicitWidth: edit.implicitWidth
    implicitHeight: root.maximumLineCount > 0
                    ? Math.min(edit.contentHeight, Math.ceil(root.maximumLineCount * fontMetrics.lineSpacing))
                    : edit.contentHeight
    clip: root.maximumLineCount > 0

    FontMetrics {
        id: fontMetrics
        font: edit.font
    }

    TextEdit {
        id: edit
        width: root.width
        textFormat: TextEdit.PlainText
        readOnly: true
        selectByMouse: true
        wrapMode: TextEdit.Wrap
        color: root.textStyle.color
        selectionColor: TvrPalette.accentSoftStrong
        font: root.textStyle.font

        TapHandler {
            onTapped: root.tapped()
        }
    }
}
