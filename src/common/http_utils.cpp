/*
 * Sends signed requests to the API host and turns each reply into an HttpResult. A request passes
 * resolveEndpoint, which pins it to the host's origin, then transformParams, which adds the
 * session fields and the signature, then the network manager; status and body decide the result.
 * interpretBody runs in place or, for long bodies, on a worker thread, so it must stay clear of
 * the host, version and clock, which sit in one process-wide state without a lock. The session
 * generation noted at sending ties a later refusal to the login it belongs to.
 */
#include "common/http_utils.h"

#include "common/app_user_agent.h"
#include "common/auth_manager.h"
#include "common/build_config.h"
#include "common/network_reachability.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>

#ifdef Q_OS_UNIX
#include <sys/socket.h>

#include <cerrno>
#else
#include <QUdpSocket>
#endif

namespace tvr {

namespace {

struct ClientState
{
    QString apiHost = QString::fromUtf8(build::apiHost);
    QString appVersion = QStringLiteral("8");
    // Empty means the system time; nowSeconds tests it on each call.
    std::function<qint64()> clock;
};

ClientState &state()
{
    static ClientState s;
    return s;
}

// Fields that transformParams fills in. request() erases them from parameters that came from the
// server, because transformParams would otherwise keep a given token, secret or app version in
// place of the client's own.
constexpr std::array<const char *, 7> kCommonParameters{
    "oauth_token", "oauth_token_secret", "app_type", "app_version", "device_id", "pptime", "sign",
};

qint64 nowSeconds()
{
    const auto &clock = state().clock;
    return clock ? clock() : QDateTime::currentSecsSinceEpoch();
}

QPointer<QNetworkAccessManager> &sharedManagerSlot()
{
    // The QPointer turns null when releaseSharedClient deletes the manager, so sharedManager can
    // tell that it has to build one again.
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

QNetworkAccessManager *sharedManager()
{
    // One manager for the UI thread, so connections to the API host are reused.
    QPointer<QNetworkAccessManager> &manager = sharedManagerSlot();
    if (!manager) {
        QCoreApplication *app = QCoreApplication::instance();
        manager = new QNetworkAccessManager(app);
        // Gone while the application still stands: torn down with it, its
        // network thread could deliver into objects already destroyed.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { HttpUtils::releaseSharedClient(); });
    }
    return manager;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    // port(-1) gives -1 when no port is written, so an address with an explicit ":443" and one
    // without a port are different origins, even under https.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(-1) == b.port(-1);
}

int hexValue(QChar c)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

// "%00"…"%1F" and "%7F" in either case: a control character in disguise.
bool hasEncodedControlCharacter(const QString &text)
{
    for (qsizetype i = 0; i + 2 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('%'))
            continue;
        const int high = hexValue(text.at(i + 1));
        const int low = hexValue(text.at(i + 2));
        if (high < 0 || low < 0)
            continue;
        // "%0a" gives 0 * 16 + 10 = 10 and is refused; "%20" gives 32 and passes.
        const int byte = high * 16 + low;
        if (byte < 0x20 || byte == 0x7F)
            return true;
    }
    return false;
}

QString percentEncoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

HttpResult timeoutEnvelope()
{
    Json envelope = Json::object();
    envelope["state"] = 0;
    // HttpResult::isTimeout looks for exactly this value. With state 0 beside it, the envelope
    // also reads as an ordinary failure for callers that do not tell the two apart.
    envelope["error_type"] = "timeout";
    envelope["msg"] = toStdString(HttpUtils::kTimeoutMessage);
    return HttpResult::fromEnvelope(std::move(envelope));
}

HttpResult authErrorEnvelope()
{
    Json envelope = Json::object();
    envelope["state"] = 403;
    envelope["msg"] = toStdString(HttpUtils::kLoginExpiredMessage);
    return HttpResult::fromEnvelope(std::move(envelope));
}

bool isTransportError(QNetworkReply::NetworkError error)
{
    // Connection, proxy and broken-protocol failures. A reply with a status line
    // and any other error (an HTTP error status, a redirect without a target) is
    // read by its status.
    return (error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied)
        || error == QNetworkReply::ProtocolFailure;
}

// The body's length in UTF-16 code units, counted only as far as needed.
qsizetype utf16LengthAtLeast(const QByteArray &body, qsizetype limit)
{
    qsizetype units = 0;
    for (const char c : body) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) == 0x80)
            continue; // continuation byte
        units += byte >= 0xF0 ? 2 : 1; // four-byte sequences are surrogate pairs
        // Stops at the limit, so a result that reaches it is only a lower bound. A two-byte "é"
        // adds 1 unit, a four-byte emoji 2.
        if (units >= limit)
            return units;
    }
    return units;
}

