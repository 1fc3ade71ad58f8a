#include "views_models/documents/pdf_document_loader.h"

#include "common/file_download.h"
#include "common/request_cancellation.h"
#include "common/task_launcher.h"
#include "common/web_address.h"
#include "domain/models/document_file_types.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QTimer>

namespace tvr {

PdfDocumentLoader::PdfDocumentLoader(QObject *parent)
    : QObject(parent)
{
    setFileOpener({});
}

PdfDocumentLoader::~PdfDocumentLoader()
{
    // Stale first: an aborted transfer resumes its task at once, and that
    // task must find nothing of this object to touch.
    m_loads.invalidate();
    if (m_transfer)
        m_transfer->cancel();
}

void PdfDocumentLoader::setUrl(const QString &url)
{
    // The first address starts the load even when it is empty: it then fails.
    if (m_started && url == m_url)
        return;
    m_started = !m_declaring;
    const bool changed = url != m_url;
    m_url = url;
    if (changed)
        emit urlChanged();
    if (!m_declaring)
        start();
}

void PdfDocumentLoader::setFallbackUrl(const QString &url)
{
    if (url == m_fallbackUrl)
        return;
    m_fallbackUrl = url;
    emit fallbackUrlChanged();
}

void PdfDocumentLoader::setOpenExternally(bool openExternally)
{
    if (openExternally == m_openExternally)
        return;
    m_openExternally = openExternally;
    emit openExternallyChanged();
}

void PdfDocumentLoader::setFileOpener(FileOpener opener)
{
    m_openFile = opener ? std::move(opener) : FileOpener([](const QUrl &file) { return QDesktopServices::openUrl(file); });
}

void PdfDocumentLoader::componentComplete()
{
    m_declaring = false;
    m_started = true;
    start();
}

void PdfDocumentLoader::retry()
{
    ++m_retryCount;
    emit retryCountChanged();
    start();
}

void PdfDocumentLoader::markUnreadable()
{
    if (m_status != Ready)
        return;
    // Later, not inside the viewer's own reaction to the file it was given;
    // and only for that file, not for one a retry fetched since.
    QTimer::singleShot(0, this, [this, reported = m_localFile] {
        if (m_status != Ready || m_localFile != reported)
            return;
        dropFile();
        setStatus(Failed);
    });
}

bool PdfDocumentLoader::isAcceptableUrl(const QString &url)
{
    return isSecureDownloadAddress(QUrl(url.trimmed(), QUrl::StrictMode));
}

QString PdfDocumentLoader::cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/documents");
}

QString PdfDocumentLoader::keptFileName(const QString &url)
{
    const QUrl address(url.trimmed(), QUrl::TolerantMode);
    QString name = FileDownload::baseFileName(address.path(QUrl::FullyDecoded));
    // The desktop picks the application by the extension, which a signed
    // address may carry in a query value only.
    const QString extension = DocumentFileTypes::documentExtension(url);
    if (!extension.isEmpty() && fileExtension(name).value_or(QString()).toLower() != extension)
        name += QLatin1Char('.') + extension;
    return name;
}

void PdfDocumentLoader::start()
{
    if (m_transfer) {
        m_transfer->cancel();
        m_transfer->deleteLater();
    }
    // The aborted task has ended by now, touching nothing; any other one goes stale.
    m_loads.invalidate();
    dropFile();
    setProgress(-1);
    setStatus(Loading);
    launchTask(load(m_url), QStringLiteral("pdf document load"));
}

QCoro::Task<void> PdfDocumentLoader::load(QString url)
{
    const auto ticket = m_loads.start();
    if (!isAcceptableUrl(url)) {
        setStatus(Failed);
        co_return;
    }
    const QString folder = cacheFolder();
    // A file for the desktop streams beside its place and replaces it only
    // once whole; the viewer's own file goes with the loader.
    const bool keep = m_openExternally;
    std::unique_ptr<QFileDevice> file;
    bool opened = QDir().mkpath(folder);
    if (keep) {
        auto saved = std::make_unique<QSaveFile>(folder + QLatin1Char('/') + keptFileName(url));
        opened = opened && saved->open(QIODevice::WriteOnly);
        file = std::move(saved);
    } else {
        auto temporary = std::make_unique<QTemporaryFile>(folder + QStringLiteral("/pdf-XXXXXX.pdf"));
        opened = opened && temporary->open();
        file = std::move(temporary);
    }
    if (!opened) {
        qWarning("pdf document: cannot create a file in the cache folder");
        setStatus(Failed);
        co_return;
    }
    auto *transfer = new RequestCancellation(this);
    m_transfer = transfer;

    bool ok = true;
    try {
        const auto progress = [this, ticket](qint64 received, qint64 total) {
            if (ticket)
                setProgress(total > 0 ? qreal(received) / qreal(total) : -1);
        };
        QCoro::Task<void> streaming =
            FileDownload::streamUrlToDevice(QUrl(url.trimmed()), *file, progress, QPointer(transfer));
        co_await std::move(streaming);
    } catch (const RequestCancelledException &) {
        co_return; // superseded or gone; the file goes with `file`
    } catch (const FileDownloadException &) {
        ok = false;
    }
    if (!ticket)
        co_return;
    m_transfer = nullptr;
    transfer->deleteLater();
    // Flushed and closed, so the viewer reads the whole file.
    if (keep)
        ok = ok && static_cast<QSaveFile &>(*file).commit();
    else
        file->close();
    if (!ok || file->error() != QFileDevice::NoError) {
        // The caller's own address once, as every document view does after
        // its https form failed.
        if (url == m_url && !m_fallbackUrl.isEmpty() && m_fallbackUrl != m_url) {
            file.reset();
            launchTask(load(m_fallbackUrl), QStringLiteral("pdf document load"));
            co_return;
        }
        setStatus(Failed);
        co_return;
    }
    const QUrl local = QUrl::fromLocalFile(file->fileName());
    if (keep && !m_openFile(local)) {
        qWarning("pdf document: no application took the file");
        setStatus(Failed);
        co_return;
    }
    if (!keep)
        m_file = std::move(file);
    m_localFile = local;
    emit localFileChanged();
    setStatus(Ready);
}

void PdfDocumentLoader::dropFile()
{
    // Forget the address first so no viewer keeps opening a removed file.
    if (!m_localFile.isEmpty()) {
        m_localFile.clear();
        emit localFileChanged();
    }
    m_file.reset();
}

void PdfDocumentLoader::setStatus(Status status)
{
    if (status == m_status)
        return;
    m_status = status;
    emit statusChanged();
}

void PdfDocumentLoader::setProgress(qreal progress)
{
    if (qFuzzyCompare(progress, m_progress))
        return;
    m_progress = progress;
    emit progressChanged();
}

} // namespace tvr
