/*
 * Downloads an installer over HTTP into a partial file beside the path the user picked, then
 * checks its first bytes and renames it into place. download() runs the attempt from dialog to
 * rename, while downloadFile() does the transfer and reports trouble by throwing. The two share
 * the busy and cancelled flags, the partial path and the first bytes of the body. cancel(), the
 * destructor and application quit all go through abandonTransfer(), which sets the cancelled flag
 * that the coroutines test after they resume.
 */
#include "data/services/windows_app_update_downloader_io.h"

#include "common/web_address.h"
#include "data/services/app_update_execution_exception.h"
#include "domain/services/save_file_dialog.h"

#include <QCoroNetworkReply>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace tvr {

namespace {

// Enough for the longest signature tested, 8 bytes, and for the 64 characters the HTML test looks
// at after leading whitespace.
constexpr qsizetype kHeadSize = 512;

// The partial file's owner-only permissions: readable, never executable.
constexpr QFileDevice::Permissions kFilePermissions =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;

void removePartial(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

bool startsWithMagic(const QByteArray &head, const QByteArray &magic)
{
    return head.startsWith(magic);
}

// Strips a UTF-8 byte order mark before trimming, since trimmed() would stop at it. A mark
// followed by "\n<!DOCTYPE HTML>" thus becomes "<!doctype html>" and matches.
bool isHtml(const QByteArray &head)
{
    QByteArray text = head;
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.mid(3);
    text = text.trimmed().left(64).toLower();
    return text.startsWith("<!doctype html") || text.startsWith("<html") || text.startsWith("<head")
           || text.startsWith("<body");
}

// Raised by the transfer for texts that follow "下载更新包失败：".
struct TransferFailure
{
    QString cause;
};

} // namespace

WindowsAppUpdateDownloaderIo::WindowsAppUpdateDownloaderIo(Dependencies dependencies)
    : m_deps(std::move(dependencies))
{
}

WindowsAppUpdateDownloaderIo::~WindowsAppUpdateDownloaderIo()
{
    abandonTransfer();
}

void WindowsAppUpdateDownloaderIo::abandonTransfer()
{
    // Set before abort(), so that whatever runs when the reply finishes already sees a cancel. The
    // sink is closed before the removal because Windows does not delete a file that is still open.
    m_cancelled = true;
    if (m_reply)
        m_reply->abort();
    if (m_sink)
        m_sink->close();
    if (!m_partialPath.isEmpty())
        removePartial(m_partialPath);
}

bool WindowsAppUpdateDownloaderIo::isAcceptableAddress(const QUrl &url)
{
    return isSecureDownloadAddress(url);
}

// Takes what follows the last dot: "setup.exe" gives "exe" and "tool.tar.gz" gives "gz". A name
// such as ".exe" (dot at 0) or "setup." (dot at the end) gives an empty string, as does an
// extension with other characters or more than 12.
QString WindowsAppUpdateDownloaderIo::installerExtension(const QUrl &url)
{
    const QString name = url.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == name.size() - 1)
        return {};
    const QString extension = name.mid(dot + 1);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,12}$"));
    return plain.match(extension).hasMatch() ? extension : QString();
}