struct DecodedBody
{
    // Empty when the body could not be decoded.
    std::optional<HttpUtils::BodyOutcome> outcome;
};

std::shared_ptr<DecodedBody> decodeOnWorker(const QString &url, const QByteArray &body, bool returnWhole)
{
    auto decoded = std::make_shared<DecodedBody>();
    // An exception ends here as an empty outcome, which request() reports as a failed result; it
    // does not travel through the future into the coroutine.
    try {
        decoded->outcome = HttpUtils::interpretBody(url, body, returnWhole);
    } catch (...) {
        decoded->outcome.reset(); // read as a failed decoding
    }
    return decoded;
}

} // namespace

QCoro::Task<HttpResult> HttpUtils::request(QString url, Json params, bool returnWhole)
{
    HttpRequest req;
    req.url = std::move(url);
    req.params = std::move(params);
    req.returnWhole = returnWhole;
    HttpResult result = co_await request(std::move(req));
    co_return result;
}

QCoro::Task<HttpResult> HttpUtils::request(HttpRequest req)
{
    const QPointer<RequestCancellation> cancellation = req.cancellation;
    // A request cancelled beforehand throws before anything is sent. Refused methods and
    // endpoints, failures and time-outs come back as results instead, so callers need to handle
    // both ways.
    if (cancellation && cancellation->isCancelled())
        throw RequestCancelledException();

    const QString method = req.method.trimmed().toLower();
    const bool isGet = method == QLatin1String("get");
    // An empty method counts as POST, and " Get " is trimmed and lowered to "get". Anything else,
    // such as "put", is refused without being sent.
    if (!isGet && !method.isEmpty() && method != QLatin1String("post"))
        co_return HttpResult::failure(kUnsupportedMethodMessage);

    const std::optional<QUrl> target = resolveEndpoint(req.url);
    if (!target) {
        qDebug().noquote() << "[HttpUtils] refused an endpoint outside the API host";
        co_return HttpResult::failure(kInvalidEndpointMessage);
    }

    // Parameters that are no object, null or an array for example, are replaced by an empty
    // object; the common fields are still added below.
    Json params = req.params.is_object() ? std::move(req.params) : Json::object();
    if (req.paramsFromServer) {
        for (const char *key : kCommonParameters)
            params.erase(key);
    }
    // The absolute form, also for an endpoint given as a path. transformParams searches it for the
    // login paths and interpretBody for the time-trend ones.
    const QString address = target->toString(QUrl::FullyEncoded);
    const Json signedParams = transformParams(address, params);

    QMap<QString, QString> headers{{QStringLiteral("Content-Type"), QStringLiteral("application/json")}};
    for (auto it = req.options.headers.cbegin(); it != req.options.headers.cend(); ++it)
        headers.insert(it.key(), it.value());
    headers = AppUserAgent::appendToHeaders(headers);

    // A GET carries the signed parameters in its query; a POST leaves the address as it is and
    // sends them as a JSON body.
    QNetworkRequest request(isGet ? withQueryParameters(*target, signedParams) : *target);
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    // A redirect must not carry the session parameters to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkAccessManager *manager = req.client ? req.client.data() : sharedManager();
    // Nothing suspends between the signing above and this line, so the generation is that of the
    // login whose token went into the parameters. handleAuthExpired compares it once the reply is
    // in.
    const quint64 generation = AuthManager::sessionGeneration();
    // Invalid UTF-8 in a parameter is written as the replacement character; the default handler of
    // dump() would throw.
    QNetworkReply *reply = isGet
        ? manager->get(request)
        : manager->post(request, QByteArray::fromStdString(signedParams.dump(-1, ' ', false,
                                                                             Json::error_handler_t::replace)));
    // Deletion is deferred on each way out, exceptions included, because the coroutine may be
    // running inside a call of the reply itself, and deleting it there would pull the object away
    // from under that call.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> owned(
        reply, [](QNetworkReply *r) { r->deleteLater(); });

    // The reply finishes inside abort(), which resumes this coroutine and ends
    // its frame: the timer therefore belongs to the reply, not to the frame.
    bool timedOut = false;
    bool cancelled = false;
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, reply, [reply, &timedOut] {
        // Set before abort(): the code after the wait runs inside that call and reads the flag.
        // The cancellation handler below keeps the same order.
        timedOut = true;
        reply->abort();
    });
    // A negative limit becomes zero, and zero fires on the next turn of the event loop; it does
    // not mean "no limit".
    timer->start(std::max<std::chrono::milliseconds>(req.options.timeout, std::chrono::milliseconds{0}));
    QMetaObject::Connection cancelConnection;
    if (cancellation) {
        cancelConnection = QObject::connect(cancellation, &RequestCancellation::cancelled, reply, [reply, &cancelled] {
            cancelled = true;
            reply->abort();
        });
    }

    co_await reply;
    // Both handlers write to locals of this frame, while the reply lives on until its deferred
    // deletion. They are shut off right after the wait so that neither can fire into a frame that
    // is gone. Without a cancellation the connection is empty and disconnecting it does nothing.
    timer->stop();
    QObject::disconnect(cancelConnection);

    // The flags are read before the reply's error, since both aborts leave the same
    // OperationCanceledError. When cancellation and time-out both happened, cancellation wins.
    if (cancelled)
        throw RequestCancelledException();
    if (timedOut)
        co_return timeoutEnvelope();

    const QNetworkReply::NetworkError error = reply->error();
    // An abort that came from neither the timer nor the cancellation.
    if (error == QNetworkReply::OperationCanceledError)
        co_return HttpResult::failure(kAbortedMessage);
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without a status attribute no status line arrived, so the request counts as a transport
    // failure whatever the error says. With one, an error such as that of a 404 or 500 is passed
    // over here and the status decides below.
    if (isTransportError(error) || !statusAttribute.isValid()) {
        qDebug().noquote() << "[HttpUtils] transport error" << error;
        NetworkReachability::noteRequestOutcome(error, false);
        co_return HttpResult::failure(transportErrorMessage(error));
    }
    NetworkReachability::noteRequestOutcome(error, true);

    const int status = statusAttribute.toInt();
    // Decided by the status alone; the body is not read. The session is dealt with before the
    // caller sees the result.
    if (status == 403) {
        co_await handleAuthExpired(generation);
        co_return authErrorEnvelope();
    }
    if (status == 404)
        co_return HttpResult::failure(kNotFoundMessage);
    const QByteArray body = reply->readAll();
    // Only a 200 with a body is decoded. A 204, or a 200 with nothing in it, becomes a failure
    // that names the status.
    if (status != 200 || body.isEmpty())
        co_return HttpResult::failure(QStringLiteral("请求失败: ") + QString::number(status));

    std::optional<BodyOutcome> outcome;
    const QString url = address;
    const bool returnWhole = req.returnWhole;
    if (decodesInBackground(body)) {
        // The whole outcome travels back behind a pointer: QFuture hands out
        // copies, and copying a large document would stall the UI thread.
        QFuture<std::shared_ptr<DecodedBody>> future = QtConcurrent::run(&decodeOnWorker, url, body, returnWhole);
        std::shared_ptr<DecodedBody> decoded = co_await future;
        outcome = std::move(decoded->outcome);
    } else {
        outcome = interpretBody(url, body, returnWhole);
    }
    if (!outcome)
        co_return HttpResult::failure(kNetworkErrorMessage);
    // The body can refuse the session too, under a 200 status. Unlike the 403 above, the caller
    // then gets the server's own envelope.
    if (outcome->authError)
        co_await handleAuthExpired(generation);
    co_return std::move(outcome->result);
}

