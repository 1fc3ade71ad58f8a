#include "common/file_download.h"

#include "common/app_toast.h"
#include "common/app_user_agent.h"
#include "common/http_utils.h"
#include "common/oss_url_signing.h"
#include "common/web_address.h"
#include "common/request_cancellation.h"
#include "common/user_safe_error_message.h"
#include "domain/services/save_file_dialog.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QIODevice>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QUrl>

namespace tvr {

namespace {

const QString kInvalidAddress = QStringLiteral("文件下载地址无效");
const QString kFailedPrefix = QStringLiteral("文件下载失败：");

std::chrono::milliseconds &stallLimit()
{
    static std::chrono::milliseconds limit = FileDownload::kStallLimit;
    return limit;
}

QPointer<QNetworkAccessManager> &clientOverride()
{
    static QPointer<QNetworkAccessManager> client;
    return client;
}

bool isHttp(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

FileDownloadException downloadFailure(const QString &cause)
{
    return FileDownloadException(kFailedPrefix + cause);
}

// The address to fetch: signed when it is on the bucket, and never cleartext
// off this machine.
QCoro::Task<QUrl> fetchAddress(QString address)
{
    QString resolved;
    try {
        QCoro::Task<QString> signing = resolveUrlForLoading(std::move(address));
        resolved = co_await std::move(signing);
    } catch (const std::exception &error) {
        throw downloadFailure(userSafeErrorMessage(error, QStringLiteral("文件地址签名失败")));
    }
    QUrl url(resolved, QUrl::StrictMode);
    if (!isWebAddress(url))
        throw FileDownloadException(kInvalidAddress);
    if (url.scheme().toLower() == QLatin1String("http") && !HttpUtils::isLoopback(url.host()))
        url.setScheme(QStringLiteral("https"));
    co_return url;
}

// Characters that draw nothing: controls, format characters (bidi
// controls, zero-width characters, tags, musical beams), line and paragraph
// separators, and the other default-ignorable ones (fillers, variation
// selectors).
bool isInvisible(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        break;
    }
    return c == 0x034F || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5 || (c >= 0x180B && c <= 0x180F)
        || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFF8)
        || (c >= 0xE0000 && c <= 0xE0FFF);
}

// What may not start or end a name: dots and blanks, the blank braille
// pattern included.
bool isEndTrimmed(char16_t c)
{
    return c == u'.' || c == 0x2800 || QChar::isSpace(c);
}

bool isDeviceName(QStringView stem)
{
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (devices.contains(stem, Qt::CaseInsensitive))
        return true;
    // COM0-COM9 and LPT0-LPT9, with the superscript digits Windows counts too.
    if (stem.size() != 4)
        return false;
    const QStringView prefix = stem.left(3);
    const char16_t digit = stem.at(3).unicode();
    return (prefix.compare(QLatin1String("COM"), Qt::CaseInsensitive) == 0
            || prefix.compare(QLatin1String("LPT"), Qt::CaseInsensitive) == 0)
        && ((digit >= u'0' && digit <= u'9') || digit == u'¹' || digit == u'²' || digit == u'³');
}

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// The longest start of `text` within `limit` bytes that ends between two
// characters as the user sees them (never inside a surrogate pair or
// between a letter and its mark).
QString graphemePrefix(const QString &text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    qsizetype bytes = 0;
    for (qsizetype next = finder.toNextBoundary(); next > 0; next = finder.toNextBoundary()) {
        bytes += utf8Size(QStringView(text).mid(end, next - end));
        if (bytes > limit)
            break;
        end = next;
    }
    return text.left(end);
}

// A name within the file system's limit, kept whole when it fits; otherwise
// its stem is cut and the extension kept, so the type stays.
QString shortenedToNameLimit(const QString &name)
{
    constexpr qsizetype limit = FileDownload::kMaxFileNameBytes;
    if (utf8Size(name) <= limit)
        return name;
    const std::optional<QString> extension = FileDownload::fileExtension(name);
    // An extension that leaves little room for a stem is no type worth keeping.
    const QString suffix =
        extension && utf8Size(*extension) < limit / 2 ? QLatin1Char('.') + *extension : QString();
    QString cut = graphemePrefix(name.left(name.size() - suffix.size()), limit - utf8Size(suffix));
    while (!cut.isEmpty() && isEndTrimmed(cut.back().unicode()))
        cut.chop(1);
    return (cut.isEmpty() ? QStringLiteral("_") : cut) + suffix;
}

} // namespace

void FileDownload::setStallLimit(std::chrono::milliseconds limit)
{
    stallLimit() = limit.count() > 0 ? limit : kStallLimit;
}

void FileDownload::setClient(QNetworkAccessManager *client)
{
    clientOverride() = client;
}

std::optional<QString> FileDownload::fileExtension(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot == fileName.size() - 1)
        return std::nullopt;
    return fileName.mid(dot + 1);
}

QString FileDownload::cleanFileName(const QString &fileName)
{
    QString clean;
    clean.reserve(fileName.size());
    for (const char32_t c : fileName.toUcs4()) {
        // Controls and invisible characters go: a line feed splits the name,
        // a bidi override ("\u202Efdp.exe") makes it read as another, a tag
        // or filler hides what the name holds.
        if (isInvisible(c))
            continue;
        if (c < 0x80 && QStringLiteral("/\\:*?\"<>|").contains(QLatin1Char(char(c))))
            clean.append(QLatin1Char('_'));
        else
            clean.append(QChar::fromUcs4(c));
    }
    // No leading or trailing dots or blanks: never ".", "..", a hidden name or
    // one that shows nothing by accident.
    while (!clean.isEmpty() && isEndTrimmed(clean.front().unicode()))
        clean.remove(0, 1);
    while (!clean.isEmpty() && isEndTrimmed(clean.back().unicode()))
        clean.chop(1);
    if (clean.isEmpty())
        return QStringLiteral("_");
    // "CON" or "nul.txt" names a device on Windows, whatever the extension.
    const qsizetype dot = clean.indexOf(QLatin1Char('.'));
    if (isDeviceName(QStringView(clean).left(dot < 0 ? clean.size() : dot).trimmed()))
        clean.replace(0, dot < 0 ? clean.size() : dot, QStringLiteral("_"));
    return shortenedToNameLimit(clean);
}

