import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/stocks/<code>/interactions?name=": the interaction-platform questions of a company.
Page {
    id: page
    objectName: "push-hdy-list-page"
    required property string location
    required property string stockCode
    required property string stockName
    readonly property PushTargetViewModel vm: PushTargetViewModel {
        services: AppServices
        navigation: AppNavigation
        kind: PushTargetViewModel.HdyList
        argument: page.stockCode
        stockName: page.stockName
    }

    title: page.vm.title
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-hdy-list-page"
        showBack: page.StackView.index > 0
    }

    PushListFrame {
        anchors.fill: parent
        vm: page.vm
        interactionRows: true
    }
}
