pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// One information block of the diagnosis card (the diagnosis result or the
// daily push): title, tags and metadata, the description, the buttons. Every
// tap is handed to the card with this block's section.
Rectangle {
    id: root
    objectName: "diagnostic-block-" + root.block.section
    required property diagnosticInfoBlock block
    required property DiagnosticCardViewModel card
    // The diagnosis result's look: the description framed, the block itself
    // neither tappable nor lit on hover (the daily push's are).
    required property bool framed

    readonly property real pad: TvrScreenUtil.spacingValue(12)
    readonly property real innerWidth: Math.max(0, root.width - 2 * pad)
    readonly property bool hasHoverColour: !root.framed
    readonly property bool blockTappable: !root.framed && root.block.openable
    readonly property color baseFill: TvrPalette.dark ? TvrPalette.surfaceMuted : "#FDFBFA"
    readonly property color hoverFill: Qt.tint(baseFill, Qt.rgba(TvrPalette.accent.r, TvrPalette.accent.g, TvrPalette.accent.b, 0.12))

    implicitHeight: column.implicitHeight + 2 * pad
    radius: 14
    border.width: 1
    border.color: TvrPalette.accentBorder
    color: root.hasHoverColour && blockHover.hovered ? root.hoverFill : root.baseFill
    Behavior on color { ColorAnimation { duration: 140; easing.type: Easing.OutCubic } }

    HoverHandler {
        id: blockHover
        cursorShape: root.blockTappable ? Qt.PointingHandCursor : Qt.ArrowCursor
    }
    // The daily push block opens its report from anywhere on it.
    MouseArea {
        objectName: root.objectName + "-tap"
        anchors.fill: parent
        enabled: root.blockTappable
        onClicked: root.card.tapBlock(root.block.section)
    }

    Column {
        id: column
        x: root.pad
        y: root.pad
        width: root.innerWidth
        spacing: 0

        // Title row: the metadata goes under the title when the title would
        // keep less than 96 beside it.
        Item {
            id: titleRow
            width: parent.width
            readonly property bool hasMetadata: root.block.generating || root.block.updateTime.length > 0
            readonly property real metadataSpacing: TvrScreenUtil.spacingValue(8)
            // The metadata on one line at its natural width.
            readonly property real metadataWidth: (root.block.generating ? generatingChip.width : 0)
                + (root.block.generating && root.block.updateTime.length > 0 ? metadataSpacing : 0)
                + (root.block.updateTime.length > 0 ? timeLabel.implicitWidth + timeMetrics.advanceWidth : 0)
            readonly property bool stacked: root.card.stacksTitleMetadata(
                width, metadataWidth, TvrScreenUtil.spacingValue(12), TvrScreenUtil.spacingValue(96))
            implicitHeight: !hasMetadata ? titleFlow.height
                          : stacked ? titleFlow.height + TvrScreenUtil.spacingValue(8) + metadata.implicitHeight
                          : Math.max(titleFlow.height, metadata.implicitHeight)

            Flow {
                id: titleFlow
                width: titleRow.stacked || !titleRow.hasMetadata
                       ? titleRow.width
                       : Math.max(0, titleRow.width - metadata.width - TvrScreenUtil.spacingValue(12))
                spacing: TvrScreenUtil.spacingValue(4)
                Text {
                    id: titleText
                    objectName: root.objectName + "-title"
                    // Its one-line width from an unwrapped twin: a wrapping text's
                    // own implicit width follows the width it is given (a loop),
                    // and metrics miss what synthetic weights add, so it wrapped.
                    width: Math.min(Math.ceil(titleOneLine.implicitWidth), titleFlow.width)
                    text: root.block.title
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    font.family: "TvrNotoSerifSC"
                    font.pixelSize: TvrScreenUtil.fontValue(16)
                    font.weight: Font.ExtraBold
                    color: TvrPalette.textPrimary
                }
                Repeater {
                    // Its own list: given another block, the tags read the new texts in.
                    model: DiagnosticTagListModel {
                        tags: root.block.tags
                    }
                    delegate: Rectangle {
                        id: tag
                        objectName: "diagnostic-block-tag"
                        required property string label
                        width: tagText.implicitWidth + 2 * TvrScreenUtil.spacingValue(6)
                        height: tagText.implicitHeight + 2 * TvrScreenUtil.spacingValue(2)
                        radius: 8
                        // A fainter accentSoft: the dark one is already translucent accent.
                        color: Qt.rgba(TvrPalette.accentSoft.r, TvrPalette.accentSoft.g, TvrPalette.accentSoft.b,
                                       0.7 * TvrPalette.accentSoft.a)
                        border.width: 1
                        border.color: TvrPalette.accentBorder
                        Text {
                            id: tagText
                            objectName: "diagnostic-block-tag-text"
                            anchors.centerIn: parent
                            text: tag.label
                            textFormat: Text.PlainText
                            font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                            color: TvrPalette.accentText
                        }
                    }
                }
            }

            Row {
                id: metadata
                objectName: root.objectName + "-metadata"
                visible: titleRow.hasMetadata
                // Never wider than the row: the time is cut with an ellipsis.
                width: Math.min(titleRow.metadataWidth, titleRow.width)
                x: titleRow.width - width
                y: titleRow.stacked ? titleFlow.height + TvrScreenUtil.spacingValue(8) : 0
                spacing: titleRow.metadataSpacing

                Rectangle {
                    id: generatingChip
                    objectName: root.objectName + "-generating"
                    visible: root.block.generating
                    anchors.verticalCenter: parent.verticalCenter
                    width: generatingText.implicitWidth + TvrScreenUtil.spacingValue(14)
                    height: generatingText.implicitHeight + TvrScreenUtil.spacingValue(4)
                    radius: height / 2
                    color: TvrPalette.accentSoft
                    Text {
                        id: generatingText
                        anchors.centerIn: parent
                        text: "生成中"
                        font: TvrTypography.font(TvrScreenUtil.fontValue(11), Font.Bold)
                        color: TvrPalette.accentText
                    }
                }
                Row {
                    visible: root.block.updateTime.length > 0
                    anchors.verticalCenter: parent.verticalCenter
                    Text {
                        id: timeLabel
                        text: "更新时间："
                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Medium)
                        color: TvrPalette.textSecondary
                    }
                    Text {
                        width: Math.max(0, metadata.width - timeLabel.implicitWidth
                                        - (root.block.generating ? generatingChip.width + metadata.spacing : 0))
                        text: root.block.updateTime
                        textFormat: Text.PlainText
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
                        color: TvrPalette.textSecondary
                    }
                }
            }
        }

        Text {
            id: titleOneLine
            visible: false
            text: root.block.title
            textFormat: Text.PlainText
            font: titleText.font
        }
        TextMetrics {
            id: timeMetrics
            font: TvrTypography.font(TvrScreenUtil.fontValue(12), Font.Bold)
            text: root.block.updateTime
        }

        Item { width: 1; height: TvrScreenUtil.spacingValue(6) }

        DiagnosticEmptyDescription {
            visible: root.block.empty
            width: parent.width
            height: visible ? implicitHeight : 0
            summary: root.block.summary
        }

        // The description; the framed style is the diagnosis block's.
        Rectangle {
            id: description
            objectName: root.objectName + "-description"
            visible: !root.block.empty
            width: parent.width
            height: visible ? descriptionText.implicitHeight + 2 * vpad : 0
            readonly property real hpad: root.framed ? TvrScreenUtil.spacingValue(14) : 0
            readonly property real vpad: root.framed ? TvrScreenUtil.spacingValue(10) : 0
            readonly property color framedFill: TvrPalette.dark ? TvrPalette.surfaceSubtle : "#F4F1EB"
            radius: 10
            color: !root.framed ? "transparent"
                 : descriptionHover.hovered ? Qt.tint(framedFill, Qt.rgba(TvrPalette.textPrimary.r, TvrPalette.textPrimary.g, TvrPalette.textPrimary.b, 0.045))
                 : framedFill

            Rectangle {
                visible: root.framed
                width: 2
                height: parent.height - 2 * parent.radius
                y: parent.radius
                color: TvrPalette.accent
            }
            Text {
                id: descriptionText
                x: description.hpad
                y: description.vpad
                width: description.width - 2 * description.hpad
                wrapMode: Text.Wrap
                // The summary is escaped; only the trailing link is markup.
                textFormat: Text.StyledText
                text: root.escaped(root.block.summary)
                      + (root.block.showsTrailingLink
                         ? " <font color=\"" + TvrPalette.accentText + "\"><b>查阅 ›</b></font>" : "")
                font: TvrTypography.font(TvrScreenUtil.fontValue(13), Font.Medium)
                lineHeight: 1.55
                color: root.framed ? TvrPalette.textBody : TvrPalette.textPrimary
            }
            HoverHandler {
                id: descriptionHover
                cursorShape: root.block.openable ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
            MouseArea {
                objectName: root.objectName + "-description-tap"
                anchors.fill: parent
                enabled: root.block.openable
                onClicked: root.card.tapDescription(root.block.section)
            }
        }

        Item {
            visible: root.block.buttons.length > 0
            width: 1
            height: visible ? TvrScreenUtil.spacingValue(10) : 0
        }

        // Two buttons to a row, or one to a row when a caption would be cut at
        // half the width (then cut only when even the full width is too narrow).
        Flow {
            id: buttons
            visible: root.block.buttons.length > 0
            width: parent.width
            spacing: TvrScreenUtil.spacingValue(8)
            readonly property bool oneToARow: {
                const half = (width - TvrScreenUtil.spacingValue(8)) / 2
                for (let i = 0; i < buttonRepeater.count; ++i) {
                    const button = buttonRepeater.itemAt(i)
                    if (button && button.implicitWidth > half)
                        return true
                }
                return buttonRepeater.count === 1
            }
            readonly property real buttonWidth: oneToARow ? width : (width - TvrScreenUtil.spacingValue(8)) / 2
            Repeater {
                id: buttonRepeater
                // Its own list: given another block, the buttons read the new
                // ones in; only a change in number adds or drops buttons.
                model: DiagnosticBlockButtonListModel {
                    buttons: root.block.buttons
                }
                delegate: DiagnosisActionButton {
                    id: actionButton
                    required property diagnosticBlockButton button
                    objectName: "diagnosis-action-" + root.block.section + "-" + actionButton.button.key
                    width: buttons.buttonWidth
                    label: actionButton.button.label
                    generating: actionButton.button.generating
                    actionEnabled: actionButton.button.enabled
                    onTapped: root.card.tapButton(root.block.section, actionButton.button.actionIndex)
                }
            }
        }
    }

    function escaped(text: string): string {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/\n/g, "<br>")
    }
}
