#include "views_models/documents/selectable_remote_document_state.h"

#include "common/http_utils.h"
#include "common/task_launcher.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>

namespace tvr {

namespace {

// Bodies and texts from this size on are decoded and cut on a worker thread.
constexpr qsizetype kWorkerThreshold = 64 * 1024;

bool isSuccessStatus(int status)
{
    return status >= 200 && status <= 299;
}

} // namespace

struct SelectableRemoteDocumentState::Content
{
    QString text;
    QStringList chunks;
};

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
    m_deferred = false;
    restart();
}

void SelectableRemoteDocumentState::restart()
{
    if (m_deferred)
        return;
    launchTask(load(), QStringLiteral("selectable document"));
}

void SelectableRemoteDocumentState::setStatus(Status status, const QString &errorMessage)
{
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
        QCoro::Task<Content> fetching = fetch(m_url, m_fallbackUrl, m_kind, m_timeLimit);
        content = co_await std::move(fetching);
    } catch (const AppException &error) {
        failure = error.message();
    } catch (const std::exception &) {
        failure = kFailedMessage;
    }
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
    setStatus(m_text.isEmpty() ? Empty : Ready);
}

QCoro::Task<SelectableRemoteDocumentState::Content>
SelectableRemoteDocumentState::fetch(QString url, QString fallbackUrl, QString kind, std::chrono::milliseconds limit)
{
    QString raw;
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
        QCoro::Task<QString> fallback = loadText(fallbackUrl, limit);
        raw = co_await std::move(fallback);
    }

    const bool chunked = kind == QLatin1String("text");
    if (raw.size() < kWorkerThreshold)
        co_return prepare(raw, chunked);
    QFuture<Content> preparing = QtConcurrent::run(&prepare, raw, chunked);
    Content content = co_await std::move(preparing);
    co_return content;
}

std::optional<QString> SelectableRemoteDocumentState::decodeUtf8(const QByteArray &bytes)
{
    // Stateless: bytes cut off inside a sequence count as malformed too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QCoro::Task<QString> SelectableRemoteDocumentState::loadText(QString address, std::chrono::milliseconds limit)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Only web addresses: never a local file or another scheme.
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty())
        throw SelectableDocumentException(kFailedMessage);

    QNetworkReply *reply = HttpUtils::sharedClient()->get(QNetworkRequest(url));
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // abort() finishes the reply and resumes this coroutine inside the timer's
    // slot, which may end the frame: the timer belongs to the reply.
    bool timedOut = false;
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
        timedOut = true;
        reply->abort();
    });
    timer->start(std::max(limit, std::chrono::milliseconds{0}));
    co_await reply;
    timer->stop();

    if (timedOut)
        throw SelectableDocumentException(HttpUtils::kTimeoutMessage);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    if (statusAttribute.isValid() && !isSuccessStatus(status))
        throw SelectableDocumentException(QStringLiteral("文档加载失败 (%1)").arg(status));
    // No status, or a 2xx body that broke off.
    if (!statusAttribute.isValid() || reply->error() != QNetworkReply::NoError)
        throw SelectableDocumentException(kFailedMessage);

    const QByteArray body = reply->readAll();
    std::optional<QString> text;
    if (body.size() < kWorkerThreshold) {
        text = decodeUtf8(body);
    } else {
        QFuture<std::optional<QString>> decoding = QtConcurrent::run(&decodeUtf8, body);
        text = co_await std::move(decoding);
    }
    if (!text)
        throw SelectableDocumentException(kFailedMessage);
    co_return *text;
}

} // namespace tvr
