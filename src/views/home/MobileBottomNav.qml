pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// The mobile bottom navigation: one equal-width item per visible tab, its
// highlight following the pager frame by frame.
Item {
    id: root
    objectName: "mobile-bottom-navigation"
    required property HomeViewModel home

    implicitHeight: 64 + 2 * TvrScreenUtil.spacingValue(2)

    // The shadow above the bar.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.top
        height: 14
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: TvrPalette.dark ? Qt.rgba(0, 0, 0, 0.22) : "#0C1F1D1B" }
        }
    }
    Rectangle {
        anchors.fill: parent
        color: TvrPalette.surface
    }
    Rectangle {
        width: parent.width
        height: 1
        color: TvrPalette.borderSubtle
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: TvrAdaptive.width >= 600 ? TvrScreenUtil.spacingValue(14) : TvrScreenUtil.spacingValue(10)
        anchors.rightMargin: anchors.leftMargin
        anchors.topMargin: TvrScreenUtil.spacingValue(2)
        anchors.bottomMargin: TvrScreenUtil.spacingValue(2)
        spacing: 0

        Repeater {
            model: root.home.navigator.tabs
            delegate: BottomNavItem {
                required property int index
                required property string key
                required property string title
                required glyph
                required selectedGlyph
                required property int tabIndex
                readonly property HomeTabNavigator navigator: root.home.navigator
                objectName: "mobile-bottom-nav-item-" + key
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                label: title
                progress: navigator.itemProgress(index, navigator.visualPage,
                                                 navigator.navTransitionFromPage, navigator.navTransitionTargetPage)
                selected: tabIndex === navigator.currentTabIndex
                count: tabIndex === 3 ? root.home.badge.count : 0
                onClicked: navigator.selectTab(tabIndex)
            }
        }
    }
}
