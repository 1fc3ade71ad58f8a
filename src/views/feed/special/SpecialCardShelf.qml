import QtQuick
import TvrTerminal

// The home feed's special cards, lent to its rows and kept by row and item
// while no row shows them. A row scrolled back to gets its own card again:
// the list's pool hands out the row that went first, and a card read into for
// another item lays all its text out anew, where its own is ready to draw.
// Kept cards are out of view (no web view, no animation) and keep the rows'
// width; beyond `capacity` the longest kept goes. A change of the rows drops
// every kept card it may have moved or emptied: a card is kept only for a row
// that still holds its item, whose state it reads.
// The shelf is transparent and lies outside the view rather than hidden:
// hiding a card, and showing it again, tells each of its items, which costs
// about as much as reading another item in.
Item {
    id: shelf
    objectName: "home-feed-card-shelf"
    x: -100000
    opacity: 0

    property FeedListSectionState section: null
    property int capacity: 8

    // Kept cards ({ card, kind }), the longest kept first. Only take(), park()
    // and dropKept() change it, and a card they discard is off it first.
    property var kept: []

    // The card for the item at `row`, of that special kind, shown in `host`:
    // its own if kept, else a kept card of its kind read into, else a new one.
    function take(host: Item, row: int, feedItemId: string, kind: string, cardType: int, title: string,
                  summary: string): SpecialFeedItemCard {
        const live = shelf.kept
        let at = live.findIndex(entry => entry.kind === kind && entry.card.row === row
                                && entry.card.feedItemId === feedItemId)
        if (at < 0)
            at = live.findIndex(entry => entry.kind === kind)
        let card = null
        if (at >= 0) {
            card = live[at].card
            live.splice(at, 1)
            card.row = row
            card.feedItemId = feedItemId
            card.title = title
            card.summary = summary
        } else {
            card = cardMaker.createObject(shelf, {
                section: shelf.section,
                row: row,
                card: cardType,
                feedItemId: feedItemId,
                title: title,
                summary: summary,
                inView: false
            }) as SpecialFeedItemCard
        }
        shelf.kept = live
        card.parent = host
        return card
    }

    // A card of that special kind no row shows: kept for its row.
    function park(card: SpecialFeedItemCard, kind: string) {
        card.inView = false
        card.parent = shelf
        const live = shelf.kept
        live.push({ card: card, kind: kind })
        while (live.length > shelf.capacity)
            shelf.discard(live.shift().card)
        shelf.kept = live
    }

    // A card whose item may be gone: it goes before the item's state does.
    function discard(card: SpecialFeedItemCard) {
        card.inView = false
        card.parent = null
        card.destroy()
    }

    // Drops the kept cards of rows `from` to `to` (-1: to the end).
    function dropKept(from: int, to: int) {
        const live = []
        for (const entry of shelf.kept) {
            if (entry.card.row >= from && (to < 0 || entry.card.row <= to))
                shelf.discard(entry.card)
            else
                live.push(entry)
        }
        shelf.kept = live
    }

    Connections {
        target: shelf.section ? shelf.section.rows as QtObject : null
        function onModelReset() { shelf.dropKept(0, -1) }
        function onLayoutChanged() { shelf.dropKept(0, -1) }
        function onRowsMoved() { shelf.dropKept(0, -1) }
        function onRowsInserted(parent: var, first: int, last: int) { shelf.dropKept(first, -1) }
        function onRowsRemoved(parent: var, first: int, last: int) { shelf.dropKept(first, -1) }
        function onDataChanged(topLeft: var, bottomRight: var) { shelf.dropKept(topLeft.row, bottomRight.row) }
    }

    Component {
        id: cardMaker
        SpecialFeedItemCard {
            width: parent ? parent.width : 0
        }
    }
}
