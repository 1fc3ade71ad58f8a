/*
 * Builds the parameters of each chat call and passes them through send() and sendVia() to the
 * request function given at construction, adding the stock code and agent of the current login
 * where a call needs them. Two paths leave that route: startAnswer() opens a streaming session on
 * a client from the factory, and uploadFile() posts a multipart form itself and sorts the reply
 * into data or a refusal. Uploads share one lazily made network manager with the calls that ask
 * for the service's own client. An upload can suspend several times, so what its callbacks need
 * hangs on the reply object.
 */
#include "data/services/chat_service.h"

#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/http_result.h"
#include "common/json_readers.h"

#include <QDebug>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tvr {

namespace {

// `send` is copied into the call, so the service may go away while it waits.
QCoro::Task<HttpResult> sendVia(HttpRequestFunction send, HttpRequest request)
{
    // Started outside the co_await expression (g++ 12 mishandles temporaries inside it).
    QCoro::Task<HttpResult> pending = send(std::move(request));
    HttpResult result = co_await std::move(pending);
    co_return result;
}

// The bounds rest on the numeric order of Qt's enum: ConnectionRefusedError (1) counts,
// ContentNotFoundError (203) does not. ProtocolFailure (399) lies outside the range and has to be
// named.
bool isUploadTransportFailure(QNetworkReply::NetworkError error)
{
    // Connection, proxy and broken-protocol failures; a reply with a status
    // line is read by its status.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

// A quoted parameter of Content-Disposition. Quotes and line breaks would end
// the header early; they are escaped the way browsers do.
QByteArray quotedDispositionValue(const QString &value)
{
    // For example, a"b.pdf comes out as "a%22b.pdf", outer quotes included.
    QByteArray bytes = value.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return '"' + bytes + '"';
}

QHttpPart textPart(const QByteArray &name, const QByteArray &value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedDispositionValue(QString::fromUtf8(name)));
    part.setBody(value);
    return part;
}

// The reply as an object; a JSON text holding an object counts. nullopt for
// anything else.
std::optional<Json> decodeUploadReply(const QByteArray &body)
{
    std::optional<Json> decoded = parseJson(std::string_view(body.constData(), size_t(body.size())));
    // Only one level of quoting is undone: a string that holds another string still ends as
    // nullopt. The text is kept in a local because the view passed to the parser does not own it.
    if (decoded && decoded->is_string()) {
        const std::string text = decoded->get<std::string>();
        decoded = parseJson(std::string_view(text));
    }
    if (!decoded || !decoded->is_object())
        return std::nullopt;
    return decoded;
}

// Behind a pointer: QFuture hands out copies, and copying a large document
// would stall the UI thread.
std::shared_ptr<std::optional<Json>> decodeUploadReplyOnWorker(const QByteArray &body)
{
    // The pointer is always set; an unreadable body shows as an empty optional inside it.
    return std::make_shared<std::optional<Json>>(decodeUploadReply(body));
}

// "msg", else "message", that is not blank; else the fallback.
QString uploadReplyMessage(const Json &reply, const QString &fallback)
{
    return json::firstText(reply, {"msg", "message"}, fallback);
}

// A refused upload as an envelope: the message and, when known, the code.
HttpResult uploadRefusal(const QString &message, std::optional<int> code)
{
    // Without a code the envelope has no "state" key at all, rather than a made-up value.
    Json envelope = Json::object();
    if (code)
        envelope["state"] = *code;
    envelope["msg"] = toStdString(message);
    return HttpResult::fromEnvelope(std::move(envelope));
}

} // namespace

// An empty function is replaced by the default, so passing {} works like leaving the argument out.
DefaultChatService::DefaultChatService(RequestFunction request)
    : m_request(request ? std::move(request) : defaultRequest())
{
}

DefaultChatService::~DefaultChatService() = default;

DefaultChatService::RequestFunction DefaultChatService::defaultRequest()
{
    return apiRequestFunction();
}

