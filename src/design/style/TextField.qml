import QtQuick
import QtQuick.Controls.impl
import QtQuick.Templates as T
import TvrTerminal

T.TextField {
    id: control

    implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                   || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding,
                             placeholder.implicitHeight + topPadding + bottomPadding)

    leftPadding: 14 * TvrScreenUtil.spacingScale
    rightPadding: 14 * TvrScreenUtil.spacingScale
    topPadding: 12 * TvrScreenUtil.spacingScale
    bottomPadding: 12 * TvrScreenUtil.spacingScale

    font: TvrTypography.bodyLargeFont
    color: TvrPalette.textBody
    selectionColor: TvrPalette.accentSoftStrong
    selectedTextColor: TvrPalette.textPrimary
    placeholderTextColor: TvrPalette.textTertiary
    verticalAlignment: TextInput.AlignVCenter

    PlaceholderText {
        id: placeholder
        x: control.leftPadding
        y: control.topPadding
        width: control.width - (control.leftPadding + control.rightPadding)
        height: control.height - (control.topPadding + control.bottomPadding)
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        verticalAlignment: control.verticalAlignment
        visible: !control.length && !control.preeditText && (!control.activeFocus || control.horizontalAlignment !== Qt.AlignHCenter)
        elide: Text.ElideRight
        renderType: control.renderType
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 44
        radius: 14
        color: "transparent"
        border.width: control.activeFocus ? 1.4 : 1
        border.color: control.activeFocus ? TvrPalette.accent : TvrPalette.border
    }
}
