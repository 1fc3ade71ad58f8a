import QtQuick
import TvrTerminal

// Hands the home feed list its header, the urgent reminder card. A 6.4 list
// view cannot create a header component of a bound file, so the component is
// declared here, in a file that is not, and needs nothing from outside: its
// state is bound onto the header the list made.
QtObject {
    id: provider

    required property ListView view
    property HomeOverviewStatsViewModel stats: null
    // The side inset of the card.
    property real inset: 0

    readonly property Component component: Component {
        Item {
            id: header
            objectName: "home-feed-reminder-header"
            property HomeOverviewStatsViewModel stats: null
            property real inset: 0
            readonly property bool shown: header.stats !== null && header.stats.hasUrgentReminder

            width: header.ListView.view !== null ? header.ListView.view.width : 0
            height: header.shown ? reminder.y + reminder.height + TvrScreenUtil.spacingValue(14) : 0
            visible: header.shown

            MobileAlertCard {
                id: reminder
                x: header.inset
                y: TvrScreenUtil.spacingValue(4)
                width: header.width - 2 * header.inset
                title: header.stats !== null ? header.stats.urgentReminderTitle : ""
                detail: header.stats !== null ? header.stats.urgentReminderDetail : ""
            }
        }
    }

    readonly property list<QtObject> headerBindings: [
        Binding {
            target: provider.view.headerItem
            property: "stats"
            value: provider.stats
        },
        Binding {
            target: provider.view.headerItem
            property: "inset"
            value: provider.inset
        }
    ]
}
