pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The card the feed list places for an aggregate item: the diagnosis card
// for its kind; the other kinds keep the neutral panel for now. At most 1180
// wide and centred.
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
    readonly property real cardWidth: Math.min(root.width, 1180)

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
            model: root.diagnosis ? 0 : 1
            SpecialFeedItemSlot {
                width: content.width
                feedItemId: root.feedItemId
                title: root.title
                summary: root.summary
            }
        }
    }
}