Json HttpUtils::transformParams(const QString &url, const Json &params)
{
    Json copy = params.is_object() ? params : Json::object();

    // A null parameter counts as not given, so it cannot push aside the client's own value.
    const auto given = [&copy](const char *key) -> std::optional<Json> {
        const auto it = copy.find(key);
        if (it == copy.end() || it->is_null())
            return std::nullopt;
        return *it;
    };
    const Json token = given("oauth_token").value_or(Json(toStdString(AuthManager::token())));
    const Json secret = given("oauth_token_secret").value_or(Json(toStdString(AuthManager::tokenSecret())));
    const bool loginRequest =
        url.contains(QLatin1String("/login/send_verify")) || url.contains(QLatin1String("/login/check_code"));
    // Login requests go out with both fields blank even while a session exists. Otherwise one
    // non-blank field is enough for both to be sent as they are.
    if (loginRequest || (jsonText(token, true).isEmpty() && jsonText(secret, true).isEmpty())) {
        copy["oauth_token"] = "";
        copy["oauth_token_secret"] = "";
    } else {
        copy["oauth_token"] = token;
        copy["oauth_token_secret"] = secret;
    }
    copy["app_type"] = "windows";
    // A caller may choose the version, whereas the app type, device id and time around it are
    // overwritten whatever was given.
    if (!given("app_version"))
        copy["app_version"] = toStdString(state().appVersion);
    copy["device_id"] = build::deviceId;
    copy["pptime"] = std::to_string(nowSeconds());
    // Computed last, because it covers the fields set above; changing one of them after this line
    // would leave it with a signature that no longer fits.
    copy["sign"] = toStdString(getSign(copy));
    return copy;
}

