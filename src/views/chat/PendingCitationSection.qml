pragma ComponentBehavior: Bound
import QtQuick
import TvrTerminal

// The staged chips above the composer, in one horizontally scrolling strip:
// references as reference cards, pending uploads as attachment cards. The
// controller merges the host's chips with the view model's.
Column {
    id: root
    required property ChatConversationController controller

    objectName: "chat-pending-citation-section"
    visible: controller.citationItems.count > 0

    ListView {
        objectName: "chat-pending-citation-strip"
        width: root.width
        height: 48
        orientation: ListView.Horizontal
        spacing: TvrScreenUtil.spacingValue(6)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: root.controller.citationItems
        delegate: Item {
            id: chip
            required property int index
            required property string id
            required property int kind
            required property string title
            required property string secondaryText
            required property int sourceKind
            required property string fileType
            required property real size
            readonly property bool isAttachment: kind === ChatKinds.Attachment
            width: isAttachment ? attachmentCard.width : referenceCard.width
            height: 48

            ReferenceContextItemCard {
                id: referenceCard
                visible: !chip.isAttachment
                objectName: chip.isAttachment ? "" : "chat-pending-reference-item-" + chip.id
                height: 48
                title: chip.title
                secondaryText: chip.secondaryText
                sourceKind: chip.sourceKind
                removable: true
                removeKey: "chat-pending-reference-remove-" + chip.id
                onRemoveRequested: root.controller.removeCitationChip(chip.index)
            }
            AttachmentCard {
                id: attachmentCard
                visible: chip.isAttachment
                objectName: chip.isAttachment ? "chat-pending-attachment-" + chip.id : ""
                title: chip.title
                fileType: chip.fileType
                fileSize: chip.size
                removeKey: "chat-pending-attachment-remove-" + chip.id
                onRemoveRequested: root.controller.removeCitationChip(chip.index)
            }
        }
    }
}
