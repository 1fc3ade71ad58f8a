#include "views_models/chat/remote_generated_markdown_state.h"

#include "common/oss_url_signing.h"
#include "common/task_launcher.h"
#include "views_models/documents/selectable_remote_document_state.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace tvr {

namespace {

// Bodies from this size on are decoded and trimmed on a worker thread.
constexpr qsizetype kWorkerThreshold = 64 * 1024;

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

RemoteGeneratedMarkdownState::RemoteGeneratedMarkdownState(QObject *parent)
    : QObject(parent)
{
}

RemoteGeneratedMarkdownState::~RemoteGeneratedMarkdownState() = default;

void RemoteGeneratedMarkdownState::setUrl(const QString &url)
{
    if (m_url == url)
        return;
    m_url = url;
    emit urlChanged();
    restart();
}

void RemoteGeneratedMarkdownState::reload()
{
    restart();
}

void RemoteGeneratedMarkdownState::classBegin()
{
    m_deferred = true;
}

void RemoteGeneratedMarkdownState::componentComplete()
{
    m_deferred = false;
    restart();
}

void RemoteGeneratedMarkdownState::restart()
{
    if (m_deferred)
        return;
    launchTask(load(), QStringLiteral("generated markdown"));
}

void RemoteGeneratedMarkdownState::setStatus(Status status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

QCoro::Task<void> RemoteGeneratedMarkdownState::load()
{
    const auto ticket = m_loads.start();
    if (!m_text.isEmpty()) {
        m_text.clear();
        emit textChanged();
    }
    setStatus(Loading);

    QString text;
    bool failed = false;
    try {
        QCoro::Task<QString> loading = loadGeneratedMarkdown(m_url, m_timeLimit, m_signingRequest);
        text = co_await std::move(loading);
    } catch (const std::exception &error) {
        if (ticket)
            qWarning().noquote() << "[GeneratedMarkdown] load failed:" << error.what();
        failed = true;
    }
    if (!ticket)
        co_return;
    if (failed) {
        setStatus(Failed);
        co_return;
    }
    m_text = std::move(text);
    emit textChanged();
    setStatus(m_text.isEmpty() ? Empty : Ready);
}

QCoro::Task<QString> RemoteGeneratedMarkdownState::loadGeneratedMarkdown(QString address,
                                                                         std::chrono::milliseconds limit,
                                                                         HttpRequestFunction signingRequest)
{
    // Refused before any signing request: only web addresses are ever fetched.
    if (!isWebAddress(QUrl(address.trimmed())))
        throw GeneratedMarkdownException(kFailedMessage);
    QCoro::Task<QString> resolving = resolveUrlForLoading(address, std::move(signingRequest));
    const QString resolved = co_await std::move(resolving);
    const QUrl url(resolved);
    if (!isWebAddress(url))
        throw GeneratedMarkdownException(kFailedMessage);

    QNetworkReply *reply = HttpUtils::sharedClient()->get(QNetworkRequest(url));
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // abort() resumes this coroutine inside the timer's slot: the timer belongs to the reply.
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
        throw GeneratedMarkdownException(HttpUtils::kTimeoutMessage);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.toInt();
    if (statusAttribute.isValid() && (status < 200 || status > 299))
        throw GeneratedMarkdownException(QStringLiteral("附件加载失败 (%1)").arg(status));
    if (!statusAttribute.isValid() || reply->error() != QNetworkReply::NoError)
        throw GeneratedMarkdownException(kFailedMessage);

    const QByteArray body = reply->readAll();
    const auto decode = [](const QByteArray &bytes) -> std::optional<QString> {
        std::optional<QString> text = SelectableRemoteDocumentState::decodeUtf8(bytes);
        if (text)
            *text = text->trimmed();
        return text;
    };
    std::optional<QString> text;
    if (body.size() < kWorkerThreshold) {
        text = decode(body);
    } else {
        QFuture<std::optional<QString>> decoding = QtConcurrent::run(decode, body);
        text = co_await std::move(decoding);
    }
    if (!text)
        throw GeneratedMarkdownException(kFailedMessage);
    co_return *text;
}

} // namespace tvr
