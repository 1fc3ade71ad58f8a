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

    // Rows scrolled out are kept for the rows scrolled in, one pool for the
    // rows of special cards and one for the others. A special row's card is
    // the shelf's: kept by row and item while no row shows it, so the row that
    // comes back to an item gets its own card again (the list hands out the
    // row that went first, which showed another).
    reuseItems: true

    SpecialCardShelf {
        id: shelf
        width: root.rowWidth
        section: root.section
    }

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
        // The special card shown, lent by the shelf while the row shows it.
        property SpecialFeedItemCard specialCardItem: null
        // Out of view (made ahead by the cache) or in a hidden window: no web
        // view, no animation. A row kept for reuse has given its card back.
        readonly property bool cardInView: root.windowShown && rowItem.visible && rowItem.settled
                                           && rowItem.y + rowItem.height > root.contentY
                                           && rowItem.y < root.contentY + root.height

        // The row's item as its card: the card it shows while it is the same
        // item, else another from the shelf. A card whose row now holds
        // another item goes: its item may be gone, and its state with it.
        function showCard() {
            if (rowItem.takingRoles)
                return
            const shown = rowItem.specialCardItem
            if (shown !== null && rowItem.special && shown.feedItemId === rowItem.specialItemId
                    && shown.card === rowItem.specialCard) {
                shown.row = rowItem.index
                shown.title = rowItem.specialTitle
                shown.summary = rowItem.specialSummary
                return
            }
            rowItem.specialCardItem = null
            if (shown !== null)
                shelf.discard(shown)
            if (!rowItem.special || rowItem.index < 0 || rowItem.specialCard === FeedListRowModel.NoSpecialCard)
                return
            const card = shelf.take(specialSlot, rowItem.index, rowItem.specialItemId, rowItem.specialKind,
                                    rowItem.specialCard, rowItem.specialTitle, rowItem.specialSummary)
            card.inView = Qt.binding(() => rowItem.cardInView)
            rowItem.specialCardItem = card
        }
        // Kept while its item is still the row's (a row whose item was
        // removed reads index -1).
        function giveCardBack() {
            const shown = rowItem.specialCardItem
            rowItem.specialCardItem = null
            if (shown === null)
                return
            if (rowItem.index >= 0)
                shelf.park(shown, rowItem.specialKind)
            else
                shelf.discard(shown)
        }
        Component.onDestruction: rowItem.giveCardBack()
        // A row takes its roles one by one when it is made and when it is
        // taken from the pool: it reads them once it has them all, not a card
        // for each step. (A live row's item changes by the same steps; it has
        // no card until it knows which card it draws.)
        property bool takingRoles: true
        Component.onCompleted: {
            rowItem.takingRoles = false
            rowItem.showCard()
        }
        onIndexChanged: rowItem.showCard()
        onRowKindChanged: rowItem.showCard()
        onSpecialItemIdChanged: rowItem.showCard()
        onSpecialCardChanged: rowItem.showCard()
        onSpecialTitleChanged: rowItem.showCard()
        onSpecialSummaryChanged: rowItem.showCard()

        // Laid out at once: a reused row would otherwise keep the last card's
        // height until the frame's layout pass, after the list placed it, and a
        // row scrolled in above the view would push the rows in view by the
        // difference.
        ListView.onReused: {
            rowItem.takingRoles = false
            rowItem.showCard()
            ItemLayout.layOutNow(rowItem)
            settleLater.restart()
        }

        // A row taken from the pool is shown before it has read its new item
        // and before the list has moved it from its old place: in that moment
        // it must not count as in view, or its card makes a cover's web view
        // for an item bound for the cache and drops it in the same frame.
        // Settled after the pass that placed it.
        property bool settled: true
        ListView.onPooled: {
            settleLater.stop()
            rowItem.settled = false
            rowItem.takingRoles = true
            rowItem.giveCardBack()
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

            // Holds the shelf's card: its height at once, where a column
            // would place it only in the next polish, after the list's.
            Item {
                id: specialSlot
                width: body.width
                height: rowItem.specialCardItem !== null ? rowItem.specialCardItem.height : 0
            }
        }
    }
    delegate: DelegateChooser {
        role: "rowKind"
        DelegateChoice {
            roleValue: FeedListRowModel.SpecialRow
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