QNetworkAccessManager *DefaultChatService::client()
{
    // The service keeps ownership; callers only borrow the pointer.
    if (!m_client)
        m_client = std::make_unique<QNetworkAccessManager>();
    return m_client.get();
}

DefaultChatService::SseClientFactory DefaultChatService::defaultSseClientFactory()
{
    return [] { return std::make_unique<SsePostClient>(); };
}

void DefaultChatService::setSseClientFactory(SseClientFactory factory)
{
    // Keeps the factory callable, since startAnswer() invokes it without a check.
    m_sseClientFactory = factory ? std::move(factory) : defaultSseClientFactory();
}

std::unique_ptr<ChatRawStreamSession> DefaultChatService::startAnswer(const Json &body)
{
    // Works on a copy, so the caller's body stays unchanged. A body that is not an object is
    // dropped for an empty one, because the next line sets a key. An agent id already in the body
    // is overwritten.
    Json params = body.is_object() ? body : Json::object();
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    // A factory may return null: the session then makes a client of its own.
    return std::make_unique<ChatRawStreamSession>(m_sseClientFactory(), SsePostClient::kAnswerPath, params);
}

QString DefaultChatService::resolveGlobalStockCode()
{
    const Json &profile = AuthManager::userProfile();
    if (!profile.is_object())
        return {};
    // The order is the priority. With {"stock_code": " ", "code": " X1 "} the blank first entry is
    // passed over and the result is "X1".
    for (const char *key : {"stock_code", "stockCode", "company_stock_code", "companyStockCode", "code"}) {
        const auto it = profile.find(key);
        if (it == profile.end())
            continue;
        const QString text = jsonText(*it).trimmed();
        if (!text.isEmpty())
            return text;
    }
    return {};
}

QCoro::Task<HttpResult> DefaultChatService::fetchConfiguration()
{
    return send(kModelListPath, Json::object(), false);
}

QCoro::Task<HttpResult> DefaultChatService::fetchChatAgentOptions()
{
    Json params = Json::object();
    params["is_skill"] = 1;
    params["stock_code"] = toStdString(resolveGlobalStockCode());
    params["global_agent_id"] = toStdString(AuthManager::agentId());
    return send(kAgentCategoryListPath, std::move(params), true, true);
}

// Always asks for page 1, so one call requests at most kHistoryPageSize records and nothing beyond
// them.
QCoro::Task<HttpResult> DefaultChatService::fetchHistory(qint64 tid)
{
    Json params = Json::object();
    params["tid"] = tid;
    params["page"] = 1;
    params["page_size"] = kHistoryPageSize;
    return send(kChatListPath, std::move(params), false);
}

QCoro::Task<HttpResult> DefaultChatService::fetchConversations(QString keywords, int page)
{
    Json params = Json::object();
    params["keywords"] = toStdString(keywords);
    params["page"] = page;
    params["page_size"] = kConversationPageSize;
    return send(kModuleListPath, std::move(params), false);
}

QCoro::Task<HttpResult> DefaultChatService::deleteConversation(qint64 tid)
{
    Json params = Json::object();
    params["tid"] = tid;
    return send(kDeleteChatRecordPath, std::move(params), true);
}

QCoro::Task<HttpResult> DefaultChatService::fetchGeneratedAttachments(QString questionId)
{
    Json params = Json::object();
    params["id"] = toStdString(questionId);
    return send(kAttachmentsPath, std::move(params), true);
}

QCoro::Task<HttpResult> DefaultChatService::likeAnswer(QString questionId)
{
    Json params = Json::object();
    params["id"] = toStdString(questionId);
    params["motion"] = 1;
    return send(kLikePath, std::move(params), true);
}

