pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// A sideways scrolling strip of pill tabs, one per category. The selection lives
// with the owner: it passes `selectedKey` in and receives taps through
// `selected`, also on the selected tab. The
// selected tab is scrolled into view after the first frame and whenever the
// selection or the items change; the wheel scrolls the strip only while it
// can move, else the enclosing list gets it.
Item {
    id: root
    // The tabs in order, each with its stable key and its label.
    required property FilterCategoryListModel model
    // "" while none is selected.
    required property string selectedKey
    required property string keyPrefix
    // Inside a panel: no fill of its own.
    property bool embedded: false
    property real horizontalPadding: (embedded ? 36 : 12) * TvrScreenUtil.spacingScale
    property real verticalPadding: 10 * TvrScreenUtil.spacingScale

    signal selected(string key)

    readonly property alias strip: strip
    // A scroll towards the selected tab is under way.
    readonly property bool revealing: reveal.running

    function maxOffset() { return Math.max(0, strip.contentWidth - strip.width) }
    function revealSelected() {
        const index = root.model ? root.model.indexOf(root.selectedKey) : -1
        const tab = index >= 0 ? tabs.itemAt(index) : null
        if (!tab || strip.width <= 0)
            return
        const target = KnowledgeSourceRules.tabRevealOffset(row.x + tab.x, tab.width, strip.contentX, strip.width,
                                                            0, root.maxOffset())
        if (isNaN(target))
            return
        reveal.stop()
        reveal.from = strip.contentX
        reveal.to = target
        reveal.start()
    }

    implicitHeight: 30 + 2 * verticalPadding
    onSelectedKeyChanged: revealLater.restart()
    onModelChanged: revealLater.restart()
    Component.onCompleted: revealLater.restart()

    // Once the tabs are laid out; several changes in one turn reveal once.
    Timer {
        id: revealLater
        interval: 0
        onTriggered: root.revealSelected()
    }

    Rectangle {
        anchors.fill: parent
        color: root.embedded ? "transparent" : TvrPalette.background
    }

    HorizontalWheelScrollArea {
        anchors.fill: parent
        flickable: strip

        Flickable {
            id: strip
            objectName: root.keyPrefix + "-category-tabs"
            anchors.fill: parent
            // Dragged by the handler below; a Flickable of its own would take every wheel event.
            interactive: false
            clip: true
            contentWidth: row.width + 2 * root.horizontalPadding
            contentHeight: height

            Row {
                id: row
                x: root.horizontalPadding
                y: root.verticalPadding
                // The tabs start at the left edge even when they do not fill the strip.
                width: Math.max(implicitWidth, strip.width - 2 * root.horizontalPadding)
                spacing: 10 * TvrScreenUtil.spacingScale
                // New tabs or labels move the tabs.
                onImplicitWidthChanged: revealLater.restart()

                Repeater {
                    id: tabs
                    model: root.model
                    delegate: TvrPillTab {
                        id: tab
                        required property string key
                        required label
                        objectName: root.keyPrefix + "-category-tab-" + tab.key
                        selected: tab.key === root.selectedKey
                        horizontalPadding: 14
                        onTapped: root.selected(tab.key)
                    }
                }
            }
        }

        DragHandler {
            id: drag
            target: null
            xAxis.enabled: true
            yAxis.enabled: false
            property real startOffset: 0
            onActiveChanged: if (active) { reveal.stop(); startOffset = strip.contentX }
            onTranslationChanged: {
                if (active)
                    strip.contentX = Math.max(0, Math.min(root.maxOffset(), startOffset - translation.x))
            }
        }
    }

    NumberAnimation {
        id: reveal
        target: strip
        property: "contentX"
        duration: 240
        easing.type: Easing.OutCubic
    }
}
