/*
 * Presents a list of generated attachments as card rows and runs each card's preview and download.
 * setAttachments() fills the rows and itemData() derives a card's values from its attachment,
 * while m_downloading feeds the one role that can change with the list untouched. A download
 * passes through three steps: download() rejects a row that is already busy, runDownload() sets
 * and clears the busy flag, and the static downloadAttachment() does the transfer and shows the
 * toasts. The coroutines take their attachment by value, so the list may be replaced while they
 * wait.
 */
#include "views_models/chat/generated_attachment_list_model.h"

#include "app/app_services.h"
#include "common/app_toast.h"
#include "common/file_download.h"
#include "common/latest_request.h"
#include "common/task_launcher.h"
#include "common/user_safe_error_message.h"
#include "domain/models/chat_generated_attachment_files.h"
#include "navigation/app_navigation.h"
#include "navigation/routes/chat_pages.h"

namespace tvr {

GeneratedAttachmentListModel::GeneratedAttachmentListModel(QObject *parent)
    : ItemListModel(parent)
{
}

GeneratedAttachmentListModel::~GeneratedAttachmentListModel() = default;

QHash<int, QByteArray> GeneratedAttachmentListModel::roleNames() const
{
    return {{CardIdRole, "cardId"},       {TitleRole, "title"},
            {MetaRole, "meta"},           {IconGlyphRole, "iconGlyph"},
            {CanPreviewRole, "canPreview"}, {IsDownloadingRole, "isDownloading"}};
}

// The card id depends on the row, which itemData() is not given, so it is built here: row 2
// answers "generated-attachment-2". The explicit index check is needed because this branch does
// not go through the base.
QVariant GeneratedAttachmentListModel::data(const QModelIndex &index, int role) const
{
    // No index falls through to the base, which answers it with nothing.
    if (role == CardIdRole && index.isValid() && checkIndex(index, CheckIndexOption::ParentIsInvalid))
        return QStringLiteral("generated-attachment-%1").arg(index.row());
    return ItemListModel::data(index, role);
}

QVariant GeneratedAttachmentListModel::itemData(const ChatGeneratedAttachment &attachment, int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return attachmentTitle(attachment);
    case MetaRole:
        return generatedAttachmentMeta(attachment);
    case IconGlyphRole:
        return iconGlyph(attachmentTypeKey(attachment.kind));
    case CanPreviewRole:
        // Word files are only downloaded.
        return attachment.kind != ChatGeneratedAttachmentKind::word;
    // Looked up by attachment id, so rows that share an id also share the flag.
    case IsDownloadingRole:
        return m_downloading.contains(attachment.id);
    default:
        return {};
    }
}

void GeneratedAttachmentListModel::setAttachments(const QList<ChatGeneratedAttachment> &attachments)
{
    // An equal list leaves the rows alone and emits nothing, so a binding that delivers the same
    // attachments again has no effect.
    if (items() == attachments)
        return;
    assign(attachments);
    emit attachmentsChanged();
}

void GeneratedAttachmentListModel::setServices(AppServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    emit servicesChanged();
}

bool GeneratedAttachmentListModel::isDownloading(int row) const
{
    return row >= 0 && row < count() && m_downloading.contains(at(row).id);
}

SaveFileDialog *GeneratedAttachmentListModel::saveDialog() const
{
    // A dialog set directly wins over the services' one. With neither the result is null, which
    // downloadAttachment() answers with a failure toast.
    if (m_saveDialog)
        return m_saveDialog;
    return m_services ? m_services->saveFileDialog() : nullptr;
}

AppNavigation *GeneratedAttachmentListModel::navigation() const
{
    // Same precedence as saveDialog(), but a null result makes openGeneratedAttachment() end
    // silently.
    if (m_navigation)
        return m_navigation;
    return m_services ? m_services->navigation() : nullptr;
}

void GeneratedAttachmentListModel::preview(int row)
{
    if (row < 0 || row >= count())
        return;
    launchTask(openGeneratedAttachment(navigation(), at(row)), QStringLiteral("generated attachment preview"));
}

void GeneratedAttachmentListModel::download(int row)
{
    // The range test must come before at(row). The busy test stops a second tap from starting the
    // same attachment again, while a card with another id can still start.
    if (row < 0 || row >= count() || m_downloading.contains(at(row).id))
        return;
    launchTask(runDownload(at(row)), QStringLiteral("generated attachment download"), QStringLiteral("文件下载失败"));
}

