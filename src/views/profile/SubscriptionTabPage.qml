pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import TvrTerminal

// One tab's sections as cards; keeps its own scroll position.
ListView {
    id: root
    required property SubscriptionSectionListModel sections
    signal itemToggled(string itemId, bool enabled)
    signal sectionToggled(string sectionKey, bool enabled)

    clip: true
    model: root.sections
    spacing: 12
    topMargin: 4
    bottomMargin: 24
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    delegate: SubscriptionSectionCard {
        width: root.width - 32
        x: 16
        onItemToggled: (itemId, enabled) => root.itemToggled(itemId, enabled)
        onSectionToggled: (sectionKey, enabled) => root.sectionToggled(sectionKey, enabled)
    }
}
