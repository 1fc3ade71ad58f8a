#pragma once

#include "common/http_result.h"
#include "common/json.h"
#include "common/request_cancellation.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QCoroTask>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tvr {

// Per-request headers and time-out.
struct HttpRequestOptions
{
    QMap<QString, QString> headers;
    std::chrono::milliseconds timeout{20'000};

    static HttpRequestOptions defaults() { return {}; }
    // "/agent_output/get_report_html" of the workbench.
    static HttpRequestOptions reportHtml() { return {{}, std::chrono::milliseconds{60'000}}; }
    // The logout notice "/login/app_logout".
    static HttpRequestOptions logoutNotice() { return {{}, std::chrono::milliseconds{3'000}}; }
};

struct HttpRequest
{
    // A path on the API host ("/set_api/user_info"), or an absolute address on it.
    QString url;
    Json params = Json::object();
    // "get" or "post" (compared in lower case; empty means post).
    QString method = QStringLiteral("post");
    HttpRequestOptions options;
    bool returnWhole = false;
    QPointer<RequestCancellation> cancellation;
    // A client owned by the caller; otherwise the process-wide one.
    QPointer<QNetworkAccessManager> client;
    // The parameters came from the server (card actions, detail endpoints): they
    // may not set any of the common parameters.
    bool paramsFromServer = false;
};

// Tells the root application that the server refused the session and it was cleared.
class AuthExpiredNotifier final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void authExpired();
};

// The signed JSON API client. Never throws for HTTP or transport failures: they
// come back as failure envelopes with a Chinese message. Throws only
// RequestCancelledException when the caller's cancellation fired.
class HttpUtils
{
public:
    // Bodies of at least this many characters are decoded on a worker thread.
    static constexpr qsizetype kBackgroundDecodeThreshold = 65'536;

    static inline const QString kTimeoutMessage = QStringLiteral("接口请求超时，请稍后重试");
    static inline const QString kNetworkErrorMessage = QStringLiteral("网络连接异常，请稍后重试");
    static inline const QString kResourcesExhaustedMessage =
        QStringLiteral("网络连接资源已耗尽，请完全退出并重新打开 App 后重试");
    static inline const QString kAbortedMessage = QStringLiteral("网络请求已中断，请重试");
    static inline const QString kLoginExpiredMessage = QStringLiteral("登录过期，请重新登录");
    static inline const QString kNotFoundMessage = QStringLiteral("请求地址不存在");
    static inline const QString kSystemErrorMessage = QStringLiteral("系统错误，请联系管理员");
    static inline const QString kBadFormatMessage = QStringLiteral("响应格式错误");
    static inline const QString kInvalidEndpointMessage = QStringLiteral("请求地址无效，已取消发送");
    static inline const QString kUnsupportedMethodMessage = QStringLiteral("不支持的请求方法，已取消发送");

    static QCoro::Task<HttpResult> request(HttpRequest request);
    // POST with the default options.
    static QCoro::Task<HttpResult> request(QString url, Json params = Json::object(), bool returnWhole = false);

    // The parameters with the session and signature parameters added; `url` is
    // the absolute request address. The caller's map is not changed.
    static Json transformParams(const QString &url, const Json &params);
    // MD5 over the non-null values in ascending key order, joined by "|".
    static QString getSign(const Json &params);

    // Reads the build number sent as "app_version" ("8" until then).
    static QCoro::Task<void> initializeAppVersion();
    static QString appVersion();
    static void setAppVersion(const QString &version);

    // The API host: https, or http on a loopback address. The build setting is
    // the default; tests and tools point it elsewhere. False (and unchanged)
    // when the host is refused.
    static QString apiHost();
    static bool setApiHost(const QString &host);
    static bool isAcceptableApiHost(const QString &host);
    // 127.0.0.1, ::1 or localhost.
    static bool isLoopback(const QString &host);
    // The process-wide client, so connections are reused.
    static QNetworkAccessManager *sharedClient();
    // Ends the shared client before the application object goes (done at
    // aboutToQuit; tests that end without an event loop call it themselves).
    static void releaseSharedClient();

    // Seconds since 1970 for "pptime"; tests fix it. An empty function restores the clock.
    static void setClock(std::function<qint64()> unixSeconds);

    // The address a request goes to: a relative path with one leading "/" on
    // the API host (no "//", "..", "\" or control characters), or an absolute
    // address whose origin is the API host. nullopt means nothing may be sent.
    static std::optional<QUrl> resolveEndpoint(const QString &url);
    // The address with the parameters merged into its query (same names replaced).
    static QUrl withQueryParameters(const QUrl &url, const Json &params);

    static AuthExpiredNotifier *authExpiredNotifier();
    // Clears the session and tells the notifier, but only when the refused
    // request went out under the session that is still current.
    static QCoro::Task<void> handleAuthExpired(quint64 sessionGeneration);

    // Reading a reply body (status 200, non-empty).
    struct BodyOutcome
    {
        HttpResult result;
        bool authError = false;
    };
    // The decoded envelope (quoted JSON decoded once more); nullopt when the
    // body is not JSON.
    static std::optional<Json> decodeResponse(const QByteArray &body);
    // Decoding, the time-trend wrapping and the choice between data and
    // envelope; nullopt when the body is not JSON.
    static std::optional<BodyOutcome> interpretBody(const QString &url, const QByteArray &body, bool returnWhole);
    // Whether the body (UTF-8) holds at least the threshold of UTF-16 characters.
    static bool decodesInBackground(const QByteArray &body);

    // What a transport failure shows. Qt reports a connection that found no
    // descriptor left only as UnknownNetworkError (no socket) or
    // HostNotFoundError (no lookup), without the socket's own error kind, so
    // for those the kind a new socket meets now (newSocketError()) decides.
    static QString transportErrorMessage(QNetworkReply::NetworkError error);
    // The mapping itself, `socketError` being what a new socket met.
    static QString transportErrorMessage(QNetworkReply::NetworkError error, QAbstractSocket::SocketError socketError);
    // The error a new socket meets now; UnknownSocketError when one opens.
    static QAbstractSocket::SocketError newSocketError();
};

// The shape of the request function that services hold, so tests can replace it.
using HttpRequestFunction = std::function<QCoro::Task<HttpResult>(HttpRequest)>;

// The API client's request as the function services take by default.
HttpRequestFunction apiRequestFunction();

} // namespace tvr