QString HttpUtils::getSign(const Json &params)
{
    // Pointers into `params`, to spare copies of large values; they hold only as long as `params`
    // is left unchanged.
    QList<QPair<QString, const Json *>> entries;
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it) {
            if (!it.value().is_null())
                entries.append({toQString(it.key()), &it.value()});
        }
    }
    // Plain UTF-16 code-unit order of the keys.
    std::sort(entries.begin(), entries.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // Keys decide the order but are not hashed themselves: {"b": "2", "a": "x"} is sorted to a, b
    // and hashed as "x|2". Null values were left out above and add no separator.
    QStringList values;
    values.reserve(entries.size());
    for (const auto &[key, value] : entries)
        values.append(value->is_structured() ? toQString(value->dump(-1, ' ', false, Json::error_handler_t::replace))
                                             : jsonText(*value));
    return QString::fromLatin1(
        QCryptographicHash::hash(values.join(QLatin1Char('|')).toUtf8(), QCryptographicHash::Md5).toHex());
}

QCoro::Task<void> HttpUtils::initializeAppVersion()
{
    const QString buildNumber = QString::fromUtf8(build::buildNumber).trimmed();
    if (!buildNumber.isEmpty())
        state().appVersion = buildNumber;
    co_return;
}

QString HttpUtils::appVersion()
{
    return state().appVersion;
}

void HttpUtils::setAppVersion(const QString &version)
{
    state().appVersion = version;
}

QString HttpUtils::apiHost()
{
    return state().apiHost;
}