QCoro::Task<void> GeneratedAttachmentListModel::runDownload(ChatGeneratedAttachment attachment)
{
    // Taken before the first suspension: the model may be destroyed during the wait, and its
    // members must not be touched until this guard has been tested.
    const auto alive = LatestRequest::ownerGuard(this);
    // Copied because the attachment is moved into downloadAttachment() below, while the id is
    // still needed afterwards to clear the flag.
    const QString id = attachment.id;
    // An address that cannot be fetched never turns the button into a spinner.
    if (!isWebAttachmentAddress(absoluteGeneratedAttachmentUrl(attachment.url))) {
        AppToast::error(kInvalidAddress);
        co_return;
    }
    m_downloading.insert(id);
    announceDownloading(id);
    QCoro::Task<void> downloading = downloadAttachment(this, std::move(attachment), saveDialog());
    co_await std::move(downloading);
    if (!alive)
        co_return;
    // Reached after a failed download too, because downloadAttachment() turns standard exceptions
    // into toasts instead of letting them out. Otherwise the card would stay busy and download()
    // would keep refusing it.
    m_downloading.remove(id);
    announceDownloading(id);
}

void GeneratedAttachmentListModel::announceDownloading(const QString &id)
{
    // The row is searched by id since the list may have changed during the download. The loop does
    // not stop at the first match, so duplicates are refreshed as well, and an attachment that has
    // left the list announces nothing.
    for (int row = 0; row < count(); ++row) {
        if (at(row).id == id)
            emit dataChanged(index(row), index(row), {IsDownloadingRole});
    }
}

QString GeneratedAttachmentListModel::iconGlyph(const QString &typeKeyOrExtension)
{
    // Material icon font code points.
    switch (attachmentIcon(typeKeyOrExtension)) {
    case ChatAttachmentIcon::pdf:
        return QStringLiteral("\ue415"); // picture_as_pdf
    case ChatAttachmentIcon::table:
        return QStringLiteral("\ue265"); // table_chart
    case ChatAttachmentIcon::slides:
        return QStringLiteral("\ue41b"); // slideshow
    case ChatAttachmentIcon::textDocument:
        return QStringLiteral("\ue873"); // description
    case ChatAttachmentIcon::article:
        return QStringLiteral("\uef42"); // article
    case ChatAttachmentIcon::audio:
        return QStringLiteral("\ue1b8"); // graphic_eq
    case ChatAttachmentIcon::video:
        return QStringLiteral("\ue039"); // play_circle_outline
    case ChatAttachmentIcon::globe:
        return QStringLiteral("\ue894"); // language
    // Leaves the switch for the generic glyph below, which also covers a value without its own
    // case.
    case ChatAttachmentIcon::file:
        break;
    }
    return QStringLiteral("\ue24d"); // insert_drive_file
}

QCoro::Task<void> GeneratedAttachmentListModel::downloadAttachment(QObject *context, ChatGeneratedAttachment attachment,
                                                                   SaveFileDialog *dialog)
{
    // The function is static, so the lifetime it watches is that of the caller's context object.
    // The handlers below test it too, because an exception can arrive after the wait.
    const auto alive = LatestRequest::ownerGuard(context);
    const QString address = absoluteGeneratedAttachmentUrl(attachment.url);
    // Refused before the save dialog asks for a place.
    if (!isWebAttachmentAddress(address)) {
        AppToast::error(kInvalidAddress);
        co_return;
    }
    if (!dialog) {
        AppToast::error(QStringLiteral("文件下载失败"));
        co_return;
    }
    try {
        FileDownload::Request request{address, generatedAttachmentFileName(attachment), QStringLiteral("选择下载位置")};
        QCoro::Task<std::optional<QString>> saving = FileDownload::downloadUrlToFile(std::move(request), *dialog);
        const std::optional<QString> path = co_await std::move(saving);
        if (!alive)
            co_return;
        FileDownload::toastSaved(path);
    } catch (const FileDownloadException &error) {
        // This message is shown without a prefix, unlike the one in the general handler below.
        if (alive)
            AppToast::error(userSafeErrorMessage(error, QStringLiteral("文件下载失败")));
    } catch (const std::exception &error) {
        if (alive) {
            // The empty fallback makes a missing detail recognisable. A detail "X" gives
            // "文件下载失败：X"; without one the toast is the plain "文件下载失败", with no dangling colon.
            const QString detail = userSafeErrorMessage(error, QString());
            AppToast::error(detail.isEmpty() ? QStringLiteral("文件下载失败") : QStringLiteral("文件下载失败：") + detail);
        }
    }
}

QCoro::Task<void> GeneratedAttachmentListModel::openGeneratedAttachment(AppNavigation *navigation,
                                                                        ChatGeneratedAttachment attachment)
{
    if (!navigation)
        co_return;
    AppPage page = chatGeneratedAttachmentPreviewPage(attachment);
    QCoro::Task<QVariant> pushing =
        navigation->pushPage(std::move(page), {QStringLiteral("ChatGeneratedAttachmentPreviewPage"), {}});
    co_await std::move(pushing);
}

} // namespace tvr
