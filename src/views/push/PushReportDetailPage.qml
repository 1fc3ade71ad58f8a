import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/reports/<id>": one report, loaded by its id.
Page {
    id: page
    objectName: "push-report-detail-page"
    required property string location
    required property string reportId
    readonly property PushTargetViewModel vm: PushTargetViewModel {
        services: AppServices
        navigation: AppNavigation
        kind: PushTargetViewModel.ReportDetail
        argument: page.reportId
    }

    title: page.vm.title
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-report-detail-page"
        showBack: page.StackView.index > 0
    }

    PushDetailFrame {
        anchors.fill: parent
        vm: page.vm
        pageTitle: page.title
    }
}
