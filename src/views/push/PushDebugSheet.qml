pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "推送调试": the envelope files of the debug folder; choosing one delivers it
// as a live notification open and closes the sheet. A file that cannot be
// read keeps the sheet open with the reason.
Drawer {
    id: sheet
    objectName: "push-debug-sheet"
    property string folder: ""

    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: Math.min(column.implicitHeight + 2 * TvrSpacing.x5, parent ? parent.height * 0.8 : 480)
    modal: true
    dim: true
    background: Rectangle {
        color: TvrPalette.surface
        radius: 20
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 20
            color: TvrPalette.surface
        }
    }

    // The folder may have changed since the sheet was last open.
    onAboutToShow: sheet.files.refresh()

    // The sheet's files, reachable from outside for tests and tools.
    readonly property PushDebugLauncherModel files: PushDebugLauncherModel {
        folder: sheet.folder
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: TvrSpacing.x5
        anchors.topMargin: TvrSpacing.x3
        spacing: TvrSpacing.x3

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 36
            height: 4
            radius: 2
            color: TvrPalette.border
        }
        TvrText {
            Layout.fillWidth: true
            text: "推送调试"
            textStyle: TvrTypography.panelTitle
        }
        TvrText {
            objectName: "push-debug-folder"
            Layout.fillWidth: true
            text: sheet.folder
            textStyle: TvrTypography.caption
            color: TvrPalette.textSecondary
            elide: Text.ElideMiddle
        }
        TvrText {
            objectName: "push-debug-error"
            Layout.fillWidth: true
            visible: sheet.files.error !== ""
            text: sheet.files.error
            textStyle: TvrTypography.body
            color: TvrPalette.accentText
            wrapMode: Text.Wrap
        }
        TvrText {
            objectName: "push-debug-empty"
            Layout.fillWidth: true
            visible: list.count === 0 && sheet.files.error === ""
            text: "文件夹中没有 .json 文件"
            textStyle: TvrTypography.body
            color: TvrPalette.textSecondary
        }
        ListView {
            id: list
            objectName: "push-debug-files"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.maximumHeight: sheet.parent ? sheet.parent.height * 0.8 - 160 : 320
            Layout.minimumHeight: 0
            clip: true
            spacing: TvrSpacing.x2
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.files
            delegate: AbstractButton {
                id: option
                required property int index
                required property string fileName
                objectName: "push-debug-file-" + option.fileName
                width: ListView.view.width
                implicitHeight: implicitContentHeight + 2 * TvrSpacing.x3
                hoverEnabled: true
                onClicked: {
                    if (sheet.files.deliver(option.index))
                        sheet.close()
                }
                background: Rectangle {
                    radius: 12
                    color: option.hovered ? TvrPalette.surfaceSubtle : TvrPalette.surfaceMuted
                    border.color: TvrPalette.borderSubtle
                }
                contentItem: TvrText {
                    leftPadding: TvrSpacing.x4
                    rightPadding: TvrSpacing.x4
                    text: option.fileName
                    textStyle: TvrTypography.body
                    elide: Text.ElideMiddle
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
