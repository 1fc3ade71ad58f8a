#include "common/sse_post_client.h"

#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_result.h"
#include "common/http_utils.h"
#include "common/task_launcher.h"

#include <QCoreApplication>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace tvr {

namespace {

// An error body is read only for its "msg"; more than this is not an envelope.
constexpr qsizetype kMaxCollectedBody = 64 * 1024;

bool isStreamTransportFailure(QNetworkReply::NetworkError error)
{
    // Connection, proxy, redirect and broken-protocol failures; an HTTP error
    // status is read by its status instead.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

bool isJsonContentType(const QVariant &header)
{
    return header.toString().trimmed().startsWith(QLatin1String("application/json"), Qt::CaseInsensitive);
}

} // namespace

SsePostClient::SsePostClient(QObject *parent)
    : QObject(parent)
    , m_headTimer(new QTimer(this))
{
    m_headTimer->setSingleShot(true);
    m_headTimer->setTimerType(Qt::PreciseTimer);
    connect(m_headTimer, &QTimer::timeout, this, &SsePostClient::onHeadTimeout);
}

SsePostClient::~SsePostClient()
{
    stop();
}

void SsePostClient::setNetworkAccessManager(QNetworkAccessManager *manager)
{
    m_externalManager = manager;
}

QNetworkAccessManager *SsePostClient::manager()
{
    // Not a manager per answer: each one starts a network thread of its own,
    // whose wake-up pipe aborts the process when no descriptor is left.
    return m_externalManager ? m_externalManager.data() : HttpUtils::sharedClient();
}

void SsePostClient::start(const QString &path, const Json &params, Callbacks callbacks)
{
    stop();
    const LatestRequest::Ticket connection = m_connection.start();
    m_callbacks = std::move(callbacks);

    const std::optional<QUrl> target = HttpUtils::resolveEndpoint(path);
    if (!target) {
        qDebug().noquote() << "[SsePostClient] refused an endpoint outside the API host";
        m_pendingFailure = true;
        QTimer::singleShot(0, this, [this, connection] {
            if (!connection)
                return;
            m_pendingFailure = false;
            fail({SseConnectionError::Kind::Transport, HttpUtils::kInvalidEndpointMessage, 0});
        });
        return;
    }

    const QString address = target->toString(QUrl::FullyEncoded);
    const Json signedParams = HttpUtils::transformParams(address, params.is_object() ? params : Json::object());
    const QByteArray body =
        QByteArray::fromStdString(signedParams.dump(-1, ' ', false, Json::error_handler_t::replace));

    QMap<QString, QString> headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")},
                                   {QStringLiteral("Accept"), QStringLiteral("text/event-stream")}};
    headers = AppUserAgent::appendToHeaders(headers);
    QNetworkRequest request(*target);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // The body carries the session: a redirect may not take it to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    m_sessionGeneration = AuthManager::sessionGeneration();
    m_headTaken = false;
    m_collectBody = false;
    m_status = 0;
    m_received = 0;
    m_body.clear();
    m_parser.reset();

    m_reply = manager()->post(request, body);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &SsePostClient::onMetaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &SsePostClient::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &SsePostClient::onFinished);
    m_headTimer->start(std::max(m_headTimeout, std::chrono::milliseconds{0}));
}

void SsePostClient::stop()
{
    m_connection.invalidate();
    m_pendingFailure = false;
    release();
    m_callbacks = {};
}

void SsePostClient::onMetaDataChanged()
{
    if (!m_reply || m_headTaken)
        return;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A redirect being followed is not the head of the answer yet.
    if (!status.isValid() || (status.toInt() >= 300 && status.toInt() < 400))
        return;
    takeHead();
}

void SsePostClient::takeHead()
{
    m_headTaken = true;
    m_headTimer->stop();
    m_status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_status < 200 || m_status > 299
        || isJsonContentType(m_reply->header(QNetworkRequest::ContentTypeHeader)))
        m_collectBody = true;
    else
        m_parser = std::make_unique<SseEventParser>();
}

void SsePostClient::onReadyRead()
{
    if (!m_reply)
        return;
    if (!m_headTaken) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (!status.isValid())
            return;
        takeHead();
    }
    const QByteArray chunk = m_reply->readAll();
    m_received += chunk.size();
    if (m_collectBody) {
        if (m_body.size() < kMaxCollectedBody)
            m_body.append(chunk.left(kMaxCollectedBody - m_body.size()));
        return;
    }
    if (m_parser)
        deliver(m_parser->feed(chunk));
}

void SsePostClient::deliver(const SseParseOutput &output)
{
    const LatestRequest::Ticket connection = m_connection.current();
    // A copy: the listener may stop this client, which drops the callbacks.
    const auto onEvent = m_callbacks.onEvent;
    for (const SseEvent &event : output.events) {
        if (onEvent)
            onEvent(event);
        // The listener may have stopped, restarted or destroyed this client.
        if (!connection)
            return;
    }
    if (output.error)
        fail({SseConnectionError::Kind::Format, *output.error, m_status});
}

