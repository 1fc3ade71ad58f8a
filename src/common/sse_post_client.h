#pragma once

#include "common/json.h"
#include "common/latest_request.h"
#include "common/sse_event_parser.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QTimer;

namespace tvr {

// Why an answer stream ended early. `message` is the Chinese text for the user.
struct SseConnectionError
{
    enum class Kind {
        Transport,   // no connection, a cut connection, a refused address
        Timeout,     // no response head within the limit
        Http,        // a status outside 200..299
        Envelope,    // a JSON envelope instead of a stream
        AuthExpired, // the server refused the session (HTTP 403 or envelope 403)
        Format,      // bytes that are not UTF-8
    };

    Kind kind = Kind::Transport;
    QString message;
    int httpStatus = 0; // 0 when no head arrived

    bool isAuthExpired() const { return kind == Kind::AuthExpired; }
};

// One streamed POST at a time to the API host, read as server-sent events.
// After start(), the callbacks get the events in order, then exactly one of
// onError or onDone. stop() (or a new start) silences every later callback of
// the old connection and closes it. The limit covers only the wait for the
// response head: a running stream may be as slow as it likes.
// A body cut short of its Content-Length or inside an event is an error, but
// Qt takes a chunked body cut between two events for a whole one: onDone
// then comes too, and a stream that has a final event must check for it.
class SsePostClient final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kAnswerPath = QStringLiteral("/chat_new/answer_v4");
    static constexpr std::chrono::milliseconds kDefaultHeadTimeout{120'000};
    static inline const QString kHttpFailurePrefix = QStringLiteral("对话连接失败（HTTP ");

    struct Callbacks
    {
        std::function<void(const SseEvent &)> onEvent;
        std::function<void(const SseConnectionError &)> onError;
        std::function<void()> onDone;
    };

    explicit SsePostClient(QObject *parent = nullptr);
    ~SsePostClient() override;

    void setHeadTimeout(std::chrono::milliseconds timeout) { m_headTimeout = timeout; }
    std::chrono::milliseconds headTimeout() const { return m_headTimeout; }
    // A client owned by the caller; otherwise the process-wide one.
    void setNetworkAccessManager(QNetworkAccessManager *manager);

    // Signs `params` for the API host and posts them to `path` (a path on the
    // API host). Closes any earlier connection first. Every outcome, a refused
    // address included, arrives through the callbacks after this returns.
    void start(const QString &path, const Json &params, Callbacks callbacks);
    // Closes the connection; no callback of it runs afterwards. Harmless when
    // nothing runs.
    void stop();
    bool isRunning() const { return m_reply != nullptr || m_pendingFailure; }

private:
    void onMetaDataChanged();
    void onReadyRead();
    void onFinished();
    void onHeadTimeout();
    // Reads the status and content type once: a stream, or a body to collect.
    void takeHead();
    void deliver(const SseParseOutput &output);
    void fail(SseConnectionError error);
    void succeed();
    void release();
    QNetworkAccessManager *manager();

    std::chrono::milliseconds m_headTimeout = kDefaultHeadTimeout;
    QPointer<QNetworkAccessManager> m_externalManager;

    // Guarded: a caller's client that goes away takes its replies with it.
    QPointer<QNetworkReply> m_reply;
    QTimer *m_headTimer = nullptr;
    Callbacks m_callbacks;
    std::unique_ptr<SseEventParser> m_parser;
    // The running connection; stopping, failing or finishing supersedes it.
    LatestRequest m_connection{this};
    quint64 m_sessionGeneration = 0;
    bool m_headTaken = false;
    // Non-2xx or a JSON envelope: the body is collected and read at the end.
    bool m_collectBody = false;
    int m_status = 0;
    qint64 m_received = 0; // body bytes, to tell a cut from the end
    QByteArray m_body;
    bool m_pendingFailure = false;
};

} // namespace tvr
