#pragma once

#include "app/app_services.h"
#include "domain/models/chat_generated_attachment.h"
#include "common/item_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace tvr {

class AppNavigation;
class SaveFileDialog;

// The cards of an answer's generated attachments: what each card shows, and
// its preview and download. Reads the list as the message list exposes it.
// Several cards can download at
// once, each with its own flag; a card whose section is gone shows no outcome.
class GeneratedAttachmentListModel : public ItemListModel<ChatGeneratedAttachment>
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QList<tvr::ChatGeneratedAttachment> attachments READ attachments WRITE setAttachments
                   NOTIFY attachmentsChanged)
    // Where the save dialog and the navigation come from.
    Q_PROPERTY(tvr::AppServices *services READ services WRITE setServices NOTIFY servicesChanged)

public:
    enum Role {
        CardIdRole = Qt::UserRole + 1, // "generated-attachment-<index>"
        TitleRole,
        MetaRole,
        IconGlyphRole,
        CanPreviewRole,
        IsDownloadingRole,
    };

    static inline const QString kInvalidAddress = QStringLiteral("文件下载地址无效");

    explicit GeneratedAttachmentListModel(QObject *parent = nullptr);
    ~GeneratedAttachmentListModel() override;

    QHash<int, QByteArray> roleNames() const override;
    QVariant data(const QModelIndex &index, int role) const override;

    QList<ChatGeneratedAttachment> attachments() const { return items(); }
    void setAttachments(const QList<ChatGeneratedAttachment> &attachments);
    AppServices *services() const { return m_services; }
    void setServices(AppServices *services);

    // For tests and C++ callers: the dialog and navigation to use instead of the services'.
    void setSaveDialog(SaveFileDialog *dialog) { m_saveDialog = dialog; }
    void setNavigation(AppNavigation *navigation) { m_navigation = navigation; }

    bool isDownloading(int row) const;

    // The preview page of the attachment on the navigator.
    Q_INVOKABLE void preview(int row);
    // Saves the attachment where the user chooses; the outcome is a toast.
    Q_INVOKABLE void download(int row);

    // The Material icon glyph of a type key or file extension.
    static QString iconGlyph(const QString &typeKeyOrExtension);

    // The download of one attachment with its toasts; nothing is shown once
    // `context` is gone. Never throws.
    static QCoro::Task<void> downloadAttachment(QObject *context, ChatGeneratedAttachment attachment,
                                                SaveFileDialog *dialog);
    // Pushes the attachment's preview page.
    static QCoro::Task<void> openGeneratedAttachment(AppNavigation *navigation, ChatGeneratedAttachment attachment);

signals:
    void attachmentsChanged();
    void servicesChanged();

protected:
    QVariant itemData(const ChatGeneratedAttachment &attachment, int role) const override;

private:
    QCoro::Task<void> runDownload(ChatGeneratedAttachment attachment);
    void announceDownloading(const QString &id);
    SaveFileDialog *saveDialog() const;
    AppNavigation *navigation() const;

    QPointer<AppServices> m_services;
    SaveFileDialog *m_saveDialog = nullptr;
    AppNavigation *m_navigation = nullptr;
    // By attachment id, so a changed list keeps each card's flag.
    QSet<QString> m_downloading;
};

} // namespace tvr
