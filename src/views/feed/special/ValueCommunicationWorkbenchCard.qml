pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The value-communication workbench card: header, then the narrative and the
// site block beside the materials from a card width of 900 (stacked below).
// The site's "访问" opens only an http(s) address with a host, in the system
// browser.
Rectangle {
    id: root
    objectName: "value-communication-workbench-card"
    required property ValueCommunicationCardState cardState
    // False while the card is made ahead of a scroll: its two sections are
    // then made over the next frames.
    property bool inView: true

    readonly property bool wide: root.cardState.isWide(root.width)
    readonly property real sideMargin: TvrScreenUtil.spacingValue(root.wide ? 18 : 14)
    readonly property real gap: TvrScreenUtil.spacingValue(root.wide ? 18 : 12)
    readonly property real contentWidth: Math.max(0, root.width - 2 * root.sideMargin)
    // Only the site window's third dot: status words take the palette's text colours.
    readonly property color green: "#529F79"

    function toneColor(tone: int): color {
        if (tone === SpecialCardTone.Green)
            return TvrPalette.successText
        if (tone === SpecialCardTone.Warning)
            return TvrPalette.warningText
        if (tone === SpecialCardTone.Accent)
            return TvrPalette.accentText
        return TvrPalette.textTertiary
    }

    implicitHeight: column.implicitHeight + TvrScreenUtil.spacingValue(18)
    radius: 16
    color: TvrPalette.surfaceElevated
    border.width: 1
    border.color: TvrPalette.border
    clip: true

    TvrBoxShadow {
        anchors.fill: parent
        z: -1
        radius: root.radius
        shadows: TvrPalette.cardShadow
        shapeCovered: true
    }
    Rectangle {
        objectName: "value-communication-accent-line"
        width: parent.width
        height: 4
        color: TvrPalette.accent
    }

    Column {
        id: column
        x: root.sideMargin
        y: TvrScreenUtil.spacingValue(16)
        width: root.contentWidth
        spacing: TvrScreenUtil.spacingValue(12)

        Item {
            id: header
            objectName: "value-communication-workbench-header"
            width: parent.width
            height: Math.max(headerFlow.implicitHeight, runLabel.implicitHeight)
            Flow {
                id: headerFlow
                width: header.width - runLabel.width - TvrScreenUtil.spacingValue(10)
                spacing: TvrScreenUtil.spacingValue(8)
                Rectangle {
                    objectName: "value-communication-agent-badge"
                    visible: root.cardState.tag.length > 0
                    width: badgeText.implicitWidth + 2 * TvrScreenUtil.spacingValue(8)
                    height: headerTitle.implicitHeight
                    radius: 8
                    color: TvrPalette.dark ? "transparent"
                                             : Qt.rgba(TvrPalette.accentSoft.r, TvrPalette.accentSoft.g, TvrPalette.accentSoft.b, 0.7)
                    border.width: 1
                    border.color: TvrPalette.dark ? TvrPalette.accent : TvrPalette.accentBorder
                    Text {
                        id: badgeText
                        anchors.centerIn: parent
                        text: root.cardState.tag
                        textFormat: Text.PlainText
                        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                        color: TvrPalette.accentText
                    }
                }
                Text {
                    id: headerTitle
                    objectName: "value-communication-agent-title"
                    visible: root.cardState.title.length > 0
                    width: Math.min(implicitWidth, headerFlow.width)
                    text: root.cardState.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.family: "TvrNotoSerifSC"
                    font.pixelSize: TvrScreenUtil.fontValue(16)
                    font.weight: Font.ExtraBold
                    lineHeight: 1.2
                    color: TvrPalette.textPrimary
                    transform: Translate { y: -1 }
                }
                Text {
                    objectName: "value-communication-update-mode"
                    visible: root.cardState.updateMode.length > 0
                    width: Math.min(implicitWidth, headerFlow.width)
                    height: headerTitle.implicitHeight
                    verticalAlignment: Text.AlignVCenter
                    text: root.cardState.updateMode
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                    color: TvrPalette.textTertiary
                }
            }
            ValueCommunicationStatusLabel {
                id: runLabel
                anchors.right: parent.right
                y: Math.max(0, (headerTitle.implicitHeight - height) / 2)
                text: root.cardState.statusText
                tint: TvrPalette.successText
                fontSize: 12
            }
        }

        Item {
            id: body
            objectName: root.wide ? "value-communication-desktop-layout" : "value-communication-mobile-layout"
            width: parent.width
            readonly property real columnWidth: root.wide ? (width - root.gap) / 2 : width
            readonly property real rowHeight: Math.max(leftSection.implicitHeight, materials.implicitHeight)
            height: root.wide ? rowHeight : leftSection.implicitHeight + root.gap + materials.implicitHeight

            // Narrative and site.
            IncubatedPart {
                id: leftSection
                width: body.columnWidth
                needed: root.inView
                sourceComponent: Component {
                    Column {
                        spacing: TvrScreenUtil.spacingValue(12)
                        Rectangle {
                            objectName: "value-communication-section-top-border"
                            width: parent.width
                            height: 1
                            color: TvrPalette.border
                        }
                        Rectangle {
                            id: narrative
                            objectName: "value-communication-narrative-tap"
                            width: parent.width
                            height: narrativeColumn.implicitHeight + 2 * TvrScreenUtil.spacingValue(12)
                            radius: root.wide ? 12 : 8
                            // A share of accentSoft's own alpha: the dark one is translucent accent.
                            color: Qt.rgba(TvrPalette.accentSoft.r, TvrPalette.accentSoft.g, TvrPalette.accentSoft.b,
                                           (root.wide ? 1 : 0.42) * TvrPalette.accentSoft.a)
                            border.width: 1
                            border.color: root.wide ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.28)
                                                    : TvrPalette.borderSubtle
                            Accessible.role: Accessible.Button
                            Accessible.name: root.cardState.narrativeTitle
                            Rectangle {
                                anchors.fill: parent
                                radius: parent.radius
                                color: narrativeTap.pressed ? "#24D97757" : narrativeHover.hovered ? "#18D97757" : "transparent"
                            }
                            Column {
                                id: narrativeColumn
                                objectName: "value-communication-narrative-card"
                                x: TvrScreenUtil.spacingValue(12)
                                y: TvrScreenUtil.spacingValue(12)
                                width: parent.width - 2 * x
                                spacing: TvrScreenUtil.spacingValue(8)
                                Row {
                                    width: parent.width
                                    spacing: TvrScreenUtil.spacingValue(6)
                                    TvrIcon {
                                        id: pencil
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\ue3c9" // edit
                                        size: TvrScreenUtil.spacingValue(18)
                                        color: TvrPalette.accentText
                                    }
                                    Text {
                                        id: narrativeTitle
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: root.cardState.narrativeTitle
                                        textFormat: Text.PlainText
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                        color: TvrPalette.textPrimary
                                    }
                                    Text {
                                        objectName: "value-communication-narrative-time"
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: Math.max(0, parent.width - pencil.width - narrativeTitle.width - chevron.width - 3 * parent.spacing)
                                        horizontalAlignment: Text.AlignRight
                                        text: root.cardState.narrativeUpdatedAt
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Normal)
                                        color: TvrPalette.textSecondary
                                    }
                                    TvrIcon {
                                        id: chevron
                                        anchors.verticalCenter: parent.verticalCenter
                                        glyph: "\ue5cc" // chevron_right
                                        size: 20
                                        color: TvrPalette.accentText
                                    }
                                }
                                Text {
                                    width: parent.width
                                    text: root.cardState.narrativeContent.length > 0 ? root.cardState.narrativeContent : "暂无叙事建议。"
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    lineHeight: 1.48
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                    color: TvrPalette.textPrimary
                                }
                            }
                            HoverHandler {
                                id: narrativeHover
                                cursorShape: Qt.PointingHandCursor
                            }
                            TapHandler {
                                id: narrativeTap
                                onTapped: root.cardState.tapNarrative()
                            }
                        }

                        // Site block.
                        Column {
                            objectName: "value-communication-site-card"
                            width: parent.width
                            spacing: TvrScreenUtil.spacingValue(8)
                            Flow {
                                width: parent.width
                                spacing: TvrScreenUtil.spacingValue(6)
                                TvrIcon {
                                    glyph: "\ue80b" // public
                                    size: TvrScreenUtil.spacingValue(18)
                                    color: TvrPalette.accentText
                                }
                                Text {
                                    objectName: "value-communication-site-title"
                                    width: Math.min(implicitWidth, parent.width - TvrScreenUtil.spacingValue(24))
                                    text: root.cardState.siteTitle
                                    textFormat: Text.PlainText
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 2
                                    elide: Text.ElideRight
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                                    color: TvrPalette.textPrimary
                                }
                                ValueCommunicationStatusLabel {
                                    visible: root.cardState.runStatusText.length > 0
                                    text: root.cardState.runStatusText
                                    tint: root.toneColor(root.cardState.runStatusTone)
                                    fontSize: 11
                                }
                                ValueCommunicationStatusLabel {
                                    visible: root.cardState.geoStatusText.length > 0
                                    text: root.cardState.geoStatusText
                                    tint: root.toneColor(root.cardState.geoStatusTone)
                                    fontSize: 11
                                }
                            }
                            Text {
                                objectName: "value-communication-site-description"
                                visible: root.cardState.siteSubtitle.length > 0
                                width: parent.width
                                text: root.cardState.siteSubtitle
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                color: TvrPalette.textTertiary
                            }
                            Rectangle {
                                objectName: "value-communication-site-url-bar"
                                width: parent.width
                                height: Math.max(visit.height, TvrScreenUtil.spacingValue(32)) + TvrScreenUtil.spacingValue(8)
                                radius: 8
                                color: TvrPalette.surface
                                border.width: 1
                                border.color: TvrPalette.borderSubtle
                                Row {
                                    id: dots
                                    x: TvrScreenUtil.spacingValue(10)
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: TvrScreenUtil.spacingValue(4)
                                    Repeater {
                                        model: [TvrPalette.accent, TvrPalette.warning, root.green]
                                        delegate: Rectangle {
                                            required property color modelData
                                            width: TvrScreenUtil.spacingValue(7)
                                            height: width
                                            radius: width / 2
                                            color: Qt.rgba(modelData.r, modelData.g, modelData.b, 0.65)
                                        }
                                    }
                                }
                                Text {
                                    objectName: "value-communication-site-url"
                                    anchors.verticalCenter: parent.verticalCenter
                                    x: dots.x + dots.width + TvrScreenUtil.spacingValue(10)
                                    width: visit.x - x - TvrScreenUtil.spacingValue(8)
                                    text: root.cardState.siteUrl
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
                                    color: root.cardState.siteUrl.length > 0 ? TvrPalette.textSecondary : TvrPalette.textTertiary
                                }
                                Rectangle {
                                    id: visit
                                    objectName: "value-communication-site-visit"
                                    anchors.right: parent.right
                                    anchors.rightMargin: TvrScreenUtil.spacingValue(4)
                                    anchors.verticalCenter: parent.verticalCenter
                                    readonly property bool active: root.cardState.canVisitSite
                                    enabled: visit.active
                                    width: Math.max(44, visitLabel.implicitWidth + 2 * TvrScreenUtil.spacingValue(12))
                                    height: 32
                                    radius: 8
                                    color: visit.active ? TvrPalette.accentStrong
                                                        : Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.38)
                                    Accessible.role: Accessible.Button
                                    Accessible.name: "访问"
                                    SpecialCardButtonLabel {
                                        id: visitLabel
                                        anchors.centerIn: parent
                                        label: "访问"
                                        color: visit.active ? "white" : Qt.rgba(1, 1, 1, 0.72)
                                    }
                                    HoverHandler { cursorShape: Qt.PointingHandCursor }
                                    TapHandler {
                                        id: visitTap
                                        onTapped: root.cardState.visitSite()
                                    }
                                }
                            }
                            Rectangle {
                                objectName: "value-communication-site-channels"
                                visible: root.cardState.channels.length > 0
                                width: parent.width
                                height: visible ? channelRow.height : 0
                                radius: 8
                                color: "transparent"
                                border.width: 1
                                border.color: TvrPalette.borderSubtle
                                clip: true
                                Row {
                                    id: channelRow
                                    width: parent.width
                                    Repeater {
                                        model: root.cardState.channels.length
                                        delegate: Item {
                                            id: cell
                                            required property int index
                                            readonly property valueCommunicationChannelView channel: root.cardState.channels[cell.index]
                                            readonly property color tint: root.toneColor(cell.channel.tone)
                                            objectName: "value-communication-site-channel-" + cell.channel.key
                                            width: channelRow.width / Math.max(1, root.cardState.channels.length)
                                            height: Math.max(TvrScreenUtil.spacingValue(67), cellColumn.implicitHeight + TvrScreenUtil.spacingValue(16))
                                            Rectangle {
                                                visible: cell.index > 0
                                                width: 1
                                                height: parent.height
                                                color: TvrPalette.borderSubtle
                                            }
                                            Column {
                                                id: cellColumn
                                                x: TvrScreenUtil.spacingValue(10)
                                                y: TvrScreenUtil.spacingValue(8)
                                                width: parent.width - 2 * x
                                                spacing: TvrScreenUtil.spacingValue(6)
                                                Rectangle {
                                                    width: TvrScreenUtil.spacingValue(24)
                                                    height: 3
                                                    radius: 1.5
                                                    color: cell.tint
                                                }
                                                Text {
                                                    width: parent.width
                                                    text: cell.channel.title
                                                    textFormat: Text.PlainText
                                                    elide: Text.ElideRight
                                                    maximumLineCount: 1
                                                    font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                                                    color: TvrPalette.textPrimary
                                                }
                                                Text {
                                                    visible: cell.channel.statusText.length > 0
                                                    width: parent.width
                                                    text: cell.channel.statusText
                                                    textFormat: Text.PlainText
                                                    elide: Text.ElideRight
                                                    maximumLineCount: 1
                                                    font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                                                    color: cell.tint
                                                }
                                            }
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }

            IncubatedPart {
                id: materials
                x: root.wide ? body.columnWidth + root.gap : 0
                y: root.wide ? 0 : leftSection.implicitHeight + root.gap
                width: body.columnWidth
                height: root.wide ? body.rowHeight : implicitHeight
                needed: root.inView
                sourceComponent: Component {
                    ValueCommunicationMaterialSection {
                        cardState: root.cardState
                    }
                }
            }
        }
    }
}