QCoro::Task<HttpResult> DefaultChatService::createShareLink(QList<ChatShareTarget> targets)
{
    // Starts as an array so that an empty target list is sent as [] and not as null.
    Json items = Json::array();
    for (const ChatShareTarget &target : targets)
        items.push_back(target.toJson());
    Json params = Json::object();
    params["items"] = std::move(items);
    params["stock_code"] = toStdString(resolveGlobalStockCode());
    return send(kSharePath, std::move(params), true, true);
}

// Runs in stages: check the input, build the form, post it, wait under the head limit, then
// classify the reply. The order of the tests after the wait matters, since an earlier one claims
// replies that a later one would describe differently.
QCoro::Task<HttpResult> DefaultChatService::uploadFile(ChatUploadInput input)
{
    if (!input.hasContent())
        co_return HttpResult::failure(kUploadNoContent);
    const std::optional<QUrl> target = HttpUtils::resolveEndpoint(kUploadPath);
    if (!target)
        co_return HttpResult::failure(HttpUtils::kInvalidEndpointMessage);
    // Streamed from disk by the multipart body; never read whole.
    auto file = std::make_unique<QFile>(input.path);
    // Shares its message with the empty path above, so the user sees one text for both; only the
    // log line tells them apart.
    if (!file->open(QIODevice::ReadOnly)) {
        qDebug().noquote() << "[DefaultChatService] upload file cannot be opened";
        co_return HttpResult::failure(kUploadNoContent);
    }

    // A value that is blank after trimming counts as not given, here and for the agent id below.
    const QString stockCode = input.stockCode && !input.stockCode->trimmed().isEmpty()
        ? input.stockCode->trimmed()
        : resolveGlobalStockCode();
    const QString agentId = input.agentId && !input.agentId->trimmed().isEmpty() ? input.agentId->trimmed()
                                                                                  : AuthManager::agentId().trimmed();
    Json params = Json::object();
    params["upload_type"] = input.uploadType;
    params["agent_id"] = toStdString(agentId);
    params["stock_code"] = toStdString(stockCode);
    const QString address = target->toString(QUrl::FullyEncoded);
    Json fields = HttpUtils::transformParams(address, params);
    // Signed like every request, but the upload endpoint takes no signature.
    fields.erase("pptime");
    fields.erase("sign");

    // Has no owner until it is parented to the reply below, so an early return added in between
    // would leak it along with the file.
    auto *multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto &[key, value] : fields.items())
        multiPart->append(textPart(QByteArray::fromStdString(key), jsonText(value).toUtf8()));
    QHttpPart filePart;
    filePart.setRawHeader("Content-Disposition",
                          "form-data; name=\"file\"; filename=" + quotedDispositionValue(input.title));
    filePart.setRawHeader("Content-Type", "application/octet-stream");
    // The part only refers to the device and does not own it. The file must stay open until the
    // reply is done with it, hence the move to the multipart as parent; get() has to come before
    // release(), which empties the pointer.
    filePart.setBodyDevice(file.get());
    file.release()->setParent(multiPart);
    multiPart->append(filePart);

    QNetworkRequest request(*target);
    const QMap<QString, QString> headers = AppUserAgent::appendToHeaders({});
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // The form carries the session: a redirect may not take it to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    // Read before the post, so that handleAuthExpired() later receives the generation under which
    // the upload was sent, even if the login changes during the wait.
    const quint64 generation = AuthManager::sessionGeneration();
    QNetworkReply *reply = client()->post(request, multiPart);
    // Completes the ownership chain: deleting the reply deletes the form, which deletes and closes
    // the file.
    multiPart->setParent(reply);
    // Covers every co_return below. Deletion is deferred because the coroutine may be resumed from
    // inside one of the reply's own signals, where a direct delete would destroy the sender.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // The limit covers only the wait for the head. abort() finishes the reply
    // at once and resumes this coroutine, so the timer and its flag belong to
    // the reply, not to the frame.
    auto *headTimer = new QTimer(reply);
    headTimer->setSingleShot(true);
    headTimer->setTimerType(Qt::PreciseTimer);
    headTimer->setProperty("timedOut", false);
    QObject::connect(headTimer, &QTimer::timeout, reply, [reply, headTimer] {
        // Must be set before abort(): the coroutine may resume within that call and reads the flag
        // straight away.
        headTimer->setProperty("timedOut", true);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, headTimer, [reply, headTimer] {
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A redirect being followed is not the head of the answer yet.
        if (status.isValid() && (status.toInt() < 300 || status.toInt() >= 400))
            headTimer->stop();
    });
    // The clock starts with the post, so the time spent sending the file counts too. A negative
    // limit is raised to 0, which expires on the next pass of the event loop.
    headTimer->start(std::max(m_uploadHeadTimeout, std::chrono::milliseconds{0}));

    auto finishing = qCoro(reply);
    co_await finishing.waitForFinished();
    // A reply that fails without a head never stopped the timer, and the reply stays alive through
    // the waits below.
    headTimer->stop();

    // Tested before the error code, because the abort leaves a cancellation error that would
    // otherwise be reported as a transport failure.
    if (headTimer->property("timedOut").toBool()) {
        qDebug().noquote() << "[DefaultChatService] upload: no response head within the limit";
        co_return HttpResult::failure(HttpUtils::kTimeoutMessage);
    }
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // A status alone is not enough: if the connection drops after a 200 head, the status is valid
    // but the body is cut short.
    if (!statusAttribute.isValid() || isUploadTransportFailure(error)) {
        qDebug().noquote() << "[DefaultChatService] upload transport error" << error;
        co_return HttpResult::failure(HttpUtils::transportErrorMessage(error));
    }
    const int status = statusAttribute.toInt();
    const QByteArray body = reply->readAll();
    std::optional<Json> decoded;
    // Both branches decode alike; only the thread differs.
    if (HttpUtils::decodesInBackground(body)) {
        QFuture<std::shared_ptr<std::optional<Json>>> future = QtConcurrent::run(&decodeUploadReplyOnWorker, body);
        std::shared_ptr<std::optional<Json>> result = co_await future;
        decoded = std::move(*result);
    } else {
        decoded = decodeUploadReply(body);
    }

    // HTTP 403 counts whatever the body holds, but an auth error in the body counts only with a
    // 2xx status. A 500 with such a body goes on to the plain status refusal.
    if (status == 403 || (status >= 200 && status <= 299 && decoded && envelopeIsAuthError(*decoded))) {
        co_await HttpUtils::handleAuthExpired(generation);
        const QString message = decoded ? uploadReplyMessage(*decoded, HttpUtils::kLoginExpiredMessage)
                                        : HttpUtils::kLoginExpiredMessage;
        co_return uploadRefusal(message, 403);
    }
    // A 500 gives 附件上传失败（500） with state 500; any message in the body is ignored.
    if (status < 200 || status > 299)
        co_return uploadRefusal(kUploadFailed + QStringLiteral("（") + QString::number(status) + QStringLiteral("）"),
                                status);
    if (!decoded)
        co_return HttpResult::failure(kUploadBadFormat);
    if (!envelopeIsSuccess(*decoded))
        co_return uploadRefusal(uploadReplyMessage(*decoded, kUploadFailed), envelopeCode(*decoded));
    const auto data = decoded->find("data");
    // A null "data" is treated like a missing one, so the caller gets the whole reply.
    if (data != decoded->end() && !data->is_null())
        co_return HttpResult::fromData(*data);
    co_return HttpResult::fromData(std::move(*decoded));
}

// A plain function, not a coroutine: members are read while the caller is still in the call, and
// sendVia() then works on its own copies.
QCoro::Task<HttpResult> DefaultChatService::send(QString path, Json params, bool returnWhole, bool ownClient)
{
    HttpRequest request;
    request.url = std::move(path);
    request.params = std::move(params);
    request.returnWhole = returnWhole;
    if (ownClient)
        request.client = client();
    return sendVia(m_request, std::move(request));
}

} // namespace tvr