bool HttpUtils::isAcceptableApiHost(const QString &host)
{
    // Scheme, host and port only, since resolveEndpoint appends the endpoint to this text as it
    // stands. Plain http is accepted for a loopback host alone.
    const QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

bool HttpUtils::setApiHost(const QString &host)
{
    QString trimmed = host.trimmed();
    // The endpoint brings its own leading "/", so a slash kept here would double it. When the host
    // is refused, the previous one stays in force.
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (!isAcceptableApiHost(trimmed))
        return false;
    state().apiHost = trimmed;
    return true;
}

void HttpUtils::setClock(std::function<qint64()> unixSeconds)
{
    state().clock = std::move(unixSeconds);
}

std::optional<QUrl> HttpUtils::resolveEndpoint(const QString &url)
{
    const QUrl host(state().apiHost);
    if (url.startsWith(QLatin1String("http"))) {
        const QUrl absolute(url, QUrl::StrictMode);
        if (!absolute.isValid() || !absolute.userInfo().isEmpty() || !sameOrigin(absolute, host))
            return std::nullopt;
        return absolute;
    }

    // A path needs exactly one leading "/": "//name/x" would name another host in URL syntax. The
    // slash also ends the host part, so the joined text cannot lengthen the host's name.
    if (!url.startsWith(QLatin1Char('/')) || url.startsWith(QLatin1String("//")))
        return std::nullopt;
    for (const QChar c : url) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\'))
            return std::nullopt;
    }
    if (hasEncodedControlCharacter(url))
        return std::nullopt;
    // Only the path is checked for segments; slashes and dots in a query or fragment are allowed.
    const QString path = url.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    const QStringList segments = path.split(QLatin1Char('/'));
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &segment = segments.at(i);
        // "/a//b": an empty segment inside the path (a trailing "/" is fine).
        if (segment.isEmpty() && i > 0 && i + 1 < segments.size())
            return std::nullopt;
        // Compared in decoded form, so "%2e%2e" is caught as ".." and "a%2Fb" as a segment with a
        // separator in it.
        const QString decoded = QUrl::fromPercentEncoding(segment.toUtf8());
        if (decoded == QLatin1String("..") || decoded == QLatin1String(".") || decoded.contains(QLatin1Char('/'))
            || decoded.contains(QLatin1Char('\\')))
            return std::nullopt;
    }
    const QUrl absolute(state().apiHost + url, QUrl::StrictMode);
    if (!absolute.isValid() || !sameOrigin(absolute, host))
        return std::nullopt;
    return absolute;
}

QUrl HttpUtils::withQueryParameters(const QUrl &url, const Json &params)
{
    QStringList parts;
    const QString existing = url.query(QUrl::FullyEncoded);
    for (const QString &part : existing.split(QLatin1Char('&'), Qt::SkipEmptyParts)) {
        QString rawKey = part.section(QLatin1Char('='), 0, 0);
        rawKey.replace(QLatin1Char('+'), QLatin1Char(' '));
        const std::string key = toStdString(QUrl::fromPercentEncoding(rawKey.toUtf8()));
        // A parameter replaces a query part of the same name: "id=1&x=2" with {"id": "5"} becomes
        // "x=2&id=5". Keys are compared decoded, while the parts that stay keep their original
        // encoding.
        if (params.is_object() && params.contains(key))
            continue;
        parts.append(part);
    }
    if (params.is_object()) {
        for (auto it = params.begin(); it != params.end(); ++it) {
            // The same conversion to text as in getSign, so the query carries the values that were
            // signed. A change to one has to be made in both.
            const QString value = it.value().is_structured()
                ? toQString(it.value().dump(-1, ' ', false, Json::error_handler_t::replace))
                : jsonText(it.value());
            parts.append(percentEncoded(toQString(it.key())) + QLatin1Char('=') + percentEncoded(value));
        }
    }
    QUrl result = url;
    // A null query removes the "?" as well.
    if (parts.isEmpty())
        result.setQuery(QString());
    else
        result.setQuery(parts.join(QLatin1Char('&')), QUrl::StrictMode);
    return result;
}

