pragma ComponentBehavior: Bound
import QtQuick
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
    required property string kind
    required property string feedItemId
    required property string title
    required property string summary
    // False while the card is scrolled out of view or its window is hidden.
    property bool inView: true

    readonly property bool diagnosis: root.kind === "diagnosticLinkCompliance"
    readonly property bool workbench: root.kind === "investorRelations" || root.kind === "informationDisclosure"
                                      || root.kind === "sentimentMonitoring" || root.kind === "intelligenceMining"
    readonly property real cardWidth: Math.min(root.width, 1180)
    readonly property AgentWorkbenchCardState workbenchState: root.workbench ? root.section.agentWorkbenchCardState(root.row) : null
    readonly property MarketValueBriefCardState briefState: root.kind === "marketValueManagement"
                                                            ? root.section.marketValueBriefCardState(root.row) : null
    readonly property ValueCommunicationCardState valueState: root.kind === "valueCommunicationWorkbench"
                                                              ? root.section.valueCommunicationCardState(root.row) : null

    implicitHeight: content.height

    Column {
        id: content
        width: root.cardWidth
        anchors.horizontalCenter: parent.horizontalCenter

        Repeater {
            model: root.diagnosis ? 1 : 0
            DiagnosticLinkComplianceCard {
                width: content.width
                height: implicitHeight
                card: root.section.diagnosticCard(root.row)
                cardState: root.section.diagnosticCardState(root.row)
                inView: root.inView
            }
        }
        Repeater {
            model: root.workbenchState ? 1 : 0
            AgentWorkbenchCard {
                width: content.width
                height: implicitHeight
                cardState: root.workbenchState
            }
        }
        Repeater {
            model: root.briefState ? 1 : 0
            MarketValueDailyBriefCard {
                width: content.width
                height: implicitHeight
                cardState: root.briefState
            }
        }
        Repeater {
            model: root.valueState ? 1 : 0
            ValueCommunicationWorkbenchCard {
                width: content.width
                height: implicitHeight
                cardState: root.valueState
            }
        }
    }
}
