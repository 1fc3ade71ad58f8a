pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The references and files a question went with, right-aligned in a band
// that scrolls sideways.
Flickable {
    id: root
    // Maps with id, kind, title, secondaryText, sourceKind, fileType, size.
    required property var chips

    height: 44
    contentWidth: Math.max(width, row.implicitWidth)
    contentHeight: height
    flickableDirection: Flickable.HorizontalFlick
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Row {
        id: row
        objectName: "chat-message-citation-row"
        x: root.contentWidth - implicitWidth
        spacing: TvrScreenUtil.spacingValue(6)

        Repeater {
            model: root.chips
            delegate: Item {
                id: chip
                required property var modelData
                readonly property bool isAttachment: modelData.kind === ChatKinds.Attachment
                width: isAttachment ? attachmentCard.width : referenceCard.width
                height: 44

                ReferenceContextItemCard {
                    id: referenceCard
                    visible: !chip.isAttachment
                    objectName: chip.isAttachment ? "" : "chat-reference-item-" + chip.modelData.id
                    width: 164
                    height: 44
                    title: chip.modelData.title
                    secondaryText: chip.modelData.secondaryText
                    sourceKind: chip.modelData.sourceKind
                }
                MessageAttachmentContextItemCard {
                    id: attachmentCard
                    visible: chip.isAttachment
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: chip.isAttachment ? "chat-message-citation-attachment-" + chip.modelData.id : ""
                    title: chip.modelData.title
                    fileType: chip.modelData.fileType
                }
            }
        }
    }
}
