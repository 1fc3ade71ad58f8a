pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The rows of an agent workbench panel: ordinary rows (title, the " · " meta
// line, level and menu) or history rows, each keyed "agent-workbench-row-"
// plus its id (or position). Without rows the empty text stands centred.
Column {
    id: root
    property var rows: [] // agentWorkbenchRowView values
    property string emptyText: ""
    property bool compact: false
    property bool inlineTime: false
    property bool historyStyle: false
    property bool showStatus: false
    property bool showAccentBar: false
    property bool showLevel: false
    property bool showSubtitle: false
    property bool showStock: false
    // The rows' menu: none, "查看" / "问AI", or the row's own actions.
    enum MenuKind { NoMenu, InvestorMenu, ActionsMenu }
    property int menuKind: WorkbenchRowList.NoMenu
    property int metaWeight: Font.Normal
    signal rowTapped(int index)
    signal actionChosen(int index, int actionIndex)
    signal askAiChosen(int index)


    function toneColor(tone: int): color {
        if (tone === SpecialCardTone.Green)
            return TvrPalette.successText
        if (tone === SpecialCardTone.Warning)
            return TvrPalette.warningText
        if (tone === SpecialCardTone.Accent)
            return TvrPalette.accentText
        if (tone === SpecialCardTone.Tertiary)
            return TvrPalette.textTertiary
        return TvrPalette.textPrimary
    }

    Item {
        width: root.width
        height: TvrScreenUtil.spacingValue(root.compact ? 54 : 130)
        visible: root.rows.length === 0
        Text {
            anchors.centerIn: parent
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Normal)
            color: TvrPalette.textTertiary
        }
    }

    Repeater {
        model: root.rows.length
        // A list is all history rows or all ordinary rows: a row makes only its own line.
        delegate: root.historyStyle ? historyRow : ordinaryRow
    }

    // What every row has: the tint under the pointer and the press, the rule
    // below and the tap.
    component RowFrame: Rectangle {
        id: frame
        required property int index
        property string title
        signal tapped

        color: tap.pressed ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.14)
                           : hover.hovered ? Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.06)
                                           : "transparent"
        Behavior on color { ColorAnimation { duration: 200 } }
        Accessible.role: Accessible.Button
        Accessible.name: frame.title

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: TvrPalette.borderSubtle
        }
        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }
        TapHandler {
            id: tap
            onTapped: frame.tapped()
        }
    }

    Component {
        id: historyRow
        RowFrame {
            id: rowItem
            readonly property agentWorkbenchRowView row: root.rows[rowItem.index]

            objectName: "agent-workbench-row-" + rowItem.row.key
            width: root.width
            height: Math.max(TvrScreenUtil.spacingValue(42), historyLine.implicitHeight + 2 * TvrScreenUtil.spacingValue(8))
            title: rowItem.row.title
            onTapped: root.rowTapped(rowItem.index)

            // History style: dot, time, summary on one line.
            Row {
                id: historyLine
                anchors.verticalCenter: parent.verticalCenter
                x: TvrScreenUtil.spacingValue(4)
                width: parent.width - 2 * x
                spacing: TvrScreenUtil.spacingValue(8)
                Rectangle {
                    objectName: "agent-workbench-history-dot-" + rowItem.row.id
                    anchors.verticalCenter: parent.verticalCenter
                    width: TvrScreenUtil.spacingValue(6)
                    height: width
                    radius: width / 2
                    color: TvrPalette.borderStrong
                }
                Text {
                    id: historyTime
                    objectName: "agent-workbench-history-time-" + rowItem.row.id
                    anchors.verticalCenter: parent.verticalCenter
                    visible: rowItem.row.time.length > 0
                    text: rowItem.row.time
                    textFormat: Text.PlainText
                    maximumLineCount: 1
                    font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.DemiBold)
                    color: TvrPalette.textBody
                }
                Text {
                    objectName: "agent-workbench-history-summary-" + rowItem.row.id
                    anchors.verticalCenter: parent.verticalCenter
                    width: historyLine.width - x
                    text: rowItem.row.subtitle
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Medium)
                    color: TvrPalette.textBody
                }
            }
        }
    }

    Component {
        id: ordinaryRow
        RowFrame {
            id: rowItem
            readonly property agentWorkbenchRowView row: root.rows[rowItem.index]
            readonly property bool timeInTitle: root.compact && root.inlineTime && rowItem.row.time.length > 0

            objectName: "agent-workbench-row-" + rowItem.row.key
            width: root.width
            height: Math.max(TvrScreenUtil.spacingValue(root.compact ? 42 : 55), body.implicitHeight + 2 * TvrScreenUtil.spacingValue(10))
            title: rowItem.row.title
            onTapped: root.rowTapped(rowItem.index)

            // Ordinary rows: accent bar, text column, level and menu.
            Row {
                id: body
                anchors.verticalCenter: parent.verticalCenter
                x: TvrScreenUtil.spacingValue(4)
                width: parent.width - 2 * x
                spacing: TvrScreenUtil.spacingValue(8)

                Rectangle {
                    visible: root.showAccentBar
                    anchors.verticalCenter: parent.verticalCenter
                    width: 2
                    height: TvrScreenUtil.spacingValue(34)
                    radius: 1
                    color: Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.58)
                }
                Column {
                    id: texts
                    anchors.verticalCenter: parent.verticalCenter
                    width: body.width - x - (levelText.visible ? levelText.width + body.spacing : 0)
                           - (menu.visible ? menu.width + body.spacing : 0)
                    spacing: TvrScreenUtil.spacingValue(4)

                    Row {
                        width: texts.width
                        spacing: TvrScreenUtil.spacingValue(6)
                        Text {
                            id: titleText
                            width: rowItem.timeInTitle ? Math.min(implicitWidth, texts.width - inlineTimeText.implicitWidth - 6)
                                                       : texts.width
                            text: rowItem.row.title
                            textFormat: Text.PlainText
                            wrapMode: rowItem.timeInTitle ? Text.NoWrap : Text.Wrap
                            maximumLineCount: rowItem.timeInTitle ? 1 : (root.compact ? 2 : 4)
                            elide: Text.ElideRight
                            font: TvrTypography.font(TvrScreenUtil.fontValue(14), Font.Bold)
                            color: TvrPalette.textPrimary
                        }
                        Text {
                            id: inlineTimeText
                            visible: rowItem.timeInTitle
                            text: rowItem.row.time
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            font: TvrTypography.font(TvrScreenUtil.fontValue(12), root.metaWeight)
                            color: TvrPalette.textTertiary
                        }
                    }

                    // One styled text, not an item for each part and separator (seven a row).
                    Text {
                        id: meta
                        readonly property bool hasTime: !rowItem.timeInTitle && rowItem.row.time.length > 0
                        readonly property bool hasStatus: root.showStatus && rowItem.row.statusText.length > 0
                        readonly property bool hasStock: root.showStock && rowItem.row.stockText.length > 0
                        readonly property bool hasSubtitle: root.showSubtitle && rowItem.row.subtitle.length > 0
                        visible: hasTime || hasStatus || hasStock || hasSubtitle
                        width: texts.width
                        objectName: "agent-workbench-row-meta-" + rowItem.row.key
                        text: rowItem.row.metaLine(meta.hasTime, meta.hasStatus, meta.hasStock, meta.hasSubtitle,
                                                   root.toneColor(rowItem.row.statusTone))
                        textFormat: Text.StyledText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), root.metaWeight)
                        color: TvrPalette.textTertiary
                    }
                }
                Text {
                    id: levelText
                    visible: root.showLevel && rowItem.row.level.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    text: rowItem.row.level
                    textFormat: Text.PlainText
                    font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                    color: root.toneColor(rowItem.row.levelTone)
                }
                WorkbenchRowMenu {
                    id: menu
                    objectName: root.menuKind === WorkbenchRowList.InvestorMenu ? "agent-workbench-investor-item-menu-" + rowItem.row.id
                                                             : "agent-workbench-row-menu-" + rowItem.row.key
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.menuKind === WorkbenchRowList.InvestorMenu || (root.menuKind === WorkbenchRowList.ActionsMenu && rowItem.row.menu.length > 0)
                    entries: root.menuKind === WorkbenchRowList.InvestorMenu ? [{"label": "查看", "enabled": true}, {"label": "问AI", "enabled": true}]
                                                          : rowItem.row.menu
                    onChosen: index => {
                        if (root.menuKind === WorkbenchRowList.InvestorMenu) {
                            if (index === 0)
                                root.rowTapped(rowItem.index)
                            else
                                root.askAiChosen(rowItem.index)
                        } else {
                            root.actionChosen(rowItem.index, index)
                        }
                    }
                }
            }
        }
    }
}
