pragma ComponentBehavior: Bound
import QtQuick
import Qt.labs.qmlmodels
import TvrTerminal

// The home feed: one virtualised list of the section's rows (one or two
// ordinary cards, or one special card), with the owner's content as its
// header and the section's loading, error and empty views and the paging
// footer as its footer. The section's filter tabs are not drawn here: the
// home screen's own category choice reaches the section as its target.
// (Views built on need are repeaters of at most one: a 6.4 Loader or list
// view header/footer cannot create components of a bound file; the footer
// therefore comes from HomeFeedListFooterProvider.)
ListView {
    id: root
    objectName: "functional-home-feed"

    required property FeedListSectionState section
    // Shown above the rows (the urgent reminder card); none by default. Declare
    // it in a file that is not bound, for the reason above.
    property Component headerContent: null
    // The side inset of the rows and state views.
    property real horizontalInset: TvrScreenUtil.spacingValue(14)

    readonly property real rowWidth: Math.max(0, root.width - 2 * root.horizontalInset)
    readonly property real gap: TvrScreenUtil.spacingValue(12)
    readonly property int columns: root.section.rows.columns
    readonly property bool windowShown: root.Window.visibility !== Window.Hidden
                                        && root.Window.visibility !== Window.Minimized

    model: root.section.rows
    clip: true
    boundsBehavior: Flickable.DragAndOvershootBounds
    header: root.headerContent

    Binding {
        target: root.section
        property: "listWidth"
        value: root.rowWidth
    }

    onContentYChanged: root.section.maybeLoadMore(root.contentHeight, root.contentY - root.originY, root.height)

    // Rows scrolled out are kept for the rows scrolled in, in one pool per
    // special kind: a row taken over by another of its kind keeps the card's
    // items and only reads the new item into them (the same item when it is
    // scrolled back to), where making a special card costs more than a frame.
    reuseItems: true

    component FeedRow: Item {
        id: rowItem

        required property int index
        required property int rowKind
        required property var cards
        required property string specialItemId
        required property string specialKind
        required property int specialCard
        required property string specialTitle
        required property string specialSummary
        required property int topSpacing

        readonly property bool special: rowItem.rowKind === FeedListRowModel.SpecialRow

        // Laid out at once: a reused row would otherwise keep the last card's
        // height until the frame's layout pass, after the list placed it, and a
        // row scrolled in above the view would push the rows in view by the
        // difference.
        ListView.onReused: {
            ItemLayout.layOutNow(rowItem)
            settleLater.restart()
        }

        // A row taken from the pool is shown before it has read its new item
        // and before the list has moved it from its old place: in that moment
        // it must not count as in view, or its card makes a cover's web view
        // for the last item, or for an item bound for the cache, and drops it
        // in the same frame. Settled after the pass that placed it.
        property bool settled: true
        ListView.onPooled: {
            settleLater.stop()
            rowItem.settled = false
        }
        Timer {
            id: settleLater
            interval: 0
            onTriggered: rowItem.settled = true
        }

        width: root.width
        height: body.y + body.height

        Item {
            id: body
            x: root.horizontalInset
            y: TvrScreenUtil.spacingValue(rowItem.topSpacing)
            width: root.rowWidth
            height: rowItem.special ? specialSlot.height : cardRow.height

            OrdinaryFeedItemsRow {
                id: cardRow
                visible: !rowItem.special
                width: body.width
                height: visible ? implicitHeight : 0
                columns: root.columns
                cards: rowItem.special ? [] : rowItem.cards
                onCardTapped: column => root.section.rows.tapCard(rowItem.index, column)
                onActionTriggered: (column, actionIndex) => root.section.rows.triggerAction(rowItem.index, column, actionIndex)
            }

            Column {
                id: specialSlot
                width: body.width

                Repeater {
                    model: rowItem.special ? 1 : 0

                    SpecialFeedItemCard {
                        width: body.width
                        section: root.section
                        row: rowItem.index
                        card: rowItem.specialCard
                        feedItemId: rowItem.specialItemId
                        title: rowItem.specialTitle
                        summary: rowItem.specialSummary
                        // Out of view (made ahead by the cache, or hidden while kept
                        // for reuse) or in a hidden window: no web view, no
                        // animation. The row is gone first when it is released.
                        inView: root.windowShown && rowItem !== null && rowItem.visible && rowItem.settled
                                  && rowItem.y + rowItem.height > root.contentY
                                  && rowItem.y < root.contentY + root.height
                    }
                }
            }
        }
    }
    delegate: DelegateChooser {
        role: "specialKind"
        DelegateChoice {
            roleValue: "diagnosticLinkCompliance"
            FeedRow {}
        }
        DelegateChoice {
            roleValue: "investorRelations"
            FeedRow {}
        }
        DelegateChoice {
            roleValue: "informationDisclosure"
            FeedRow {}
        }
        DelegateChoice {
            roleValue: "sentimentMonitoring"
            FeedRow {}
        }
        DelegateChoice {
            roleValue: "intelligenceMining"
            FeedRow {}
        }
        DelegateChoice {
            roleValue: "marketValueManagement"
            FeedRow {}
        }
        DelegateChoice {
            roleValue: "valueCommunicationWorkbench"
            FeedRow {}
        }
        // Ordinary rows.
        DelegateChoice {
            FeedRow {}
        }
    }

    footer: footerProvider.component

    HomeFeedListFooterProvider {
        id: footerProvider
        section: root.section
        width: root.width
        horizontalInset: root.horizontalInset
    }
}
