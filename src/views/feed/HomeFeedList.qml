pragma ComponentBehavior: Bound
import QtQuick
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

    delegate: Item {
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
                        // Out of view (kept by the cache) or in a hidden window: no web
                        // view, no animation. The row is gone first when it is released.
                        inView: root.windowShown && rowItem !== null
                                  && rowItem.y + rowItem.height > root.contentY
                                  && rowItem.y < root.contentY + root.height
                    }
                }
            }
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
