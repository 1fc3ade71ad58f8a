import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/sentiment/<id>": one sentiment article.
Page {
    id: page
    objectName: "push-sentiment-detail-page"
    required property string location
    required property string sentimentId
    // Travels with the push; the page does not use it.
    property string tab
    readonly property PushTargetViewModel vm: PushTargetViewModel {
        services: AppServices
        navigation: AppNavigation
        kind: PushTargetViewModel.SentimentDetail
        argument: page.sentimentId
    }

    title: page.vm.title
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-sentiment-detail-page"
        showBack: page.StackView.index > 0
    }

    PushDetailFrame {
        anchors.fill: parent
        vm: page.vm
        pageTitle: page.title
    }
}
