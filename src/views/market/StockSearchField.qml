import QtQuick
import QtQuick.Controls
import TvrTerminal

// The search field of the stock search page, bound both ways to the view
// model's text; Enter submits. Reports compositions so no search runs mid-word.
TextField {
    id: field
    objectName: "stock-search-field"
    required property StockSearchViewModel viewModel
    property bool loading: false
    signal submitted()

    placeholderText: "搜索公司名称或股票代码"
    inputMethodHints: Qt.ImhNoPredictiveText
    leftPadding: 40
    rightPadding: 40
    implicitHeight: 44
    text: viewModel.text
    onTextChanged: viewModel.updateInput(text, inputMethodComposing)
    onInputMethodComposingChanged: viewModel.updateInput(text, inputMethodComposing)
    onAccepted: field.submitted()

    TvrIcon {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        glyph: "\ue8b6" // search
        size: 20
        color: TvrPalette.textTertiary
    }
    BusyIndicator {
        objectName: "stock-search-field-progress"
        anchors.right: parent.right
        anchors.rightMargin: 11
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        padding: 0
        visible: field.loading
        running: OnScreen.shown
    }
    ToolButton {
        objectName: "stock-search-clear"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        visible: !field.loading && field.text.length > 0
        width: 32
        height: 32
        ToolTip.text: "清空搜索"
        ToolTip.visible: hovered
        contentItem: TvrIcon { glyph: "\ue5cd"; size: 18; color: TvrPalette.textSecondary } // close
        onClicked: field.viewModel.clearText()
    }
}