void SsePostClient::onFinished()
{
    if (!m_reply)
        return;
    m_headTimer->stop();
    const LatestRequest::Ticket connection = m_connection.current();

    const QNetworkReply::NetworkError error = m_reply->error();
    const bool hasStatus = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    if (!m_headTaken && hasStatus && !isStreamTransportFailure(error))
        takeHead();
    // Whatever arrived before the end or a cut is still read; only the
    // unfinished event of a cut connection is dropped.
    if (m_headTaken && m_reply->bytesAvailable() > 0) {
        onReadyRead();
        if (!connection)
            return;
    }

    if (!m_headTaken || isStreamTransportFailure(error)) {
        qDebug().noquote() << "[SsePostClient] transport error" << error;
        fail({SseConnectionError::Kind::Transport, HttpUtils::transportErrorMessage(error), m_status});
        return;
    }

    if (m_collectBody) {
        const std::optional<Json> envelope = HttpUtils::decodeResponse(m_body);
        const bool httpFailure = m_status < 200 || m_status > 299;
        const bool authExpired = m_status == 403 || (envelope && envelopeIsAuthError(*envelope));
        if (authExpired) {
            launchTask(HttpUtils::handleAuthExpired(m_sessionGeneration), QStringLiteral("SsePostClient auth"));
            if (!connection)
                return;
            const QString message =
                envelope ? envelopeMessage(*envelope, HttpUtils::kLoginExpiredMessage) : HttpUtils::kLoginExpiredMessage;
            fail({SseConnectionError::Kind::AuthExpired, message, m_status});
        } else if (httpFailure) {
            // The status, not a "msg" in the body: a gateway's or a crashed
            // server's text would hide that the connection failed.
            fail({SseConnectionError::Kind::Http,
                  kHttpFailurePrefix + QString::number(m_status) + QStringLiteral("）"), m_status});
        } else {
            fail({SseConnectionError::Kind::Envelope,
                  envelope ? envelopeMessage(*envelope, sseFormatErrorMessage()) : sseFormatErrorMessage(), m_status});
        }
        return;
    }

    // Qt may finish a reply whose connection closed early without an error: a
    // body shorter than announced, or one that stops inside an event, is a
    // cut, and its unfinished event is dropped. A chunked body cut between two
    // events still looks whole here; the listener tells that by the events.
    const QVariant announced = m_reply->header(QNetworkRequest::ContentLengthHeader);
    const bool shorterThanAnnounced = announced.isValid() && m_received < announced.toLongLong();
    const bool endedInsideEvent = m_parser && !m_parser->finish();
    if (shorterThanAnnounced || endedInsideEvent) {
        qDebug().noquote() << "[SsePostClient] body cut"
                           << (shorterThanAnnounced ? "short of its length" : "inside an event");
        fail({SseConnectionError::Kind::Transport, HttpUtils::kNetworkErrorMessage, m_status});
        return;
    }
    succeed();
}

void SsePostClient::onHeadTimeout()
{
    if (!m_reply || m_headTaken)
        return;
    qDebug().noquote() << "[SsePostClient] no response head within the limit";
    fail({SseConnectionError::Kind::Timeout, HttpUtils::kTimeoutMessage, 0});
}

void SsePostClient::fail(SseConnectionError error)
{
    const auto onError = std::move(m_callbacks.onError);
    m_connection.invalidate();
    release();
    m_callbacks = {};
    if (onError)
        onError(error);
}

void SsePostClient::succeed()
{
    const auto onDone = std::move(m_callbacks.onDone);
    m_connection.invalidate();
    release();
    m_callbacks = {};
    if (onDone)
        onDone();
}

void SsePostClient::release()
{
    m_headTimer->stop();
    m_parser.reset();
    m_body.clear();
    QNetworkReply *reply = m_reply.data();
    m_reply = nullptr;
    if (!reply)
        return;
    // Disconnected first: abort() finishes the reply synchronously.
    reply->disconnect(this);
    if (reply->isFinished()) {
        reply->deleteLater();
        return;
    }
    reply->abort();
    // The network thread may have seen the connection end before it hears of
    // the abort, and tells the reply so later: the aborted reply would end a
    // second time. It goes at the next turn of the event loop (not now: this
    // may be one of its own signals), and news for it queued before then
    // is dropped; deleteLater() would wait for the outer loop in a nested one.
    QMetaObject::invokeMethod(
        reply->manager(), [reply = QPointer<QNetworkReply>(reply)] { delete reply.data(); }, Qt::QueuedConnection);
    QCoreApplication::removePostedEvents(reply, QEvent::MetaCall);
}

} // namespace tvr
