import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/stocks/<code>/sentiment?tab=": the sentiment rows of a company under the tab the push named.
Page {
    id: page
    objectName: "push-sentiment-monitor-page"
    required property string location
    required property string stockCode
    required property string tab
    readonly property PushTargetViewModel vm: PushTargetViewModel {
        services: AppServices
        navigation: AppNavigation
        kind: PushTargetViewModel.SentimentMonitor
        argument: page.stockCode
        tab: page.tab
    }

    title: page.vm.title
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-sentiment-monitor-page"
        showBack: page.StackView.index > 0
    }

    PushListFrame {
        anchors.fill: parent
        vm: page.vm
    }
}
