import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/stocks/<code>/reports": the AI visual reports of a company.
Page {
    id: page
    objectName: "push-report-list-page"
    required property string location
    required property string stockCode
    readonly property PushTargetViewModel vm: PushTargetViewModel {
        services: AppServices
        navigation: AppNavigation
        kind: PushTargetViewModel.ReportList
        argument: page.stockCode
    }

    title: page.vm.title
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-report-list-page"
        showBack: page.StackView.index > 0
    }

    PushListFrame {
        anchors.fill: parent
        vm: page.vm
    }
}
