#pragma once

#include "common/latest_request.h"

#include <QCoroTask>
#include <QObject>
#include <QQmlParserStatus>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QFileDevice;

namespace tvr {

class RequestCancellation;

// Fetches the PDF at `url` (signed and normalised by the caller) into a file
// of its own in the cache folder, for the PDF viewer to open. The file goes
// with the loader, and with the transfer that a new address or a retry
// replaces; only the latest transfer may change the state.
// With `openExternally` (an Office file, which no view of the app can show)
// the file is kept under its own cleaned name, also after the loader is
// gone, and handed to the desktop's default application once it arrived.
class PdfDocumentLoader : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    // Fetched once when `url` fails; empty for none.
    Q_PROPERTY(QString fallbackUrl READ fallbackUrl WRITE setFallbackUrl NOTIFY fallbackUrlChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(qreal progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QUrl localFile READ localFile NOTIFY localFileChanged)
    Q_PROPERTY(int retryCount READ retryCount NOTIFY retryCountChanged)
    Q_PROPERTY(bool openExternally READ openExternally WRITE setOpenExternally NOTIFY openExternallyChanged)

public:
    enum Status { Loading, Ready, Failed };
    Q_ENUM(Status)

    // Hands a local file to the desktop; false when nothing took it.
    using FileOpener = std::function<bool(const QUrl &)>;

    explicit PdfDocumentLoader(QObject *parent = nullptr);
    ~PdfDocumentLoader() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    QString fallbackUrl() const { return m_fallbackUrl; }
    void setFallbackUrl(const QString &url);
    Status status() const { return m_status; }
    // downloaded/total while the total is known and positive; -1 otherwise.
    qreal progress() const { return m_progress; }
    QUrl localFile() const { return m_localFile; }
    int retryCount() const { return m_retryCount; }
    bool openExternally() const { return m_openExternally; }
    // Takes effect with the next transfer.
    void setOpenExternally(bool openExternally);
    // Empty restores the desktop's default application.
    void setFileOpener(FileOpener opener);

    // Starts over with a fresh transfer and counts the attempt.
    Q_INVOKABLE void retry();
    // The viewer could not read the file that arrived: fails (on the next
    // turn of the event loop) and removes it.
    Q_INVOKABLE void markUnreadable();

    // Declared in QML, it starts once all its properties are set.
    void classBegin() override { m_declaring = true; }
    void componentComplete() override;

    // https, or http on a loopback host.
    static bool isAcceptableUrl(const QString &url);
    // Where the files go: the cache location's "documents" folder.
    static QString cacheFolder();
    // The name a file kept for the desktop gets: the address's last path
    // segment, cleaned, ending in the document's extension.
    static QString keptFileName(const QString &url);

signals:
    void urlChanged();
    void fallbackUrlChanged();
    void statusChanged();
    void progressChanged();
    void localFileChanged();
    void retryCountChanged();
    void openExternallyChanged();

private:
    void start();
    QCoro::Task<void> load(QString url);
    void dropFile();
    void setStatus(Status status);
    void setProgress(qreal progress);

    QString m_url;
    QString m_fallbackUrl;
    Status m_status = Loading;
    qreal m_progress = -1;
    QUrl m_localFile;
    int m_retryCount = 0;
    bool m_started = false;
    bool m_declaring = false;
    bool m_openExternally = false;
    FileOpener m_openFile;
    std::unique_ptr<QFileDevice> m_file;
    QPointer<RequestCancellation> m_transfer;
    LatestRequest m_loads{this};
};

} // namespace tvr
