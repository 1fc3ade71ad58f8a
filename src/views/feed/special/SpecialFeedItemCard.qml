pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// The card the feed list places for an aggregate item, chosen by its kind:
// the diagnosis card, the agent workbench card (four kinds), the daily brief
// or the value-communication card. Their state is kept per item by the
// section, so this delegate may come and go. At most 1180 wide and centred.
Item {
    id: root
    objectName: "feed-special-card-" + root.feedItemId
    required property FeedListSectionState section
    required property int row
    required property int card // FeedListRowModel.SpecialCard
    required property string feedItemId
    required property string title
    required property string summary
    // False while the card is scrolled out of view or its window is hidden.
    property bool inView: true

    readonly property real cardWidth: Math.min(root.width, 1180)
    readonly property DiagnosticLinkComplianceCardState diagnosticState: root.card === FeedListRowModel.DiagnosisCard
                                                                         ? root.section.diagnosticCardState(root.row) : null
    readonly property AgentWorkbenchCardState workbenchState: root.card === FeedListRowModel.WorkbenchCard
                                                              ? root.section.agentWorkbenchCardState(root.row) : null
    readonly property MarketValueBriefCardState briefState: root.card === FeedListRowModel.DailyBriefCard
                                                            ? root.section.marketValueBriefCardState(root.row) : null
    readonly property ValueCommunicationCardState valueState: root.card === FeedListRowModel.ValueCommunicationCard
                                                              ? root.section.valueCommunicationCardState(root.row) : null
    // The card drawn: none while its state is missing, or while the row is
    // gone from the list (its index reads -1 when its item is removed, before
    // the list reuses or releases it).
    readonly property int shownCard: root.row >= 0 && (root.diagnosticState !== null
                                                        || root.workbenchState !== null || root.briefState !== null
                                                        || root.valueState !== null)
                                     ? root.card : FeedListRowModel.NoSpecialCard

    // The states the drawn card reads: the row's, kept while the row is gone.
    // The card and its parts, made in contexts of their own, outlive the
    // row's bindings and would read none.
    property DiagnosticLinkComplianceCardState shownDiagnosticState: root.diagnosticState
    property AgentWorkbenchCardState shownWorkbenchState: root.workbenchState
    property MarketValueBriefCardState shownBriefState: root.briefState
    property ValueCommunicationCardState shownValueState: root.valueState
    function keepShownStates() {
        if (root.diagnosticState !== null)
            root.shownDiagnosticState = root.diagnosticState
        if (root.workbenchState !== null)
            root.shownWorkbenchState = root.workbenchState
        if (root.briefState !== null)
            root.shownBriefState = root.briefState
        if (root.valueState !== null)
            root.shownValueState = root.valueState
    }
    onDiagnosticStateChanged: root.keepShownStates()
    onWorkbenchStateChanged: root.keepShownStates()
    onBriefStateChanged: root.keepShownStates()
    onValueStateChanged: root.keepShownStates()
    // From here on only a state replaces a state.
    Component.onCompleted: {
        root.shownDiagnosticState = root.diagnosticState
        root.shownWorkbenchState = root.workbenchState
        root.shownBriefState = root.briefState
        root.shownValueState = root.valueState
    }

    implicitHeight: content.height

    Column {
        id: content
        width: root.cardWidth
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            model: root.shownCard === FeedListRowModel.NoSpecialCard ? [] : [root.shownCard]
            delegate: DelegateChooser {
                role: "modelData"
                DelegateChoice {
                    roleValue: FeedListRowModel.DiagnosisCard
                    DiagnosticLinkComplianceCard {
                        width: content.width
                        height: implicitHeight
                        card: root.shownDiagnosticState.card
                        cardState: root.shownDiagnosticState
                        inView: root.inView
                    }
                }
                DelegateChoice {
                    roleValue: FeedListRowModel.WorkbenchCard
                    AgentWorkbenchCard {
                        width: content.width
                        height: implicitHeight
                        cardState: root.shownWorkbenchState
                        inView: root.inView
                    }
                }
                DelegateChoice {
                    roleValue: FeedListRowModel.DailyBriefCard
                    MarketValueDailyBriefCard {
                        width: content.width
                        height: implicitHeight
                        cardState: root.shownBriefState
                        inView: root.inView
                    }
                }
                DelegateChoice {
                    roleValue: FeedListRowModel.ValueCommunicationCard
                    ValueCommunicationWorkbenchCard {
                        width: content.width
                        height: implicitHeight
                        cardState: root.shownValueState
                        inView: root.inView
                    }
                }
            }
        }
    }
}