QString WindowsAppUpdateDownloaderIo::defaultFileName(const QString &versionName, int versionCode,
                                                      const QString &extension)
{
    QString cleaned = versionName;
    for (QChar &c : cleaned) {
        // The ASCII test is needed because isLetterOrNumber() also accepts letters of other
        // scripts. "1.4.2 beta/3" becomes "1.4.2_beta_3"; a percent sign is replaced too, so the
        // second arg() below cannot find a placeholder inside the version.
        const bool keep = (c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('.')
                          || c == QLatin1Char('_') || c == QLatin1Char('-');
        if (!keep)
            c = QLatin1Char('_');
    }
    QString name = QStringLiteral("talverine_%1_%2").arg(cleaned).arg(versionCode);
    if (!extension.isEmpty())
        name += QLatin1Char('.') + extension;
    return name;
}

QString WindowsAppUpdateDownloaderIo::withExtension(const QString &path, const QString &extension)
{
    if (extension.isEmpty())
        return path;
    const QString suffix = QLatin1Char('.') + extension;
    // With "exe", "setup.EXE" stays as it is and "setup.v2" becomes "setup.v2.exe".
    return path.endsWith(suffix, Qt::CaseInsensitive) ? path : path + suffix;
}

bool WindowsAppUpdateDownloaderIo::looksLikeInstaller(const QByteArray &head, const QString &extension)
{
    // Tested before the type, so that a web page served in place of the file is refused even for
    // extensions without a known signature.
    if (isHtml(head))
        return false;
    const QString type = extension.toLower();
    if (type == QLatin1String("exe"))
        return startsWithMagic(head, "MZ");
    if (type == QLatin1String("msi"))
        return startsWithMagic(head, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    if (type == QLatin1String("deb"))
        return startsWithMagic(head, "!<arch>\n");
    if (type == QLatin1String("rpm"))
        return startsWithMagic(head, QByteArray::fromHex("edabeedb"));
    // The literal is split because "\x7fE" would be read as one longer hex escape.
    if (type == QLatin1String("appimage"))
        return startsWithMagic(head, "\x7f" "ELF");
    // Other types have no signature we know.
    return true;
}

QCoro::Task<void> WindowsAppUpdateDownloaderIo::download(QUrl url, Progress progress, QString versionName,
                                                         int versionCode)
{
    // Busy from the first step on, so a second call during the save dialog is refused too.
    if (m_busy)
        throw AppUpdateExecutionException(kBusyMessage);
    if (!isAcceptableAddress(url))
        throw AppUpdateExecutionException(kHttpsMessage);
    m_busy = true;
    // Reset here, not after the save dialog: a cancel while it is open ends the attempt.
    m_cancelled = false;
    // Runs on every way out, exceptions included. Clearing the path keeps a later cancel() from
    // touching files of a finished attempt, and dropping the client also drops its quit
    // connection.
    struct BusyReset
    {
        WindowsAppUpdateDownloaderIo *self;
        ~BusyReset()
        {
            self->m_busy = false;
            self->m_partialPath.clear();
            self->m_client.reset();
        }
    } busyReset{this};

    const QString extension = installerExtension(url);
    const QString suggested = defaultFileName(versionName, versionCode, extension);
    std::optional<QString> chosen;
    if (m_deps.saveDialog) {
        QCoro::Task<std::optional<QString>> asking =
            m_deps.saveDialog->chooseSavePath(kDialogTitle, suggested, extension);
        chosen = co_await std::move(asking);
    }
    // A missing dialog, a dismissed one and a blank path all end here, before any file is touched.
    if (!chosen || chosen->trimmed().isEmpty())
        throw AppUpdateExecutionException(kSaveCancelledMessage);
    if (m_cancelled)
        throw AppUpdateExecutionException(kCancelledMessage);

    // Choosing "setup" with extension "exe" gives the target "setup.exe" and the partial
    // "setup.exe.download" in the same folder, so the rename stays on one volume.
    const QString target = withExtension(*chosen, extension);
    const QString partial = target + QStringLiteral(".download");
    m_partialPath = partial;
    try {
        removePartial(partial);
        QCoro::Task<void> transfer = downloadFile(url, progress, partial);
        co_await std::move(transfer);
        if (m_cancelled)
            throw AppUpdateExecutionException(kCancelledMessage);
        if (!looksLikeInstaller(m_head, extension))
            throw AppUpdateExecutionException(kBadFormatMessage);
        QFile::setPermissions(partial, kFilePermissions);
        // One atomic rename: an earlier file stays whole until the new one takes its place.
        if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0)
            throw TransferFailure{QStringLiteral("无法写入所选位置")};
        if (m_deps.reveal)
            m_deps.reveal->reveal(target);
        // When the length was unknown, this is the first definite fraction the caller receives.
        if (progress)
            progress(1.0);
    } catch (const AppUpdateExecutionException &) {
        removePartial(partial);
        throw;
    } catch (const TransferFailure &failure) {
        removePartial(partial);
        // If a cancel lies behind the failure, the cancel is reported, without the failure prefix.
        if (m_cancelled)
            throw AppUpdateExecutionException(kCancelledMessage);
        throw AppUpdateExecutionException(kFailedPrefix + failure.cause);
    }
}

// Signal handlers write the body and record why they aborted; the coroutine waits for the reply to
// finish and then turns those records into one exception. Returning normally means the body is
// complete and the file is closed.
QCoro::Task<void> WindowsAppUpdateDownloaderIo::downloadFile(QUrl url, Progress progress, QString partialPath)
{
    m_client = std::make_unique<QNetworkAccessManager>();
    // On quit the loop that would end this transfer is gone: it ends here.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_client.get(),
                     [this] { abandonTransfer(); });
    // download() judges the installer type by these bytes, so none may remain from an earlier
    // attempt.
    m_head.clear();
    // A plain GET: the installer's host gets no app token and no session.
    QNetworkRequest request(url);
    // A redirect may not lead from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QFile sink(partialPath);
    if (!sink.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw TransferFailure{QStringLiteral("无法写入所选位置")};
    m_sink = &sink;
    sink.setPermissions(kFilePermissions);

    QNetworkReply *reply = m_client->get(request);
    m_reply = reply;
    // The body goes at the disk's pace instead of piling up in memory.
    reply->setReadBufferSize(1 << 20);

    // abort() leaves only a generic cancelled error on the reply, so each handler notes its reason
    // here first. A total of -1 means the length is unknown.
    int badStatus = 0;
    bool writeFailed = false;
    bool stalled = false;
    qint64 received = 0;
    qint64 total = -1;
    // Restarted by each readyRead, so it limits silence and not the whole duration: with 60 s, a
    // ten-minute download passes as long as no gap reaches a minute. Its first start, before any
    // data, covers connecting as well.
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(m_deps.stallLimit);
    QObject::connect(&stall, &QTimer::timeout, reply, [reply, &stalled] {
        stalled = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299) {
            badStatus = status;
            // Not from inside the reply's own signal.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
            return;
        }
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        // Qt unpacks compressed bodies itself, so Content-Length would count packed bytes while
        // received counts unpacked ones. With gzip the total therefore stays -1, and neither the
        // fraction nor the final length check uses it.
        total = length.isValid() && (encoding.isEmpty() || encoding == "identity") ? length.toLongLong() : -1;
        if (progress)
            progress(total >= 1 ? std::optional<double>(0.0) : std::nullopt);
    });
    const auto drain = [&] {
        // After a bad status the body is an error page and must not reach the file.
        if (badStatus != 0 || writeFailed || !reply->isOpen())
            return;
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        if (m_cancelled) {
            reply->abort();
            return;
        }
        // Chunks of 300 and 1000 bytes contribute 300 and 212; later ones add nothing.
        if (m_head.size() < kHeadSize)
            m_head.append(chunk.left(kHeadSize - m_head.size()));
        if (sink.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
            return;
        }
        received += chunk.size();
        // 256 of 1024 bytes reports 0.25. The clamp holds the value at 1.0 if more arrives than
        // was announced.
        if (progress && total >= 1)
            progress(std::clamp(double(received) / double(total), 0.0, 1.0));
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        drain();
        stall.start();
    });
    stall.start();
    auto finishing = qCoro(reply);
    co_await finishing.waitForFinished();
    stall.stop();
    // Picks up bytes still buffered when the reply finished; without this the tail could be
    // missing and the length check would fail.
    drain();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    // The handlers capture locals of this coroutine by reference, so they must be cut off before
    // its frame goes away.
    reply->disconnect();
    reply->deleteLater();
    m_reply = nullptr;
    // Closing flushes buffered data, so a full disk may show up only now, in sink.error() below.
    // Windows also needs the file closed before it can be renamed.
    sink.close();

    // The order of these checks matters: a cancel, bad status, failed write or stall also leaves
    // an error on the reply, and the general network test would hide the real cause if it came
    // first.
    if (m_cancelled)
        throw AppUpdateExecutionException(kCancelledMessage);
    if (badStatus != 0 || (status != 0 && (status < 200 || status > 299)))
        throw AppUpdateExecutionException(
            QStringLiteral("更新包下载失败（HTTP %1）").arg(badStatus != 0 ? badStatus : status));
    if (writeFailed || sink.error() != QFileDevice::NoError)
        throw TransferFailure{QStringLiteral("无法写入所选位置")};
    if (stalled)
        throw TransferFailure{QStringLiteral("下载超时")};
    // A body shorter than announced fails even when the transport reports nothing.
    if (error != QNetworkReply::NoError || status == 0 || (total >= 0 && received != total))
        throw TransferFailure{QStringLiteral("网络连接异常")};
}

QCoro::Task<void> WindowsAppUpdateDownloaderIo::cancel()
{
    // With no transfer running this only sets the flag, which the next download() clears.
    abandonTransfer();
    co_return;
}

std::unique_ptr<WindowsAppUpdateDownloader> createWindowsAppUpdateDownloader(
    WindowsAppUpdateDownloaderIo::Dependencies dependencies)
{
    return std::make_unique<WindowsAppUpdateDownloaderIo>(std::move(dependencies));
}

} // namespace tvr
