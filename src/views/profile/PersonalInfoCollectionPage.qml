pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import TvrTerminal

// "/profile/personal-info-collection": which personal information is
// collected, where the user sees it and why, with links into the application.
ProfileSubpageScaffold {
    id: page
    objectName: "personal-info-collection-page"
    required property string location
    readonly property PersonalInfoCollectionViewModel controller: PersonalInfoCollectionViewModel {
        stockContext: StockContext
        navigation: AppNavigation
    }

    keyPrefix: "personal-info"
    title: "个人信息收集清单"

    ListView {
        id: list
        objectName: "personal-info-list"
        anchors.fill: parent
        anchors.leftMargin: TvrAdaptive.horizontalPadding
        anchors.rightMargin: TvrAdaptive.horizontalPadding
        topMargin: TvrSpacing.x4
        bottomMargin: TvrSpacing.x6
        spacing: TvrSpacing.x4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.controller.groups
        ScrollBar.vertical: ScrollBar {}
        delegate: InfoCollectionGroupCard {
            width: list.width
            onLinkActivated: (location, name) => page.controller.openLink(location, name)
        }
    }
}
