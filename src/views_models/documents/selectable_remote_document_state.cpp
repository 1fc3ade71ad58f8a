/*
 * Fetches a text document from a web address and publishes its trimmed text, its chunks and a
 * status for a view. Changes to the address, fallback or kind go through restart(), which stays
 * idle between classBegin() and componentComplete() and otherwise launches load(). That calls
 * fetch(), which tries the addresses through loadText() and shapes the result with prepare(). Only
 * load() writes the published state, and it drops a result whose ticket is no longer current.
 */
#include "views_models/documents/selectable_remote_document_state.h"

#include "common/http_utils.h"
#include "common/task_launcher.h"
#include "common/web_address.h"
#include "common/web_text.h"

#include <QCoroFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>

namespace tvr {

namespace {

// Bodies and texts from this size on are decoded and cut on a worker thread.
constexpr qsizetype kDocumentWorkerThreshold = 64 * 1024;

} // namespace

struct SelectableRemoteDocumentState::Content
{
    QString text;
    QStringList chunks;
};

// Touches no member, which lets fetch() run it on a worker thread. The chunks are cut from the
// trimmed text, so they match what `text` publishes.
SelectableRemoteDocumentState::Content SelectableRemoteDocumentState::prepare(const QString &raw, bool chunked)
{
    const QString text = raw.trimmed();
    return {text, chunked ? PlainTextChunkListModel::split(text) : QStringList()};
}

SelectableRemoteDocumentState::SelectableRemoteDocumentState(QObject *parent)
    : QObject(parent)
    , m_chunks(new PlainTextChunkListModel(this))
{
}

SelectableRemoteDocumentState::~SelectableRemoteDocumentState() = default;

void SelectableRemoteDocumentState::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    restart();
}

void SelectableRemoteDocumentState::setFallbackUrl(const QString &url)
{
    if (m_fallbackUrl == url)
        return;
    m_fallbackUrl = url;
    emit fallbackUrlChanged();
    restart();
}

SelectableRemoteDocumentState::TextKind SelectableRemoteDocumentState::textKindOf(const QString &kind)
{
    // The match is exact and case-sensitive: "markdown" gives Markdown, while "Markdown" gives
    // PlainText.
    return kind == QLatin1String("markdown") ? Markdown : PlainText;
}

void SelectableRemoteDocumentState::setKind(const QString &kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    emit kindChanged();
    restart();
}

void SelectableRemoteDocumentState::reload()
{
    restart();
}

void SelectableRemoteDocumentState::classBegin()
{
    m_deferred = true;
}

void SelectableRemoteDocumentState::componentComplete()
{
    // Must be cleared first, or restart() would return without loading.
    m_deferred = false;
    restart();
}

void SelectableRemoteDocumentState::restart()
{
    if (m_deferred)
        return;
    // An earlier load is not cancelled; it runs on and its result is discarded by the ticket check
    // in load().
    launchTask(load(), QStringLiteral("selectable document"));
}

void SelectableRemoteDocumentState::setStatus(Status status, const QString &errorMessage)
{
    // Both values are compared, so a second failure with a different message still notifies.
    // Callers that pass no message clear the old one.
    if (m_status == status && m_errorMessage == errorMessage)
        return;
    m_status = status;
    m_errorMessage = errorMessage;
    emit statusChanged();
}

QCoro::Task<void> SelectableRemoteDocumentState::load()
{
    const auto ticket = m_loads.start();
    // The text belongs to the load that produced it.
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    m_chunks->resetItems({});
    setStatus(Loading);

    Content content;
    QString failure;
    try {
        // fetch() is static and takes its arguments by value, so a property change or the
        // destruction of this object during the request does not affect it.
        QCoro::Task<Content> fetching = fetch(m_url, m_fallbackUrl, m_kind, m_timeLimit);
        content = co_await std::move(fetching);
    } catch (const AppException &error) {
        failure = error.message();
    } catch (const std::exception &) {
        failure = kFailedMessage;
    }
    // Handlers above only record the failure, so this one check covers success and failure before
    // any member is touched.
    if (!ticket)
        co_return;
    if (!failure.isEmpty()) {
        qWarning().noquote() << "[SelectableDocument] load failed:" << failure;
        setStatus(Failed, failure);
        co_return;
    }
    m_text = std::move(content.text);
    emit textChanged();
    m_chunks->resetItems(std::move(content.chunks));
    // Set last, so a view that reacts to Ready finds the text and chunks in place. It reads m_text
    // because content.text has been moved from; a document of whitespace alone ends as Empty.
    setStatus(m_text.isEmpty() ? Empty : Ready);
}

QCoro::Task<SelectableRemoteDocumentState::Content>
SelectableRemoteDocumentState::fetch(QString url, QString fallbackUrl, QString kind, std::chrono::milliseconds limit)
{
    QString raw;
    // Kept for later because C++ does not allow co_await inside a catch handler, and the fallback
    // has to be awaited.
    std::exception_ptr primaryFailure;
    try {
        QCoro::Task<QString> primary = loadText(url, limit);
        raw = co_await std::move(primary);
    } catch (...) {
        primaryFailure = std::current_exception();
    }
    if (primaryFailure) {
        // Any failure of the primary address, the fallback's outcome stands.
        if (fallbackUrl.trimmed().isEmpty())
            std::rethrow_exception(primaryFailure);
        // From here the primary's failure is forgotten: if it gave 404 and the fallback gives 500,
        // the message names 500. With a blank fallback the 404 is rethrown above.
        QCoro::Task<QString> fallback = loadText(fallbackUrl, limit);
        raw = co_await std::move(fallback);
    }

    // Narrower than textKindOf(): an unknown kind is shown as plain text but gets no chunks.
    const bool chunked = kind == QLatin1String("text");
    // Counts UTF-16 units: 65535 is prepared right here, 65536 goes to the worker.
    if (raw.size() < kDocumentWorkerThreshold)
        co_return prepare(raw, chunked);
    QFuture<Content> preparing = QtConcurrent::run(&prepare, raw, chunked);
    Content content = co_await std::move(preparing);
    co_return content;
}

QCoro::Task<QString> SelectableRemoteDocumentState::loadText(QString address, std::chrono::milliseconds limit)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    // Only web addresses: never a local file or another scheme.
    if (!isWebAddress(url))
        throw SelectableDocumentException(kFailedMessage);

    QString text;
    try {
        QCoro::Task<QString> fetching = fetchWebText(url, limit);
        text = co_await std::move(fetching);
    } catch (const WebTextException &error) {
        // The time limit is tested before the status, so it has its own message even if a status
        // is present. A status of 0 means there is none to show and falls to the plain message.
        if (error.timedOut())
            throw SelectableDocumentException(HttpUtils::kTimeoutMessage);
        if (error.status() != 0)
            throw SelectableDocumentException(QStringLiteral("文档加载失败 (%1)").arg(error.status()));
        throw SelectableDocumentException(kFailedMessage);
    }
    co_return text;
}

} // namespace tvr