AuthExpiredNotifier *HttpUtils::authExpiredNotifier()
{
    static AuthExpiredNotifier *notifier = new AuthExpiredNotifier();
    return notifier;
}

QCoro::Task<void> HttpUtils::handleAuthExpired(quint64 sessionGeneration)
{
    // A refusal of a request sent before a newer login must not end that login.
    if (sessionGeneration != AuthManager::sessionGeneration())
        co_return;
    // The session is cleared before the signal goes out, so listeners run after the clearing has
    // finished.
    co_await AuthManager::clearAuth();
    emit authExpiredNotifier()->authExpired();
}

std::optional<Json> HttpUtils::decodeResponse(const QByteArray &body)
{
    // Nothing is returned only for text that is not JSON. Other replies leave here as an object,
    // which interpretBody relies on when it looks up keys.
    std::optional<Json> decoded = parseJson(std::string_view(body.constData(), size_t(body.size())));
    if (!decoded)
        return std::nullopt;
    if (decoded->is_string()) {
        // A reply that is itself a quoted JSON document.
        const std::string &text = decoded->get_ref<const std::string &>();
        std::optional<Json> inner = parseJson(std::string_view(text));
        // The text "{\"state\":1}" in quotes is unwrapped to the object {"state": 1}. Any other
        // text becomes the message of a failure.
        if (inner && inner->is_object())
            return inner;
        Json envelope = Json::object();
        envelope["state"] = 0;
        envelope["msg"] = text;
        return envelope;
    }
    if (decoded->is_object())
        return decoded;
    Json envelope = Json::object();
    envelope["state"] = 0;
    envelope["msg"] = toStdString(kBadFormatMessage);
    return envelope;
}

namespace {

// Some endpoints (roadshow reservations) answer {"result_code": "OK"} without
// a state; callers that take the whole envelope judge it themselves.
bool hasResultCodeOk(const Json &envelope)
{
    const auto code = envelope.find("result_code");
    return code != envelope.end() && code->is_string() && code->get_ref<const std::string &>() == "OK";
}

} // namespace

std::optional<HttpUtils::BodyOutcome> HttpUtils::interpretBody(const QString &url, const QByteArray &body,
                                                               bool returnWhole)
{
    std::optional<Json> decoded = decodeResponse(body);
    if (!decoded)
        return std::nullopt;
    Json envelope = std::move(*decoded);

    if (url.contains(QLatin1String("time_trend"))) {
        // Time-trend replies are the data themselves, not envelopes.
        const auto data = envelope.find("data");
        if (data != envelope.end() && !data->is_null()) {
            // The whole reply moves under "data", so callers receive it complete, its own "data"
            // key included. The iterator above is stale after the move, which is why "data" is
            // looked up afresh below.
            Json wrapped = Json::object();
            wrapped["state"] = 1;
            wrapped["data"] = std::move(envelope);
            envelope = std::move(wrapped);
        } else {
            return BodyOutcome{HttpResult::failure(envelopeMessage(envelope, kSystemErrorMessage))};
        }
    }

    BodyOutcome outcome;
    // Both codes are read before the branches below move the envelope or its data away.
    outcome.authError = envelopeIsAuthError(envelope);
    const bool success = envelopeIsSuccess(envelope);
    const auto data = envelope.find("data");
    const bool hasData = data != envelope.end() && !data->is_null();
    // {"state": 1, "data": [1]} yields the bare [1], or the whole envelope with returnWhole.
    // {"state": 1} has no data and stays an envelope. {"state": 2, "data": {}} fits no branch but
    // the last and becomes a failure with its own message.
    if (success && hasData && !returnWhole)
        outcome.result = HttpResult::fromData(std::move(*data));
    else if ((success && returnWhole) || ((success || envelopeIsWarning(envelope)) && !hasData)
             || envelopeIsFailure(envelope) || outcome.authError || (returnWhole && hasResultCodeOk(envelope)))
        outcome.result = HttpResult::fromEnvelope(std::move(envelope));
    else
        outcome.result = HttpResult::failure(envelopeMessage(envelope, kSystemErrorMessage));
    return outcome;
}

