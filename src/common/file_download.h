#pragma once

#include "common/app_exception.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class QIODevice;
class QNetworkAccessManager;

namespace tvr {

class RequestCancellation;
class SaveFileDialog;

// A failed download; the message is what the user sees.
class FileDownloadException : public AppException
{
public:
    using AppException::AppException;
};

// The one file download of the client. The user picks the place first; the
// body then streams into a temporary file beside it, which replaces the
// target only when the whole body arrived.
class FileDownload
{
public:
    struct Request
    {
        QString url;
        QString fileName;    // suggested; cut to its base name and cleaned (baseFileName)
        QString dialogTitle;
    };

    // A transfer that receives nothing for this long fails.
    static constexpr std::chrono::milliseconds kStallLimit{120'000};

    // The saved path, or nothing when the user cancelled the dialog. Throws
    // FileDownloadException only.
    static QCoro::Task<std::optional<QString>> downloadUrlToFile(Request request, SaveFileDialog &dialog);
    // Tells the user where a download went ("已保存到 …") or that it was cancelled.
    static void toastSaved(const std::optional<QString> &path);

    // Bytes received so far and the announced total (-1 when not announced).
    using Progress = std::function<void(qint64 received, qint64 total)>;

    // Streams the body of a GET of `url` (already checked and signed) into
    // `sink` as it arrives, on the shared client and under the stall limit.
    // Throws FileDownloadException for an HTTP status outside 2xx, a transport
    // failure, a stall, a failed write or a body shorter than announced;
    // RequestCancelledException once `cancellation` fires (the transfer is
    // aborted). `sink` must outlive the task.
    static QCoro::Task<void> streamUrlToDevice(QUrl url, QIODevice &sink, Progress progress = {},
                                               QPointer<RequestCancellation> cancellation = {});

    // For tests: another stall limit and network client.
    static void setStallLimit(std::chrono::milliseconds limit);
    static void setClient(QNetworkAccessManager *client);

    // The text after the last "." of a name; none without a dot, for a name
    // whose only dot comes first, or for one that ends with a dot.
    static std::optional<QString> fileExtension(const QString &fileName);
    // The longest name, in UTF-8 bytes, that common file systems take.
    static constexpr qsizetype kMaxFileNameBytes = 255;

    // A name without path separators or reserved characters (each becomes
    // "_"), without control or invisible characters (bidi controls, marks,
    // isolates, tags, fillers; read by code point), and without dots or blanks
    // at its ends; "_" for a name with nothing left (".", ".." included) and
    // in place of a device name's stem ("CON", "nul.txt"). A name over
    // kMaxFileNameBytes is cut between two characters, its extension kept.
    static QString cleanFileName(const QString &fileName);
    // A name from the server or an address: its last path component ("/" or
    // "\\"), cleaned. What the save dialog offers.
    static QString baseFileName(const QString &fileName);
};

inline std::optional<QString> fileExtension(const QString &fileName)
{
    return FileDownload::fileExtension(fileName);
}

} // namespace tvr
