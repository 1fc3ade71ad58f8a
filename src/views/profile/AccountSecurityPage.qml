pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import TvrTerminal

// "/profile/account-security": the bound phone number, masked, and the way
// to account cancellation.
ProfileSubpageScaffold {
    id: page
    objectName: "account-security-page"
    required property string location
    readonly property AccountSecurityViewModel security: AccountSecurityViewModel {
        services: AppServices
    }

    keyPrefix: "account-security"
    title: "账号与安全"

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: TvrAdaptive.horizontalPadding
        anchors.rightMargin: TvrAdaptive.horizontalPadding
        anchors.topMargin: TvrSpacing.x4
        spacing: TvrSpacing.x3

        ProfileActionItem {
            objectName: "account-security-phone"
            Layout.fillWidth: true
            title: "手机号"
            TvrText {
                objectName: "account-security-phone-value"
                text: page.security.maskedPhone
                textStyle: TvrTypography.body
                color: TvrPalette.textTertiary
            }
        }
        ProfileActionItem {
            objectName: "account-security-cancel-account"
            Layout.fillWidth: true
            title: "注销账号"
            tappable: true
            onTapped: AppNavigation.pushAppRoute("/profile/account-cancellation")
            TvrIcon { glyph: "\ue5cc"; size: 20; color: TvrPalette.textTertiary } // chevron_right, as the profile's rows
        }
        Item { Layout.fillHeight: true }
    }
}
