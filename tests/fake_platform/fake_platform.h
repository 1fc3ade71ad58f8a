#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMetaType>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace tvr::fake {

// One event of a streamed reply: written after `delayMs`, as raw bytes
// (an SSE block such as "event: answer\ndata: {...}\n\n").
struct StreamEvent
{
    int delayMs = 0;
    QByteArray bytes;
};

// How the server answers one route.
struct Reply
{
    enum class Kind {
        Json,        // status + body
        Stream,      // status 200, text/event-stream, events written one by one
        Hang,        // never answers (past any client time-out)
        CutMidBody,  // announces a long body, sends part of it, closes the connection
        Malformed,   // status 200 with a body that is not JSON
        Redirect,    // status 301/302/303/307/308 with a Location header and an empty body
        Generated,   // `generatedBytes` made-up bytes, written as the client reads them
        // The stateful subscription handler: the catalogue ("/api/v2/subscription-settings"),
        // the push flag (".../push", GET reads, POST sets) and saves (".../save") share one
        // state; a reply of this kind with a body (the catalogue's "data") starts it afresh.
        Subscriptions,
    };

    Kind kind = Kind::Json;
    int status = 200;
    QByteArray body;                 // for Json and Malformed and the prefix of CutMidBody
    QList<StreamEvent> events;       // for Stream
    // For a "pdf" reply of a scenario: its pages, drawn into the body when it is
    // served, so that a scenario of many PDFs loads fast.
    QStringList pdfPages;
    QMap<QByteArray, QByteArray> headers;
    int delayMs = 0;                 // before the first byte
    // For Generated: the body's length, whether it is announced (else chunked),
    // a pause before each 64 KiB chunk, and where the connection is cut (-1: never).
    // For a Stream that is cut: false keeps the chunked framing, and the cut
    // breaks off the body without its final chunk (inside a chunk when it falls
    // inside one), which Qt's client may take for a complete body.
    qint64 generatedBytes = 0;
    bool announceLength = true;
    int chunkDelayMs = 0;
    // For Generated, and for Stream, where it counts the joined bytes of the
    // events: the connection closes after this many, without the final chunk.
    qint64 cutAfter = -1;
    // For Stream: only the first `stallAfter` events are written (-1: all); the
    // connection then stays open and silent.
    int stallAfter = -1;
    // For Stream: offsets into the joined bytes of the events at which they are
    // cut into pieces, each written and flushed on its own.
    QList<qint64> chunkAt;

    static Reply json(const QByteArray &body, int status = 200);
    static Reply envelope(int state, const QString &msg, const QByteArray &dataJson = "null");
    static Reply authError();        // HTTP 200 with the envelope state 403
    static Reply httpStatus(int status, const QByteArray &body = {});
    static Reply stream(QList<StreamEvent> events);
    static Reply hang();
    static Reply cutMidBody(const QByteArray &prefix = R"({"state":1,"data":)");
    static Reply malformed(const QByteArray &body = "<html>oops</html>");
    // `location` is sent as is: a path on this server or an absolute address.
    static Reply redirect(const QByteArray &location, int status = 302);
    // A large download without holding it: bytes of a repeating pattern.
    static Reply generated(qint64 bytes, bool announceLength = true, int chunkDelayMs = 0, qint64 cutAfter = -1);
    // The subscription handler; `catalogue` (JSON of the settings' "data") resets its state.
    static Reply subscriptions(const QByteArray &catalogue = {});
    // A real PDF (application/pdf) of one page per entry. A page's lines
    // starting with "# " or "## " are headings, blank lines separate paragraphs. Needs
    // a GUI application (fonts); made once, when the reply is made.
    static Reply pdf(const QStringList &pages);
    // The pattern's byte at `offset`, for checking what arrived.
    static char generatedByteAt(qint64 offset);
};

// A file part of a multipart/form-data body.
struct RecordedFilePart
{
    // Parts up to this size keep their bytes; larger ones only their size.
    static constexpr qint64 kMaxKeptBytes = 4 * 1024 * 1024;

    QString fieldName;
    QString fileName;                // as sent (UTF-8), not decoded further
    QByteArray contentType;          // empty when the part has none
    qint64 size = 0;
    QByteArray bytes;                // empty when larger than kMaxKeptBytes
    bool bytesKept() const { return size <= kMaxKeptBytes; }
};

// A request the server received, as the client sent it.
struct RecordedRequest
{
    QByteArray method;               // "GET", "POST", ...
    QString path;                    // without the query
    QMap<QString, QString> query;    // decoded query parameters
    QMap<QByteArray, QByteArray> headers; // header names in lower case
    QByteArray body;                 // raw body (dropped for a multipart body holding a part too large to keep)
    // A multipart/form-data body: its text fields in order, and its file parts.
    QList<QPair<QString, QString>> formFields;
    QList<RecordedFilePart> fileParts;
    bool isMultipart = false;        // a well-formed multipart/form-data body was read

    // The value of the first text field with that name; empty when there is none.
    QString formField(const QString &name) const;
};

// A request whose reply is not complete yet, its connection still open.
struct RequestInFlight
{
    enum class State {
        Waiting, // before the reply's first byte (its delay)
        Writing, // a stream or a generated body, written bit by bit
        Held,    // kept open on purpose: a hang, or a stream past its stall
    };

    QByteArray method;
    QString path;
    State state = State::Waiting;
};

// The platform's API on a loopback port, driven by scenario files or by code.
// Test infrastructure: it answers only on 127.0.0.1.
class FakePlatform final : public QObject
{
    Q_OBJECT

public:
    explicit FakePlatform(QObject *parent = nullptr);
    ~FakePlatform() override;

    // Listens on 127.0.0.1; port 0 picks a free one. False when it cannot listen.
    bool start(quint16 port = 0);
    quint16 port() const;
    QUrl baseUrl() const; // "http://127.0.0.1:<port>"

    // Replies by method ("GET", "POST" or "*" for any) and path. A later call for
    // the same route replaces the earlier one. Unknown routes answer HTTP 404.
    void setReply(const QByteArray &method, const QString &path, const Reply &reply);
    // A reply used only when every entry of `when` equals a query or body parameter
    // of the request (a JSON object body, a form body or the text fields of a
    // multipart body); the plain reply is the fallback.
    void setReply(const QByteArray &method, const QString &path,
                  const QMap<QString, QString> &when, const Reply &reply);
    // Replies used in turn, one per request to the route; the last one repeats.
    void setReplies(const QByteArray &method, const QString &path, const QList<Reply> &replies);
    void clearReplies();

    // Loads a scenario file (JSON, see scenarios/README.md). False on a bad file.
    bool loadScenario(const QString &path);

    QList<RecordedRequest> requests() const;
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests();

    // The requests whose reply is not complete, oldest first; a request leaves
    // the list when its reply is written in full or its connection closes.
    QList<RequestInFlight> requestsInFlight() const;

    // Number of client connections that were closed by the client before the
    // server had written the whole reply (a time-out or an abort on the client's
    // side, also in the middle of a stream).
    int abortedConnections() const;

signals:
    void requestReceived(const QString &path);
    void connectionAborted();
    // An event of a streamed reply was handed to the socket (index from 0).
    void streamEventWritten(const QString &path, int index);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace tvr::fake

// Test tables hold replies in their rows.
Q_DECLARE_METATYPE(tvr::fake::Reply)
