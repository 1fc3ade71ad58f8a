#pragma once

#include "common/latest_request.h"
#include "data/services/chat_upload_input.h"
#include "domain/models/chat_agent_source.h"
#include "domain/models/chat_attachment.h"
#include "domain/models/chat_reference_item.h"
#include "domain/models/pending_citation_item.h"
#include "state/chat/chat_attachment_list_model.h"
#include "state/chat/chat_reference_item_list_model.h"
#include "state/chat/pending_citation_list_model.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tvr {

class ChatRepository;

// What the next question goes with: the sources and reference chips chosen
// for it (confirmed), those staged by the screen around the chat (context),
// the uploaded files and whether the selected skill's material is chosen.
// The chip models follow every change.
class ChatStagedSources final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kUploadFailed = QStringLiteral("附件上传失败");
    static inline const QString kSomeUploadsFailed = QStringLiteral("部分附件上传失败，请检查后重试");

    struct UploadResult
    {
        int uploaded = 0;
        // What to show; none when every file went up or only the login expired.
        std::optional<QString> error;
    };

    ChatStagedSources(std::shared_ptr<ChatRepository> repository, QObject *parent = nullptr);

    ChatAttachmentListModel *attachmentModel() const { return m_attachmentModel; }
    ChatReferenceItemListModel *referenceModel() const { return m_referenceModel; }
    PendingCitationListModel *citationModel() const { return m_citationModel; }

    const QList<ChatAttachment> &attachments() const { return m_attachments; }
    const QList<ChatAgentSource> &confirmedSources() const { return m_confirmedSources; }
    const QList<ChatAgentSource> &contextSources() const { return m_contextSources; }
    const QList<ChatReferenceItem> &confirmedItems() const { return m_confirmedItems; }
    const QList<ChatReferenceItem> &contextItems() const { return m_contextItems; }
    // Confirmed then context items, one per reference key.
    QList<ChatReferenceItem> referenceItems() const;
    QList<PendingCitationItem> citationItems() const;
    // Confirmed then context sources, one per source key.
    QList<ChatAgentSource> requestSources() const;
    bool isMaterialSelected() const { return m_materialSelected; }
    bool isUploading() const { return m_isUploading; }
    // Context sources or items would go with a reset (confirmed ones too when asked).
    bool holdsDroppable(bool withConfirmed) const;

    void setConfirmed(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items);
    void setContext(QList<ChatAgentSource> sources, QList<ChatReferenceItem> items);
    void addContext(const QList<ChatAgentSource> &sources, QList<ChatReferenceItem> items);
    void clearAll();
    void clearContext();
    void removeSource(const ChatAgentSource &source);
    // A reference chip; an attachment chip goes through removeAttachment.
    void removeCitation(const PendingCitationItem &item);
    void removeAttachment(const QString &fileId);
    void clearAttachments();
    void setMaterialSelected(bool selected);
    // A question went with the uploads.
    void takeAttachments();
    // A new or another conversation: uploads, context and material go; the
    // confirmed sources when asked.
    void resetForConversation(bool clearConfirmed);

    // Uploads one file after another; each file replaces an earlier one of the same id.
    QCoro::Task<UploadResult> upload(QList<ChatUploadInput> inputs);
    // Uploads in flight change nothing any more.
    void cancelPending() { m_calls.invalidate(); }

    // Key rules of the staged lists.
    static QString referenceKey(const ChatReferenceItem &item);
    static QString sourceKey(const ChatAgentSource &source);
    static bool sameSources(const QList<ChatAgentSource> &a, const QList<ChatAgentSource> &b);

signals:
    // The staged lists changed (the chip models already follow).
    void changed();
    void activityChanged();
    // Context chips went because others replaced them.
    void dropped();

private:
    void syncModels();
    void setMaterial(bool selected);
    void clearMaterialWhenNothingLeft();

    std::shared_ptr<ChatRepository> m_repository;
    ChatAttachmentListModel *m_attachmentModel;
    ChatReferenceItemListModel *m_referenceModel;
    PendingCitationListModel *m_citationModel;
    QList<ChatAgentSource> m_confirmedSources;
    QList<ChatAgentSource> m_contextSources;
    QList<ChatReferenceItem> m_confirmedItems;
    QList<ChatReferenceItem> m_contextItems;
    QList<ChatAttachment> m_attachments;
    bool m_materialSelected = false;
    bool m_isUploading = false;
    LatestRequest m_calls{this};
};

} // namespace tvr
