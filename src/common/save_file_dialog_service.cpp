/*
 * Turns a signal-driven dialog into an awaitable call. chooseSavePath() emits dialogRequested with
 * an id and waits on answered until that id returns; answer() and cancel() raise that signal. An
 * empty path means cancelled, and m_lastRequest is 0 when no request is open.
 */
#include "common/save_file_dialog_service.h"

#include "common/latest_request.h"

#include <QCoroSignal>
#include <QDebug>
#include <QDir>
#include <QMetaMethod>
#include <QPointer>
#include <QStandardPaths>

namespace tvr {

QString SaveFileDialogService::downloadFolder()
{
    // The dialog opens only in a folder that exists.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (!downloads.isEmpty() && QDir().mkpath(downloads))
        return downloads;
    return QDir::homePath();
}

QStringList SaveFileDialogService::nameFiltersFor(const QString &extension)
{
    if (extension.isEmpty())
        return {QStringLiteral("所有文件 (*)")};
    // "pdf" gives "PDF 文件 (*.pdf)".
    return {QStringLiteral("%1 文件 (*.%2)").arg(extension.toUpper(), extension)};
}

QCoro::Task<std::optional<QString>> SaveFileDialogService::chooseSavePath(QString title, QString suggestedName,
                                                                          QString extension)
{
    // With nothing connected, no answer would come and the await would hang, so this ends as a
    // cancel.
    if (!isSignalConnected(QMetaMethod::fromSignal(&SaveFileDialogService::dialogRequested))) {
        qWarning() << "[SaveFileDialog] no dialog host in this window";
        co_return std::nullopt;
    }
    // A newer request replaces one still open.
    if (m_lastRequest > 0)
        emit answered(m_lastRequest, QString());
    const int id = ++m_lastRequest;
    const QUrl folder = QUrl::fromLocalFile(downloadFolder());
    const auto self = LatestRequest::ownerGuard(this);
    emit dialogRequested(id, title, suggestedName, folder, nameFiltersFor(extension));
    while (self) {
        // Named before the co_await (g++ 12 mishandles temporaries inside it).
        auto next = qCoro(this, &SaveFileDialogService::answered);
        const std::tuple<int, QString> answer = co_await std::move(next);
        const auto &[answeredId, path] = answer;
        // Concurrent calls wait on the same signal, so an answer for another id is skipped.
        if (answeredId != id)
            continue;
        // Cleared only while it still names this request: once a newer one has taken over, a 0
        // here would keep the next call from cancelling it.
        if (self && m_lastRequest == id)
            m_lastRequest = 0;
        if (path.isEmpty())
            co_return std::nullopt;
        co_return path;
    }
    co_return std::nullopt;
}

void SaveFileDialogService::answer(int requestId, const QUrl &file)
{
    // Qt 6.4's own dialog hands a typed name back as a bare path, no scheme.
    QString path;
    if (file.isLocalFile())
        path = file.toLocalFile();
    else if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path()))
        path = file.path();
    emit answered(requestId, path);
}

void SaveFileDialogService::cancel(int requestId)
{
    emit answered(requestId, QString());
}

} // namespace tvr
