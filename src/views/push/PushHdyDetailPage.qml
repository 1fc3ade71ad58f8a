import QtQuick
import QtQuick.Controls
import TvrTerminal

// "/interactions/hdy_<n>": one question with the company's answer.
Page {
    id: page
    objectName: "push-hdy-detail-page"
    required property string location
    required property string interactionId
    readonly property PushTargetViewModel vm: PushTargetViewModel {
        services: AppServices
        navigation: AppNavigation
        kind: PushTargetViewModel.HdyDetail
        argument: page.interactionId
    }

    title: page.vm.title
    background: Rectangle { color: TvrPalette.background }
    header: SubpageAppBar {
        title: page.title
        keyPrefix: "push-hdy-detail-page"
        showBack: page.StackView.index > 0
    }

    PushStateView {
        anchors.fill: parent
        bodyState: page.vm.bodyState
        errorText: page.vm.errorText
        onRetryRequested: page.vm.requestLoad()
    }

    Flickable {
        id: scroller
        objectName: "push-hdy-detail-scroll"
        anchors.fill: parent
        visible: page.vm.bodyState === PushTargetViewModel.Content
        contentWidth: width
        contentHeight: card.height + 2 * TvrSpacing.x5
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        PushHdyCard {
            id: card
            objectName: "push-hdy-detail-card"
            x: (scroller.width - width) / 2
            y: TvrSpacing.x5
            width: Math.min(880, scroller.width - 2 * TvrAdaptive.horizontalPadding)
            height: Math.max(implicitHeight, 120)
            questioner: page.vm.questioner
            question: page.vm.question
            answer: page.vm.answer
            questionTime: page.vm.questionTime
        }
    }
}
