#pragma once

#include "domain/services/file_reveal.h"
#include "domain/services/windows_app_update_downloader.h"

#include <QByteArray>
#include <QPointer>

#include <chrono>
#include <memory>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

namespace tvr {

class SaveFileDialog;

// Saves the installer the server names where the user chooses and reveals it
// in the file manager. It never runs, opens or marks the file executable.
// The body streams into "<path>.download", which replaces the chosen file
// only once it arrived whole and looks like the installer type it claims; a
// failure, a cancel or quitting the application removes it.
class WindowsAppUpdateDownloaderIo final : public WindowsAppUpdateDownloader
{
public:
    static inline const QString kBusyMessage = QStringLiteral("更新包正在下载，请勿重复操作");
    static inline const QString kHttpsMessage = QStringLiteral("更新包下载地址必须使用 HTTPS");
    static inline const QString kSaveCancelledMessage = QStringLiteral("已取消保存更新包");
    static inline const QString kCancelledMessage = QStringLiteral("下载已取消");
    static inline const QString kFailedPrefix = QStringLiteral("下载更新包失败：");
    static inline const QString kBadFormatMessage = QStringLiteral("下载更新包失败：安装包格式不正确");
    static inline const QString kDialogTitle = QStringLiteral("保存塔维琳更新包");

    // The forced dialog has no way out but this: a transfer that receives
    // nothing for this long fails.
    static constexpr std::chrono::milliseconds kDefaultStallLimit{60'000};

    struct Dependencies
    {
        SaveFileDialog *saveDialog = nullptr;
        std::shared_ptr<FileReveal> reveal;
        std::chrono::milliseconds stallLimit = kDefaultStallLimit;
    };

    explicit WindowsAppUpdateDownloaderIo(Dependencies dependencies);
    ~WindowsAppUpdateDownloaderIo() override;

    QCoro::Task<void> download(QUrl url, Progress progress, QString versionName, int versionCode) override;
    QCoro::Task<void> cancel() override;

    // https, or http on a loopback host.
    static bool isAcceptableAddress(const QUrl &url);
    // The extension of the address's file name ("exe", "AppImage"); empty when
    // it has none usable.
    static QString installerExtension(const QUrl &url);
    // "talverine_1.4.2_37.exe"; without the extension part when `extension` is empty.
    static QString defaultFileName(const QString &versionName, int versionCode, const QString &extension);
    // The chosen path with ".<extension>" appended unless it ends so (any case).
    static QString withExtension(const QString &path, const QString &extension);
    // Whether the first bytes fit the installer type; an HTML page never does.
    static bool looksLikeInstaller(const QByteArray &head, const QString &extension);

private:
    QCoro::Task<void> downloadFile(QUrl url, Progress progress, QString partialPath);
    // Ends the transfer and removes the partial file at once, for when the
    // transfer's own ending cannot run (it resumes from the event loop).
    void abandonTransfer();

    Dependencies m_deps;
    bool m_busy = false;
    bool m_cancelled = false;
    std::unique_ptr<QNetworkAccessManager> m_client;
    QPointer<QNetworkReply> m_reply;
    QPointer<QFile> m_sink;
    QString m_partialPath;
    QByteArray m_head;
};

std::unique_ptr<WindowsAppUpdateDownloader> createWindowsAppUpdateDownloader(
    WindowsAppUpdateDownloaderIo::Dependencies dependencies);

} // namespace tvr