QString FileDownload::baseFileName(const QString &fileName)
{
    // "../../季报/Q3.pdf" is "Q3.pdf": folders named by the server are not kept.
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList parts = fileName.split(separators, Qt::SkipEmptyParts);
    return cleanFileName(parts.isEmpty() ? QString() : parts.last());
}

QCoro::Task<void> FileDownload::streamUrlToDevice(QUrl url, QIODevice &sink, Progress progress,
                                                 QPointer<RequestCancellation> cancellation)
{
    if (cancellation && cancellation->isCancelled())
        throw RequestCancelledException();

    QNetworkRequest networkRequest(url);
    const QMap<QString, QString> headers = AppUserAgent::appendToHeaders({});
    for (auto it = headers.begin(); it != headers.end(); ++it)
        networkRequest.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // Redirects stay on the address's own origin.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkAccessManager *client = clientOverride() ? clientOverride().data() : HttpUtils::sharedClient();
    QNetworkReply *reply = client->get(networkRequest);
    // The transfer goes at the disk's pace: unbounded, a slow disk lets the
    // reply hold hundreds of megabytes while a write blocks.
    reply->setReadBufferSize(1 << 20);

    // The body goes to disk as it arrives; the limit counts a stall, not the whole transfer.
    bool writeFailed = false;
    bool stalled = false;
    bool cancelled = false;
    qint64 received = 0;
    QTimer stall;
    stall.setSingleShot(true);
    stall.setInterval(stallLimit());
    QObject::connect(&stall, &QTimer::timeout, reply, [reply, &stalled] {
        stalled = true;
        reply->abort();
    });
    QMetaObject::Connection cancelling;
    if (cancellation) {
        cancelling = QObject::connect(cancellation, &RequestCancellation::cancelled, reply, [reply, &cancelled] {
            cancelled = true;
            reply->abort();
        });
    }
    // The total counts only when the body arrives as announced; a compressed
    // body is announced in its compressed size.
    const auto announcedTotal = [reply]() -> qint64 {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
        if (!announced.isValid() || !(encoding.isEmpty() || encoding == "identity"))
            return -1;
        return announced.toLongLong();
    };
    const auto drain = [reply, &sink, &writeFailed, &received, &progress, &announcedTotal] {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return;
        received += chunk.size();
        if (!writeFailed && sink.write(chunk) != chunk.size()) {
            writeFailed = true;
            reply->abort();
        }
        if (progress && !writeFailed)
            progress(received, announcedTotal());
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&drain, &stall] {
        drain();
        stall.start();
    });
    stall.start();
    auto finishing = qCoro(reply);
    co_await finishing.waitForFinished();
    stall.stop();
    drain();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const qint64 total = announcedTotal();
    // A body shorter than announced is a failure even when the transport reports none.
    const bool shortBody = total >= 0 && received < total;
    // The frame's flags go with this task; the reply lives on until deleted.
    QObject::disconnect(cancelling);
    reply->deleteLater();

    if (cancelled)
        throw RequestCancelledException();
    if (writeFailed)
        throw downloadFailure(QStringLiteral("无法写入所选位置"));
    if (stalled)
        throw downloadFailure(QStringLiteral("下载超时"));
    if (status != 0 && (status < 200 || status > 299))
        throw downloadFailure(QString::number(status));
    // Transport texts are English and may name the address: the user gets the network message.
    if (error != QNetworkReply::NoError || status == 0 || shortBody)
        throw downloadFailure(QStringLiteral("网络连接异常，请稍后重试"));
}

QCoro::Task<std::optional<QString>> FileDownload::downloadUrlToFile(Request request, SaveFileDialog &dialog)
{
    const QString address = request.url.trimmed();
    const QUrl given(address, QUrl::StrictMode);
    if (!given.isValid() || !isHttp(given))
        throw FileDownloadException(kInvalidAddress);

    // The place first, so a cancelled choice sends nothing at all.
    const QString suggested = baseFileName(request.fileName);
    QCoro::Task<std::optional<QString>> choosing =
        dialog.chooseSavePath(request.dialogTitle, suggested, fileExtension(suggested).value_or(QString()));
    const std::optional<QString> target = co_await std::move(choosing);
    if (!target || target->isEmpty())
        co_return std::nullopt;

    QCoro::Task<QUrl> resolving = fetchAddress(address);
    const QUrl url = co_await std::move(resolving);

    QSaveFile file(*target);
    if (!file.open(QIODevice::WriteOnly))
        throw downloadFailure(QStringLiteral("无法写入所选位置"));

    QCoro::Task<void> streaming = streamUrlToDevice(url, file);
    co_await std::move(streaming);
    if (!file.commit())
        throw downloadFailure(QStringLiteral("无法写入所选位置"));
    co_return *target;
}

void FileDownload::toastSaved(const std::optional<QString> &path)
{
    if (path)
        AppToast::success(QStringLiteral("已保存到 ") + *path);
    else
        AppToast::info(QStringLiteral("已取消下载"));
}

} // namespace tvr