bool HttpUtils::decodesInBackground(const QByteArray &body)
{
    if (body.size() < kBackgroundDecodeThreshold)
        return false; // never more characters than bytes
    if (body.size() >= 3 * kBackgroundDecodeThreshold)
        return true; // never fewer characters than a third of the bytes
    // Between the two bounds the characters are counted. A body of twice the threshold goes to the
    // worker when it is ASCII, but is decoded in place when it holds only three-byte characters,
    // which make two thirds of the threshold.
    return utf16LengthAtLeast(body, kBackgroundDecodeThreshold) >= kBackgroundDecodeThreshold;
}

QString HttpUtils::transportErrorMessage(QNetworkReply::NetworkError error)
{
    // Only these two errors are worth a probe; the others get the general message without a socket
    // being opened.
    if (error != QNetworkReply::UnknownNetworkError && error != QNetworkReply::HostNotFoundError)
        return kNetworkErrorMessage;
    return transportErrorMessage(error, newSocketError());
}

QString HttpUtils::transportErrorMessage(QNetworkReply::NetworkError error, QAbstractSocket::SocketError socketError)
{
    const bool mayHideSocketFailure =
        error == QNetworkReply::UnknownNetworkError || error == QNetworkReply::HostNotFoundError;
    if (mayHideSocketFailure && socketError == QAbstractSocket::SocketResourceError)
        return kResourcesExhaustedMessage;
    return kNetworkErrorMessage;
}

QAbstractSocket::SocketError HttpUtils::newSocketError()
{
#ifdef Q_OS_UNIX
    // A descriptor of our own, not a Qt socket: binding one starts Qt's proxy
    // lookup thread, which aborts the process when no descriptor is left for
    // its wake-up pipe, the very case this tells.
    int flags = SOCK_DGRAM;
#ifdef SOCK_CLOEXEC
    flags |= SOCK_CLOEXEC;
#endif
    const int probe = ::socket(AF_INET, flags, 0);
    if (probe >= 0) {
        // Closed by Qt's file code, not by a call to close() of ours: the web
        // engine's library exports a close() too, and a reference from here
        // would make every program that links it load the engine at start.
        QFile descriptor;
        descriptor.open(probe, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
        // Stands for "no failure found": a socket could be made, so descriptors are not the
        // trouble.
        return QAbstractSocket::UnknownSocketError;
    }
    // errno is read straight after the failed call, before another call can overwrite it. EMFILE
    // is the limit of this process, ENFILE that of the whole system; the two memory errors are
    // treated alike.
    switch (errno) {
    case EMFILE:
    case ENFILE:
    case ENOBUFS:
    case ENOMEM:
        return QAbstractSocket::SocketResourceError;
    case EACCES:
    case EPERM:
        return QAbstractSocket::SocketAccessError;
    default:
        return QAbstractSocket::UnsupportedSocketOperationError;
    }
#else
    // Binding makes the socket; nothing is sent.
    QUdpSocket probe;
    // Port 0 lets the system pick a free one, so the probe does not collide with a port in use.
    if (probe.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return QAbstractSocket::UnknownSocketError;
    return probe.error();
#endif
}

bool HttpUtils::isLoopback(const QString &host)
{
    return isLoopbackHost(host);
}

QNetworkAccessManager *HttpUtils::sharedClient()
{
    return sharedManager();
}

void HttpUtils::releaseSharedClient()
{
    // Deleting null does nothing, so a call without a manager, or a second one, has no effect.
    delete sharedManagerSlot().data();
}

HttpRequestFunction apiRequestFunction()
{
    // The request is moved into the coroutine's by-value parameter and so lives in its frame,
    // after this lambda has returned.
    return [](HttpRequest request) { return HttpUtils::request(std::move(request)); };
}

} // namespace tvr
