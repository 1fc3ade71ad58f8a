/*
 * Runs an HTTP server on the local machine that gives scripted answers, including slow, broken and
 * endless ones, and records what it was asked. Routes come from the setter calls or from a JSON
 * scenario and are kept in Private. Private::handle() records a request, picks the route's next
 * reply, fills in its placeholders and hands a copy to a ReplyWriter, which writes it in timed
 * steps on the event loop. Writers report back through hooks that maintain the list of requests in
 * flight and the count of aborted connections. start() must have succeeded before baseUrl() gives
 * a usable address.
 */
#include "fake_platform.h"

#include <QAbstractHttpServer>
#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>
#include <QHttpServerRequest>
#include <QMetaEnum>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>
#include <functional>
#include <optional>

namespace tvr::fake {

using Json = nlohmann::ordered_json;

// ---------------------------------------------------------------------------
// Reply factories

Reply Reply::json(const QByteArray &body, int status)
{
    Reply r;
    r.status = status;
    r.body = body;
    return r;
}

Reply Reply::envelope(int state, const QString &msg, const QByteArray &dataJson)
{
    // Dumping the message as a JSON string adds the quotes and escapes its content. dataJson is
    // pasted in unchecked, so it must be valid JSON text itself: state 1, message ok and data {}
    // give {"state":1,"msg":"ok","data":{}}.
    const std::string text = Json(msg.toStdString()).dump();
    return json(QByteArray("{\"state\":") + QByteArray::number(state) + ",\"msg\":"
                + QByteArray::fromStdString(text) + ",\"data\":" + dataJson + '}');
}

Reply Reply::authError()
{
    // The 403 is the state inside the envelope; no HTTP status is passed on here.
    return envelope(403, QStringLiteral("登录已失效，请重新登录"));
}

Reply Reply::httpStatus(int status, const QByteArray &body)
{
    return json(body, status);
}

Reply Reply::stream(QList<StreamEvent> events)
{
    Reply r;
    r.kind = Kind::Stream;
    r.events = std::move(events);
    return r;
}

Reply Reply::subscriptions(const QByteArray &catalogue)
{
    // The body is not what gets sent. Private::store() takes it as the starting state, and
    // answerSubscriptions() builds the real answer at each request.
    Reply reply;
    reply.kind = Kind::Subscriptions;
    reply.body = catalogue;
    return reply;
}

Reply Reply::hang()
{
    Reply r;
    r.kind = Kind::Hang;
    return r;
}

Reply Reply::cutMidBody(const QByteArray &prefix)
{
    // The prefix is sent under a Content-Length larger than itself, see ReplyWriter::begin().
    Reply r;
    r.kind = Kind::CutMidBody;
    r.body = prefix;
    return r;
}

Reply Reply::malformed(const QByteArray &body)
{
    Reply r;
    r.kind = Kind::Malformed;
    r.body = body;
    return r;
}

Reply Reply::redirect(const QByteArray &location, int status)
{
    // The target is kept as an ordinary header, so an {{origin}} in it is filled in along with the
    // other headers.
    Reply r;
    r.kind = Kind::Redirect;
    r.status = status;
    r.headers.insert("Location", location);
    return r;
}

Reply Reply::generated(qint64 bytes, bool announceLength, int chunkDelayMs, qint64 cutAfter)
{
    // Only the numbers are stored; the bytes are computed while writing, so a huge body costs no
    // memory here. A negative cutAfter means that the body is not cut.
    Reply r;
    r.kind = Kind::Generated;
    r.generatedBytes = bytes;
    r.announceLength = announceLength;
    r.chunkDelayMs = chunkDelayMs;
    r.cutAfter = cutAfter;
    return r;
}

Reply Reply::pdf(const QStringList &pages)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The writer and the painter live in a block of their own because the document is
        // completed when they are destroyed, and the buffer is read after that. The painter is
        // declared last, so it goes first.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72); // one unit per point
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setCreator(QStringLiteral("fake platform"));
        QPainter painter(&writer);
        // A4 in points. The margins of 64 and 72 leave an area of 467 by 698 for the text.
        const QRectF page(0, 0, 595, 842);
        const QRectF body = page.adjusted(64, 72, -64, -72);
        QTextOption wrap;
        // Breaks inside a word when no word boundary fits, so long unspaced text stays within the
        // width.
        wrap.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        const auto font = [](int pixels, bool bold) {
            QFont f(QStringLiteral("Noto Sans CJK SC"));
            f.setPixelSize(pixels);
            f.setBold(bold);
            return f;
        };
        // The writer opens with a first page, so a new one is started only from the second entry
        // on. One entry makes one PDF page; long text does not continue on the next.
        for (qsizetype index = 0; index < pages.size(); ++index) {
            if (index > 0)
                writer.newPage();
            qreal y = body.top();
            for (const QString &paragraph : pages.at(index).split(QStringLiteral("\n\n"))) {
                for (const QString &line : paragraph.split(u'\n')) {
                    const int level = line.startsWith(QLatin1String("# ")) ? 1
                        : line.startsWith(QLatin1String("## ")) ? 2 : 0;
                    painter.setFont(font(level == 1 ? 18 : level == 2 ? 13 : 11, level > 0));
                    painter.setPen(QColor(level > 0 ? 0x1a1a2e : 0x333333));
                    // The level equals the number of hash signs, so level plus one also drops the
                    // blank: two characters for "# ", three for "## ".
                    const QString text = line.mid(level > 0 ? level + 1 : 0);
                    const QRectF room(body.left(), y, body.width(), body.bottom() - y);
                    // Measured with the same font, area and wrapping as the drawing, so y moves
                    // down by what the wrapped text really takes up.
                    const QRectF used = painter.boundingRect(room, text, wrap);
                    painter.drawText(room, text, wrap);
                    y += used.height() + (level > 0 ? 6 : 2);
                }
                y += 10;
            }
            painter.setFont(font(9, false));
            painter.setPen(QColor(0x888888));
            painter.drawText(QRectF(body.left(), page.bottom() - 48, body.width(), 16), Qt::AlignCenter,
                             QStringLiteral("第 %1 页 / 共 %2 页").arg(index + 1).arg(pages.size()));
        }
    }
    Reply r = json(buffer.data());
    // Replaces the JSON content type when head() merges the headers.
    r.headers.insert("Content-Type", "application/pdf");
    return r;
}

char Reply::generatedByteAt(qint64 offset)
{
    static const char pattern[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    // sizeof counts the closing zero byte, so one is subtracted to repeat after 36 characters:
    // offset 35 gives z, 36 gives 0 again and 40 gives 4. A receiver can check a byte from its
    // offset alone.
    return pattern[offset % (sizeof(pattern) - 1)];
}

namespace {

// One scripted answer: a method, or "*" for any, an exact path and optional parameter conditions.
// An empty "when" makes it the fallback for its path. The reply list must not be empty, since
// next() picks from it without asking.
struct Route
{
    QByteArray method;
    QString path;
    QMap<QString, QString> when;
    // Used in turn, one per request; the last one repeats.
    QList<Reply> replies;
    // The counter is shared, so next() can advance it on a const Route, and copies of a route
    // continue the same sequence. A newly built route starts from zero.
    std::shared_ptr<int> served = std::make_shared<int>(0);

    Reply next() const
    {
        const int turn = ++*served;
        // The turn starts at 1 and the index stops at the last reply: with two replies, turns 1, 2
        // and 5 give index 0, 1 and 1. Working on a copy keeps the placeholder in the stored reply
        // for the next request.
        Reply reply = replies.at(std::min<qsizetype>(turn - 1, replies.size() - 1));
        // "{{count}}": which request to this route this is (1 for the first),
        // so each task a route creates can have an id of its own.
        reply.body.replace("{{count}}", QByteArray::number(turn));
        return reply;
    }
};

QByteArray reasonPhrase(int status)
{
    // The phrase only fills the status line; a code without an entry gets a neutral word.
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Status line and headers; the reply's own headers replace defaults of the same name.
QByteArray head(int status, QList<QPair<QByteArray, QByteArray>> headers,
                const QMap<QByteArray, QByteArray> &overrides)
{
    // A default is removed whatever its letter case before the override is added, so
    // "content-type" replaces "Content-Type" instead of being sent beside it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        headers.removeIf([&](const auto &h) { return h.first.toLower() == it.key().toLower(); });
        headers.append({it.key(), it.value()});
    }
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        out += name + ": " + value + "\r\n";
    // The extra line break makes the empty line that ends the headers.
    return out + "\r\n";
}

QByteArray fullResponse(const Reply &reply, const QByteArray &contentType)
{
    // The length is taken from the body as it is now, so placeholders must have been filled in
    // before.
    return head(reply.status,
                {{"Content-Type", contentType},
                 {"Content-Length", QByteArray::number(reply.body.size())}},
                reply.headers)
        + reply.body;
}

QString textOf(const Json &v)
{
    // Strings lose their quotes and other values become their JSON text: 3 gives "3" and true
    // gives "true". A scenario condition of 3 therefore matches both a JSON number 3 and a query
    // value "3", but not 3.0.
    return v.is_string() ? QString::fromStdString(v.get<std::string>()) : QString::fromStdString(v.dump());
}

// Parameters of a header value such as `form-data; name="a"; filename="b.txt"`,
// names in lower case; quoted values lose their quotes (a backslash keeps the
// next character).
QMap<QByteArray, QByteArray> headerParameters(const QByteArray &value)
{
    QMap<QByteArray, QByteArray> params;
    // Starts at the first semicolon and so skips the main value; without one the index is -1 and
    // the result is empty. At the top of the loop the index stands on the semicolon before a
    // parameter.
    qsizetype i = value.indexOf(';');
    while (i >= 0 && i < value.size()) {
        ++i; // past ';'
        while (i < value.size() && (value.at(i) == ' ' || value.at(i) == '\t'))
            ++i;
        const qsizetype eq = value.indexOf('=', i);
        // With no further equals sign the reading stops, and what was found so far is returned.
        if (eq < 0)
            break;
        const QByteArray name = value.mid(i, eq - i).trimmed().toLower();
        i = eq + 1;
        QByteArray parsed;
        if (i < value.size() && value.at(i) == '"') {
            ++i;
            while (i < value.size() && value.at(i) != '"') {
                // Steps over the backslash so that the character after it is taken literally, even
                // a quote, which would otherwise end the value.
                if (value.at(i) == '\\' && i + 1 < value.size())
                    ++i;
                parsed += value.at(i++);
            }
            // The search starts at the closing quote, so a semicolon inside the quotes does not
            // split the value.
            i = value.indexOf(';', i);
        } else {
            const qsizetype end = value.indexOf(';', i);
            parsed = value.mid(i, end < 0 ? -1 : end - i).trimmed();
            i = end;
        }
        params.insert(name, parsed);
    }
    return params;
}

// Reads a multipart/form-data body into its text fields and file parts.
// Leaves the request unchanged when the body is not one or is malformed.
void readMultipart(RecordedRequest &request)
{
    // Looks the header up in lower case, the form handle() stores, so the headers and the body
    // must be filled in before. Parts are gathered in local lists and moved over at the end, so
    // leaving early changes nothing.
    const QByteArray contentType = request.headers.value("content-type");
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return;
    const QByteArray boundary = headerParameters(contentType).value("boundary");
    if (boundary.isEmpty())
        return;
    const QByteArray &body = request.body;
    // In the body the boundary is preceded by two dashes, and the closing one is also followed by
    // two.
    const QByteArray delimiter = "--" + boundary;
    QList<QPair<QString, QString>> fields;
    QList<RecordedFilePart> files;
    qsizetype at = body.indexOf(delimiter);
    if (at < 0)
        return;
    for (;;) {
        // Here the index stands on the dashes of a delimiter. What follows it decides: two dashes
        // end the body, a line break starts a part, and anything else is malformed.
        at += delimiter.size();
        if (body.mid(at, 2) == "--")
            break; // the closing delimiter
        if (body.mid(at, 2) != "\r\n")
            return;
        const qsizetype headersStart = at + 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", headersStart);
        if (headersEnd < 0)
            return;
        const qsizetype contentStart = headersEnd + 4;
        // The line break before a delimiter belongs to the delimiter, so it is part of the search
        // and not of the content.
        const qsizetype next = body.indexOf("\r\n" + delimiter, contentStart);
        if (next < 0)
            return;
        QByteArray disposition;
        QByteArray partType;
        // Splitting at the line feed leaves a carriage return at the end, which trimmed() takes
        // off.
        for (const QByteArray &line : body.mid(headersStart, headersEnd - headersStart).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            if (name == "content-disposition")
                disposition = line.mid(colon + 1).trimmed();
            else if (name == "content-type")
                partType = line.mid(colon + 1).trimmed();
        }
        const QMap<QByteArray, QByteArray> params = headerParameters(disposition);
        const qsizetype size = next - contentStart;
        // The presence of a file name makes the part a file, even if the name is empty; otherwise
        // it is a text field.
        if (params.contains("filename")) {
            RecordedFilePart file;
            file.fieldName = QString::fromUtf8(params.value("name"));
            file.fileName = QString::fromUtf8(params.value("filename"));
            file.contentType = partType;
            // The size is filled in before bytesKept() is asked, and it is recorded whether or not
            // the content is stored.
            file.size = size;
            if (file.bytesKept())
                file.bytes = body.mid(contentStart, size);
            files.append(file);
        } else {
            fields.append({QString::fromUtf8(params.value("name")),
                           QString::fromUtf8(body.mid(contentStart, size))});
        }
        // Skips the line break, so the index is on the dashes again as the top of the loop
        // expects.
        at = next + 2;
    }
    // Set once the whole body has been read. From then on requestParameters() uses the fields and
    // not the body, which may be emptied below.
    request.isMultipart = true;
    request.formFields = std::move(fields);
    request.fileParts = std::move(files);
    // A huge upload is kept only as the sizes of its files.
    if (std::any_of(request.fileParts.cbegin(), request.fileParts.cend(),
                    [](const RecordedFilePart &file) { return !file.bytesKept(); }))
        request.body.clear();
}

// Query parameters plus the parameters of a JSON object body, a form body or
// the text fields of a multipart body (the first of a repeated name).
QMap<QString, QString> requestParameters(const RecordedRequest &request)
{
    // Starts from the query, so a body parameter of the same name replaces the query's.
    QMap<QString, QString> params = request.query;
    if (request.isMultipart) {
        // Inserting replaces, so going backwards lets the first field win: with a=1 and then a=2,
        // 2 is put in first and then overwritten by 1.
        for (auto it = request.formFields.crbegin(); it != request.formFields.crend(); ++it)
            params.insert(it->first, it->second);
        return params;
    }
    // Parsing without exceptions: a body that is not JSON yields a discarded value, which is no
    // object and so falls through to the form branch.
    const Json body = Json::parse(request.body.constData(),
                                  request.body.constData() + request.body.size(), nullptr, false);
    if (body.is_object()) {
        for (const auto &[key, value] : body.items())
            params.insert(QString::fromStdString(key), textOf(value));
    } else if (!request.body.isEmpty()) {
        QByteArray form = request.body;
        // In a form a plus sign means a blank, which QUrlQuery does not decode. It is replaced
        // before the percent decoding, so a+b%2Bc becomes "a b+c" and the encoded plus survives.
        form.replace('+', ' ');
        const QUrlQuery query(QString::fromUtf8(form));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            params.insert(key, value);
    }
    return params;
}

} // namespace

// ---------------------------------------------------------------------------
// Server and per-request writer

class HttpServer final : public QAbstractHttpServer
{
public:
    // Called without a check, so it has to be set before listening starts; start() does so.
    std::function<void(const QHttpServerRequest &, QTcpSocket *)> handler;

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // Returning true tells the base class that the request has been dealt with. The answer
        // itself is written later by a ReplyWriter.
        handler(request, socket);
        return true;
    }
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override
    {
        // The base class requires this function; it leads to the same handler.
        handler(request, socket);
    }
};

// Everything the server remembers. Routes stay in the order they were first stored, which decides
// between several matches, and requests are kept in order of arrival.
struct FakePlatform::Private
{
    FakePlatform *q = nullptr;
    std::unique_ptr<HttpServer> server;
    // Stays 0 until listening has succeeded.
    quint16 port = 0;
    QList<Route> routes;
    QList<RecordedRequest> requests;
    int aborted = 0;
    bool closing = false;
    // Shared with the writers, which may outlive this object while the server shuts down.
    std::shared_ptr<QList<std::pair<quint64, RequestInFlight>>> inFlight =
        std::make_shared<QList<std::pair<quint64, RequestInFlight>>>();
    // Raised before use, so the first id is 1. Writers refer to their entry by id because
    // positions in the list shift when other entries are removed.
    quint64 nextRequestId = 0;

    // The subscription handler's state: the catalogue's "data" with the current values.
    Json subscriptions = Json::object();

    void handle(const QHttpServerRequest &request, QTcpSocket *socket);
    Reply answerSubscriptions(const RecordedRequest &request);
    // Although const, a match uses up one turn of the route it returns, through the shared
    // counter.
    std::optional<Reply> find(const RecordedRequest &request) const;
    void store(Route route);

    void countAbort()
    {
        // Shutting the server down closes sockets as well, and those are not counted or signalled.
        if (closing)
            return;
        ++aborted;
        emit q->connectionAborted();
    }
};

namespace {

// Writes one reply to its socket, step by step; lives as a child of the socket so
// that a closed connection cancels every pending step.
class ReplyWriter final : public QObject
{
public:
    // The callbacks through which a writer reports back. They are called unchecked, so all four
    // must be set.
    struct Hooks
    {
        std::function<void()> aborted;
        std::function<void(int)> eventWritten;
        // The reply moved on (begun, held open); it ended (written in full or its connection closed).
        std::function<void(RequestInFlight::State)> progressed;
        std::function<void()> ended;
    };

    ReplyWriter(QTcpSocket *socket, Reply reply, Hooks hooks)
        : QObject(socket), m_socket(socket), m_reply(std::move(reply)), m_hooks(std::move(hooks))
    {
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            // The client went away before the reply was complete: a time-out or an abort.
            if (!m_done) {
                // Reached only while the reply is unfinished, because finish() cuts this
                // connection before the server closes a socket itself. The abort is reported
                // before the entry leaves the list of requests in flight.
                m_done = true;
                m_hooks.aborted();
            }
            end();
            deleteLater();
        });
        // Even without a delay the first step waits for the event loop, so the constructor returns
        // before anything is written.
        after(m_reply.delayMs, [this] { begin(); });
    }

    // Also covers a writer deleted together with its socket, so its entry does not stay in the
    // list; end() ignores a second call.
    ~ReplyWriter() override { end(); }

private:
    void after(int ms, std::function<void()> step)
    {
        // The writer is the timer's context object, so a pending step is dropped when the writer
        // is deleted.
        QTimer::singleShot(std::max(ms, 0), Qt::PreciseTimer, this, std::move(step));
    }

    void begin()
    {
        // Each kind either finishes at once, leaves the connection open or hands over to a step
        // function that goes on from timers and socket signals.
        switch (m_reply.kind) {
        case Reply::Kind::Json:
        case Reply::Kind::Subscriptions: // answered as JSON before it reaches a writer
            m_socket->write(fullResponse(m_reply, "application/json; charset=utf-8"));
            finish();
            break;
        case Reply::Kind::Malformed:
            // A complete response with a correct length; what makes it malformed is the body, sent
            // as HTML unless the reply's headers say otherwise.
            m_socket->write(fullResponse(m_reply, "text/html; charset=utf-8"));
            finish();
            break;
        case Reply::Kind::Redirect:
            // The client follows on a new connection, so the redirected request
            // never races this reply's end on a kept-alive one.
            m_socket->write(head(m_reply.status,
                                 {{"Content-Type", "text/plain; charset=utf-8"},
                                  {"Content-Length", QByteArray::number(m_reply.body.size())},
                                  {"Connection", "close"}},
                                 m_reply.headers)
                            + m_reply.body);
            // finish() comes before the disconnect, so closing the connection here does not count
            // as a client abort.
            finish();
            m_socket->disconnectFromHost();
            break;
        case Reply::Kind::Hang:
            // Nothing is written, not even a status line. The reply stays unfinished, so a client
            // that gives up is counted as an abort.
            m_hooks.progressed(RequestInFlight::State::Held);
            break;
        case Reply::Kind::CutMidBody:
            // Announces 4096 bytes more than it sends: for a body of 10 bytes the client expects
            // 4106 and is still waiting when the connection closes.
            m_socket->write(head(m_reply.status,
                                 {{"Content-Type", "application/json; charset=utf-8"},
                                  {"Content-Length", QByteArray::number(m_reply.body.size() + 4096)},
                                  {"Connection", "close"}},
                                 m_reply.headers)
                            + m_reply.body);
            m_socket->flush();
            finish();
            m_socket->disconnectFromHost();
            break;
        case Reply::Kind::Generated: {
            QList<std::pair<QByteArray, QByteArray>> defaults{{"Content-Type", "application/octet-stream"}};
            // Without a length the body goes out in chunks, which writeGenerated() has to frame
            // accordingly.
            if (m_reply.announceLength)
                defaults.append(std::pair<QByteArray, QByteArray>("Content-Length", QByteArray::number(m_reply.generatedBytes)));
            else
                defaults.append(std::pair<QByteArray, QByteArray>("Transfer-Encoding", "chunked"));
            m_socket->write(head(m_reply.status, defaults, m_reply.headers));
            // The next chunk goes out once the client has taken most of the last ones.
            connect(m_socket, &QTcpSocket::bytesWritten, this, [this] { writeGenerated(); });
            m_hooks.progressed(RequestInFlight::State::Writing);
            writeGenerated();
            break;
        }
        case Reply::Kind::Stream: {
            // With 100 bytes of events, a cut at 40 announces 101 and a cut at 150 announces 151.
            qint64 joined = 0;
            for (const StreamEvent &event : m_reply.events)
                joined += event.bytes.size();
            // Always at least one byte more than is ever sent.
            const QByteArray framing = announcesLength()
                ? QByteArray::number(std::max(joined, m_reply.cutAfter) + 1)
                : QByteArray();
            m_socket->write(head(m_reply.status,
                                 {{"Content-Type", "text/event-stream; charset=utf-8"},
                                  {"Cache-Control", "no-cache"},
                                  announcesLength() ? std::pair<QByteArray, QByteArray>{"Content-Length", framing}
                                                    : std::pair<QByteArray, QByteArray>{"Transfer-Encoding", "chunked"}},
                                 m_reply.headers));
            // Sends the headers now, so the client sees the stream open even if the first event is
            // delayed.
            m_socket->flush();
            m_hooks.progressed(RequestInFlight::State::Writing);
            writeEvent(0);
            break;
        }
        }
    }

    void writeGenerated()
    {
        static constexpr qint64 kChunk = 64 * 1024;
        // Called after a chunk, and again whenever the socket reports progress. It waits while a
        // chunk is already scheduled, which would otherwise be scheduled twice, or while more than
        // 256 KiB are unsent, so a slow client does not make the buffer grow.
        if (m_done || m_chunkPending || m_socket->bytesToWrite() > 4 * kChunk)
            return;
        // A cut beyond the size has no effect on the end: of 1000 bytes, a cut at 300 ends at 300
        // and a cut at 2000 ends at 1000.
        const qint64 end = m_reply.cutAfter >= 0 ? std::min(m_reply.cutAfter, m_reply.generatedBytes)
                                                 : m_reply.generatedBytes;
        if (m_generatedWritten >= end) {
            if (!m_reply.announceLength && m_reply.cutAfter < 0)
                m_socket->write("0\r\n\r\n");
            // Worked out before finish(); the connection is closed only if bytes were really held
            // back.
            const bool cut = m_reply.cutAfter >= 0 && m_reply.cutAfter < m_reply.generatedBytes;
            finish();
            if (cut)
                m_socket->disconnectFromHost();
            return;
        }
        m_chunkPending = true;
        after(m_reply.chunkDelayMs, [this, end] {
            m_chunkPending = false;
            // The last chunk takes what remains: 100000 bytes go out as 65536 and 34464.
            const qint64 size = std::min(kChunk, end - m_generatedWritten);
            QByteArray chunk(size, Qt::Uninitialized);
            for (qint64 i = 0; i < size; ++i)
                chunk[i] = Reply::generatedByteAt(m_generatedWritten + i);
            // Advanced after the chunk is filled, because the content of a byte depends on its
            // offset in the whole body.
            m_generatedWritten += size;
            if (m_reply.announceLength)
                m_socket->write(chunk);
            else
                m_socket->write(QByteArray::number(size, 16) + "\r\n" + chunk + "\r\n");
            // Goes on until the buffer limit or the end is reached. Each chunk passes through a
            // timer, so the calls do not nest.
            writeGenerated();
        });
    }

    void writeEvent(int index)
    {
        // A stall keeps the connection open and writes nothing more.
        if (m_reply.stallAfter >= 0 && index >= m_reply.stallAfter) {
            // With stallAfter 2 the events 0 and 1 are written, and then the stream falls silent.
            // The reply stays unfinished, so a client that leaves counts as an abort.
            m_hooks.progressed(RequestInFlight::State::Held);
            return;
        }
        if (index == m_reply.events.size()) {
            // Reached when the cut lies at or beyond the end of the events: the connection is then
            // broken after the last one instead of the body being completed.
            if (m_reply.cutAfter >= 0) {
                cut();
                return;
            }
            if (!announcesLength())
                m_socket->write("0\r\n\r\n");
            finish();
            return;
        }
        const StreamEvent &event = m_reply.events.at(index);
        // The delay comes before the event it belongs to, counted from the end of the previous
        // one.
        after(event.delayMs, [this, index] { writeEventFrom(index, 0); });
    }

    // Writes the event's bytes from `from` up to the next piece boundary or the cut.
    void writeEventFrom(int index, qint64 from)
    {
        // Cut and piece offsets count bytes of all events joined together, so the bytes of earlier
        // events are subtracted. With events of 10 and 20 bytes, an offset of 15 falls on byte 5
        // of the second, which is written as bytes 0 to 5 and 5 to 20.
        const QByteArray &bytes = m_reply.events.at(index).bytes;
        qint64 end = bytes.size();
        // Keeps the nearest boundary after the current position, so the offsets need not be
        // sorted.
        for (const qint64 at : m_reply.chunkAt) {
            const qint64 local = at - m_streamOffset;
            if (local > from && local < end)
                end = local;
        }
        // A cut exactly at the end of a piece is not taken yet: the piece goes out whole, and the
        // cut happens at the start of the next one, after the delay of the next event if there is
        // one.
        const bool cutHere = m_reply.cutAfter >= 0 && m_reply.cutAfter - m_streamOffset < end;
        if (cutHere) {
            const qint64 cutAt = std::max(from, m_reply.cutAfter - m_streamOffset);
            // If a 20-byte piece is cut at byte 8, the chunked form announces 14, which is 20 in
            // hexadecimal, and sends 8 bytes. Nothing is written when the cut falls on the current
            // position.
            if (cutAt > from) {
                if (announcesLength()) {
                    m_socket->write(bytes.mid(from, cutAt - from));
                } else {
                    // The chunk is announced whole and broken off inside.
                    m_socket->write(QByteArray::number(end - from, 16) + "\r\n" + bytes.mid(from, cutAt - from));
                }
                m_socket->flush();
            }
            cut();
            return;
        }
        // An empty event writes nothing but is still reported as written below.
        if (end > from)
            writeStreamBytes(bytes.mid(from, end - from));
        if (end < bytes.size()) {
            // Returns to the event loop between pieces, so they go to the socket in separate
            // steps.
            after(0, [this, index, end] { writeEventFrom(index, end); });
            return;
        }
        // Moves on only after the whole event, because the local offsets above are counted from
        // the event's start.
        m_streamOffset += bytes.size();
        m_hooks.eventWritten(index);
        writeEvent(index + 1);
    }

    // A stream that will be cut announces its whole length instead of chunks,
    // so the client can tell the cut from the end (Qt's client may take a
    // chunked body closed before its final chunk for a complete one), unless
    // the reply asks for that chunked cut.
    bool announcesLength() const { return m_reply.cutAfter >= 0 && m_reply.announceLength; }

    void writeStreamBytes(const QByteArray &piece)
    {
        // In chunked form the size is given in hexadecimal, so 26 bytes are announced as 1a.
        // Flushing sends the piece without waiting for a later one.
        if (announcesLength())
            m_socket->write(piece);
        else // an empty chunk would end the body; callers never pass one
            m_socket->write(QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n");
        m_socket->flush();
    }

    // Closes the connection in the middle of the body, as a broken network would.
    void cut()
    {
        // Ending the reply first takes this writer off the socket's signals, so the close is not
        // mistaken for a client abort.
        finish();
        m_socket->disconnectFromHost();
    }

    void finish()
    {
        // Disconnecting stops both the abort check and the progress signal of generated bodies.
        // The writer is deleted later rather than at once, because callers still use its socket
        // after this returns.
        m_done = true;
        m_socket->flush();
        disconnect(m_socket, nullptr, this, nullptr);
        end();
        deleteLater();
    }

    void end()
    {
        // Reached from finish(), from a disconnect and from the destructor, so the flag makes sure
        // the hook runs once.
        if (m_ended)
            return;
        m_ended = true;
        m_hooks.ended();
    }

    // Also this object's parent, so the writer does not outlive it.
    QTcpSocket *m_socket;
    Reply m_reply;
    Hooks m_hooks;
    // Set when the reply is complete or its connection is lost; a disconnect before that is an
    // abort.
    bool m_done = false;
    bool m_ended = false;
    qint64 m_generatedWritten = 0;
    qint64 m_streamOffset = 0; // joined event bytes written so far
    // True while a generated chunk waits for its timer.
    bool m_chunkPending = false;
};

} // namespace

void FakePlatform::Private::handle(const QHttpServerRequest &request, QTcpSocket *socket)
{
    RecordedRequest recorded;
    // A value without a name in the enum gives a null pointer, recorded as UNKNOWN. Upper case
    // matches the form in which store() keeps the routes' methods.
    const auto method = QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method()));
    recorded.method = QByteArray(method ? method : "UNKNOWN").toUpper();
    recorded.path = request.url().path();
    // A name given twice in the query keeps its last value.
    for (const auto &[key, value] : request.query().queryItems(QUrl::FullyDecoded))
        recorded.query.insert(key, value);
    // Lower-case names make later lookups independent of how the client wrote them.
    for (const auto &[name, value] : request.headers())
        recorded.headers.insert(name.toLower(), value);
    recorded.body = request.body();
    readMultipart(recorded);
    // Recorded before a route is looked for, so requests that end in the 404 below are listed too.
    requests.append(recorded);

    Reply reply = find(recorded).value_or(
        Reply::httpStatus(404, "{\"error\":\"no reply for " + recorded.method + ' '
                                   + recorded.path.toUtf8() + "\"}"));
    if (reply.kind == Reply::Kind::Subscriptions) {
        // The answer is built as a new Reply, so the delay is carried over by hand; the route's
        // other settings do not apply.
        const int delayMs = reply.delayMs;
        reply = answerSubscriptions(recorded);
        reply.delayMs = delayMs;
    }
    // Bodies, stream events and locations may name this server, whose port is known only now.
    const QByteArray origin = q->baseUrl().toString().toUtf8();
    // Demo items dated "today" must read as today on whatever day the demo runs.
    const QDate today = QDate::currentDate();
    const auto substitute = [&](QByteArray &bytes) {
        // Works on this request's copy of the reply, so the stored one keeps its placeholders and
        // a later request gets the date of its own day.
        bytes.replace("{{origin}}", origin);
        bytes.replace("{{today}}", today.toString(Qt::ISODate).toUtf8());
        bytes.replace("{{year}}", QByteArray::number(today.year()));
        // "{{today-3}}": that many days before today (1 to 9), for items over several days.
        for (int days = 1; days <= 9; ++days)
            bytes.replace("{{today-" + QByteArray::number(days) + "}}",
                          today.addDays(-days).toString(Qt::ISODate).toUtf8());
    };
    // Done before the writer sees the reply: lengths, cuts and piece offsets then count the bytes
    // that are really sent.
    substitute(reply.body);
    for (StreamEvent &event : reply.events)
        substitute(event.bytes);
    // Only the body is taken from the drawn document; status and headers stay as set by the
    // scenario. The page texts themselves are not searched for placeholders.
    if (!reply.pdfPages.isEmpty())
        reply.body = Reply::pdf(reply.pdfPages).body;
    for (auto it = reply.headers.begin(); it != reply.headers.end(); ++it)
        it.value().replace("{{origin}}", origin);
    const quint64 id = ++nextRequestId;
    // The entry must exist before the writer does, since the writer's hooks look it up by id.
    inFlight->append({id, RequestInFlight{recorded.method, recorded.path, RequestInFlight::State::Waiting}});
    const auto entryOf = [](QList<std::pair<quint64, RequestInFlight>> &list, quint64 wanted) {
        return std::find_if(list.begin(), list.end(), [wanted](const auto &entry) { return entry.first == wanted; });
    };
    // The socket owns the writer, so nothing here deletes it. The last two hooks hold the shared
    // list itself rather than this object and do nothing if the entry is gone.
    new ReplyWriter(socket, reply,
                    {[this] { countAbort(); },
                     [this, path = recorded.path](int index) { emit q->streamEventWritten(path, index); },
                     [list = inFlight, id, entryOf](RequestInFlight::State state) {
                         if (const auto it = entryOf(*list, id); it != list->end())
                             it->second.state = state;
                     },
                     [list = inFlight, id, entryOf] {
                         if (const auto it = entryOf(*list, id); it != list->end())
                             list->erase(it);
                     }});
    // Sent last: by now the request is recorded and in flight, and none of its reply has been
    // written.
    emit q->requestReceived(recorded.path);
}

std::optional<Reply> FakePlatform::Private::find(const RecordedRequest &request) const
{
    // Paths are compared exactly, without patterns.
    const auto routeMatches = [&](const Route &r) {
        return r.path == request.path && (r.method == "*" || r.method == request.method);
    };
    const QMap<QString, QString> params = requestParameters(request);
    // Routes with conditions go first, so a plain route for the same path is the fallback wherever
    // it stands. Among several that match, the first stored wins, however many conditions it has.
    for (const Route &r : routes) {
        if (r.when.isEmpty() || !routeMatches(r))
            continue;
        bool all = true;
        // An absent parameter does not match, not even when the expected value is empty.
        for (auto it = r.when.begin(); all && it != r.when.end(); ++it)
            all = params.contains(it.key()) && params.value(it.key()) == it.value();
        if (all)
            return r.next();
    }
    for (const Route &r : routes) {
        if (r.when.isEmpty() && routeMatches(r))
            return r.next();
    }
    return std::nullopt;
}

namespace {

std::optional<bool> flagOf(const Json &value)
{
    // Numbers count as on unless they are zero, and texts must be spelled exactly like this.
    // Anything else gives no value, which callers treat as leaving the state alone.
    if (value.is_boolean())
        return value.get<bool>();
    if (value.is_number())
        return value.get<double>() != 0;
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "true" || text == "1")
            return true;
        if (text == "false" || text == "0")
            return false;
    }
    return std::nullopt;
}

} // namespace

Reply FakePlatform::Private::answerSubscriptions(const RecordedRequest &request)
{
    // A body that is no JSON object is treated as an empty one, so the lookups below find their
    // defaults. The end of the path selects the action.
    const Json sent = Json::parse(request.body.constData(), request.body.constData() + request.body.size(), nullptr,
                                  false);
    const Json params = sent.is_object() ? sent : Json::object();
    if (request.path.endsWith(QLatin1String("/push"))) {
        // Only a POST changes the flag, and an unreadable value leaves it as it was. The answer
        // reports the resulting state, not the value sent.
        if (request.method == "POST") {
            if (const auto flag = flagOf(params.value("push_enabled", Json())))
                subscriptions["pushEnabled"] = *flag;
        }
        const bool on = subscriptions.value("pushEnabled", false);
        return Reply::json(QByteArray::fromStdString(Json{{"state", 1}, {"msg", "ok"}, {"data", {{"push_enabled", on}}}}.dump()));
    }
    if (request.path.endsWith(QLatin1String("/save"))) {
        // Echoes what it received; known items take the sent state.
        Json received = Json::array();
        // Accepts a list of items or a single one in the top-level fields; the single one is put
        // into a list so that both take the same path.
        if (params.contains("items") && params.at("items").is_array())
            received = params.at("items");
        else if (params.contains("item_id"))
            received.push_back({{"item_id", params.at("item_id")}, {"is_enabled", params.value("is_enabled", Json())}});
        for (const Json &update : received) {
            if (!update.is_object())
                continue;
            // An entry whose flag cannot be read is echoed but changes nothing.
            const std::optional<bool> flag = flagOf(update.value("is_enabled", Json()));
            if (!flag || !subscriptions.contains("sections") || !subscriptions.at("sections").is_array())
                continue;
            for (Json &section : subscriptions["sections"]) {
                if (!section.is_object() || !section.contains("items") || !section.at("items").is_array())
                    continue;
                for (Json &item : section["items"]) {
                    // Ids are compared as JSON values, so the text "1" does not match the number
                    // 1. The search does not stop at a hit, so an id found in several places is
                    // updated in each.
                    if (item.is_object() && item.value("id", Json()) == update.value("item_id", Json()))
                        item["enabled"] = *flag;
                }
            }
        }
        // Counts the entries received, whether or not they matched an item.
        const Json data = {{"items", received}, {"saved_count", received.size()}};
        return Reply::json(QByteArray::fromStdString(Json{{"state", 1}, {"msg", "保存成功"}, {"data", data}}.dump()));
    }
    // Any other path gets the whole catalogue with the changes made so far. All subscription
    // routes share this one state.
    return Reply::json(QByteArray::fromStdString(Json{{"state", 1}, {"msg", "ok"}, {"data", subscriptions}}.dump()));
}

void FakePlatform::Private::store(Route route)
{
    // Storing a subscription reply with a body resets the shared state, and the last such reply
    // wins. An empty body, or one that is no JSON object, keeps the current state.
    for (const Reply &reply : route.replies) {
        if (reply.kind != Reply::Kind::Subscriptions || reply.body.isEmpty())
            continue;
        const Json catalogue = Json::parse(reply.body.constData(), reply.body.constData() + reply.body.size(),
                                           nullptr, false);
        if (catalogue.is_object())
            subscriptions = catalogue;
    }
    route.method = route.method.toUpper();
    // A route with the same method, path and conditions is replaced where it stands, so it keeps
    // its rank among the matches but starts its reply sequence anew.
    for (Route &r : routes) {
        if (r.method == route.method && r.path == route.path && r.when == route.when) {
            r = std::move(route);
            return;
        }
    }
    routes.append(std::move(route));
}

// ---------------------------------------------------------------------------
// Scenario files

namespace {

// Thrown by the readers below and turned into a warning by loadScenario(); the text says which
// route, reply or event is at fault.
struct ScenarioError
{
    QString what;
};

void allowOnly(const Json &object, std::initializer_list<const char *> keys, const QString &where)
{
    // Turns a misspelled key into an error instead of a setting that silently has no effect.
    for (const auto &[key, value] : object.items()) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char *k) { return key == k; }) == keys.end())
            throw ScenarioError{QStringLiteral("%1: unknown key \"%2\"").arg(where, QString::fromStdString(key))};
    }
}

int intOf(const Json &object, const char *key, int fallback, int min, int max, const QString &where)
{
    // The fallback is returned as it is, without a range check.
    if (!object.contains(key))
        return fallback;
    const Json &v = object.at(key);
    // Compared as long long before narrowing, so 5000000000 is refused instead of wrapping round.
    // 3.0 is refused as well, because it is not an integer in JSON terms.
    if (!v.is_number_integer() || v.get<long long>() < min || v.get<long long>() > max)
        throw ScenarioError{QStringLiteral("%1: \"%2\" must be an integer from %3 to %4").arg(where).arg(key).arg(min).arg(max)};
    return v.get<int>();
}

QString stringOf(const Json &object, const char *key, const QString &where)
{
    // at() throws an exception of the JSON library if the key is absent, which loadScenario() does
    // not catch, so callers check for the key first.
    const Json &v = object.at(key);
    if (!v.is_string())
        throw ScenarioError{QStringLiteral("%1: \"%2\" must be a string").arg(where, key)};
    return QString::fromStdString(v.get<std::string>());
}

QByteArray bytesOf(const std::string &s)
{
    return QByteArray::fromStdString(s);
}

StreamEvent readEvent(const Json &e, const QString &where)
{
    if (!e.is_object())
        throw ScenarioError{where + QStringLiteral(": must be an object")};
    allowOnly(e, {"delayMs", "event", "data", "raw", "rawBase64"}, where);
    StreamEvent event;
    event.delayMs = intOf(e, "delayMs", 0, 0, 3600000, where);
    // Adding up the three checks catches both none and more than one.
    if (int(e.contains("raw")) + int(e.contains("rawBase64")) + int(e.contains("data")) != 1)
        throw ScenarioError{where + QStringLiteral(": needs exactly one of \"raw\", \"rawBase64\" or \"data\"")};
    if ((e.contains("raw") || e.contains("rawBase64")) && e.contains("event"))
        throw ScenarioError{where + QStringLiteral(": \"event\" goes with \"data\" only")};
    if (e.contains("raw")) {
        // Raw bytes go out exactly as given, with no line breaks added, so a scenario can hold
        // incomplete or odd events.
        event.bytes = stringOf(e, "raw", where).toUtf8();
        return event;
    }
    if (e.contains("rawBase64")) {
        // Decoding stops at an invalid character and reports it, instead of skipping it and
        // yielding other bytes.
        const auto decoded = QByteArray::fromBase64Encoding(stringOf(e, "rawBase64", where).toLatin1(),
                                                             QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw ScenarioError{where + QStringLiteral(": \"rawBase64\" is not valid base64")};
        event.bytes = *decoded;
        return event;
    }
    // The name line has to precede the data, and the empty line at the end completes the event.
    // The name delta with the data {"a":1} gives "event: delta", "data: {"a":1}" and an empty
    // line.
    if (e.contains("event"))
        event.bytes = "event: " + stringOf(e, "event", where).toUtf8() + '\n';
    const Json &data = e.at("data");
    event.bytes += "data: " + bytesOf(data.is_string() ? data.get<std::string>() : data.dump()) + "\n\n";
    return event;
}

// A "pdf" reply: its "pages" (strings), drawn when it is served.
Reply readPdfReply(const Json &r, const QString &where)
{
    // A narrower list than in readReply(): a body, a text or a cut is refused for this kind.
    allowOnly(r, {"kind", "status", "delayMs", "headers", "pages"}, where);
    if (!r.contains("pages") || !r.at("pages").is_array() || r.at("pages").empty())
        throw ScenarioError{where + QStringLiteral(": kind \"pdf\" needs a non-empty \"pages\" array")};
    QStringList pages;
    for (const Json &page : r.at("pages")) {
        if (!page.is_string())
            throw ScenarioError{where + QStringLiteral(": \"pages\" holds strings")};
        pages << QString::fromStdString(page.get<std::string>());
    }
    // Checked while loading, so the scenario is refused at once rather than failing when the page
    // is drawn.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        throw ScenarioError{where + QStringLiteral(": kind \"pdf\" needs a GUI application for its fonts")};
    // The body stays empty here; handle() fills it from pdfPages. The content type is set before
    // the headers are read, so a scenario can replace it.
    Reply reply = Reply::json(QByteArray());
    reply.headers.insert("Content-Type", "application/pdf");
    reply.pdfPages = pages;
    reply.status = intOf(r, "status", 200, 100, 599, where);
    reply.delayMs = intOf(r, "delayMs", 0, 0, 3600000, where);
    if (r.contains("headers")) {
        const Json &headers = r.at("headers");
        if (!headers.is_object())
            throw ScenarioError{where + QStringLiteral(": \"headers\" must be an object")};
        for (const auto &[name, value] : headers.items()) {
            if (!value.is_string())
                throw ScenarioError{where + QStringLiteral(": header values must be strings")};
            reply.headers.insert(bytesOf(name), bytesOf(value.get<std::string>()));
        }
    }
    return reply;
}

Reply readReply(const Json &r, const QString &where)
{
    if (!r.is_object())
        throw ScenarioError{where + QStringLiteral(": must be an object")};
    // Lists the keys of every kind; which of them fit the chosen kind is checked one by one below.
    allowOnly(r, {"kind", "status", "delayMs", "headers", "body", "text", "events", "location", "size",
                  "announceLength", "chunkDelayMs", "cutAfter", "stallAfter", "chunkAt", "pages"},
              where);
    // Handled before the table of kinds, which has no entry for it.
    if (r.contains("kind") && r.at("kind") == "pdf")
        return readPdfReply(r, where);
    if (r.contains("pages"))
        throw ScenarioError{where + QStringLiteral(": \"pages\" belongs to, and only to, kind \"pdf\"")};
    static const QMap<QString, Reply::Kind> kinds{
        {"json", Reply::Kind::Json},           {"stream", Reply::Kind::Stream},
        {"hang", Reply::Kind::Hang},           {"cutMidBody", Reply::Kind::CutMidBody},
        {"malformed", Reply::Kind::Malformed}, {"redirect", Reply::Kind::Redirect},
        {"generated", Reply::Kind::Generated}, {"subscriptions", Reply::Kind::Subscriptions},
    };
    Reply reply;
    if (r.contains("kind")) {
        const QString kind = stringOf(r, "kind", where);
        if (!kinds.contains(kind))
            throw ScenarioError{QStringLiteral("%1: unknown kind \"%2\"").arg(where, kind)};
        reply.kind = kinds.value(kind);
    }
    const bool redirect = reply.kind == Reply::Kind::Redirect;
    reply.status = intOf(r, "status", redirect ? 302 : 200, 100, 599, where);
    // Comparing the two answers catches both errors at once: a location on another kind, and a
    // redirect without one. "size" and "events" are checked in the same way.
    if (r.contains("location") != redirect)
        throw ScenarioError{where + QStringLiteral(": \"location\" belongs to, and only to, kind \"redirect\"")};
    if (redirect) {
        static const QList<int> redirects{301, 302, 303, 307, 308};
        if (!redirects.contains(reply.status))
            throw ScenarioError{where + QStringLiteral(": a redirect's \"status\" is 301, 302, 303, 307 or 308")};
        if (r.contains("body") || r.contains("text"))
            throw ScenarioError{where + QStringLiteral(": a redirect has no \"body\" or \"text\"")};
        reply.headers.insert("Location", stringOf(r, "location", where).toUtf8());
    }
    reply.delayMs = intOf(r, "delayMs", 0, 0, 3600000, where);
    const bool generated = reply.kind == Reply::Kind::Generated;
    if (r.contains("size") != generated)
        throw ScenarioError{where + QStringLiteral(": \"size\" belongs to, and only to, kind \"generated\"")};
    if (generated) {
        if (r.contains("body") || r.contains("text"))
            throw ScenarioError{where + QStringLiteral(": a generated reply has no \"body\" or \"text\"")};
        reply.generatedBytes = intOf(r, "size", 0, 0, std::numeric_limits<int>::max(), where);
        reply.chunkDelayMs = intOf(r, "chunkDelayMs", 0, 0, 60000, where);
        // -1 stands for no cut; 0 cuts before the first body byte.
        reply.cutAfter = intOf(r, "cutAfter", -1, -1, std::numeric_limits<int>::max(), where);
        if (r.contains("announceLength")) {
            if (!r.at("announceLength").is_boolean())
                throw ScenarioError{where + QStringLiteral(": \"announceLength\" must be true or false")};
            reply.announceLength = r.at("announceLength").get<bool>();
        }
    } else {
        if (r.contains("chunkDelayMs"))
            throw ScenarioError{where + QStringLiteral(": \"chunkDelayMs\" belongs to kind \"generated\"")};
    }
    const bool stream = reply.kind == Reply::Kind::Stream;
    // For a stream the setting matters only together with a cut, because ReplyWriter announces a
    // length only when both are set.
    if (r.contains("announceLength") && !generated && !(stream && r.contains("cutAfter")))
        throw ScenarioError{
            where + QStringLiteral(": \"announceLength\" belongs to kind \"generated\" or a \"stream\" with \"cutAfter\"")};
    if (r.contains("cutAfter") && !generated && !stream)
        throw ScenarioError{where + QStringLiteral(": \"cutAfter\" belongs to kind \"generated\" or \"stream\"")};
    for (const char *key : {"stallAfter", "chunkAt"}) {
        if (r.contains(key) && !stream)
            throw ScenarioError{where + QStringLiteral(": \"%1\" belongs to kind \"stream\"").arg(key)};
    }
    if (stream) {
        reply.cutAfter = intOf(r, "cutAfter", -1, -1, std::numeric_limits<int>::max(), where);
        if (r.contains("announceLength")) {
            if (!r.at("announceLength").is_boolean())
                throw ScenarioError{where + QStringLiteral(": \"announceLength\" must be true or false")};
            reply.announceLength = r.at("announceLength").get<bool>();
        }
        reply.stallAfter = intOf(r, "stallAfter", -1, -1, std::numeric_limits<int>::max(), where);
        if (r.contains("chunkAt")) {
            const Json &offsets = r.at("chunkAt");
            if (!offsets.is_array())
                throw ScenarioError{where + QStringLiteral(": \"chunkAt\" must be an array")};
            for (const Json &offset : offsets) {
                if (!offset.is_number_integer() || offset.get<long long>() < 0)
                    throw ScenarioError{where + QStringLiteral(": \"chunkAt\" holds byte offsets (integers from 0)")};
                // Stored in the order given; the writer picks the nearest one itself.
                reply.chunkAt.append(offset.get<qint64>());
            }
        }
    }
    if (r.contains("body") && r.contains("text"))
        throw ScenarioError{where + QStringLiteral(": \"body\" and \"text\" exclude each other")};
    // A "body" is written out again as compact JSON, so the layout in the scenario is lost, while
    // a "text" is sent character by character. Without either, the malformed and cut kinds borrow
    // the default body of their factory.
    if (r.contains("body"))
        reply.body = bytesOf(r.at("body").dump());
    else if (r.contains("text"))
        reply.body = stringOf(r, "text", where).toUtf8();
    else if (reply.kind == Reply::Kind::Malformed)
        reply.body = Reply::malformed().body;
    else if (reply.kind == Reply::Kind::CutMidBody)
        reply.body = Reply::cutMidBody().body;
    // Read after the location was set, so an explicit header of the same name replaces it.
    if (r.contains("headers")) {
        const Json &headers = r.at("headers");
        if (!headers.is_object())
            throw ScenarioError{where + QStringLiteral(": \"headers\" must be an object")};
        for (const auto &[name, value] : headers.items()) {
            if (!value.is_string())
                throw ScenarioError{where + QStringLiteral(": header values must be strings")};
            reply.headers.insert(bytesOf(name), bytesOf(value.get<std::string>()));
        }
    }
    if (r.contains("events") != (reply.kind == Reply::Kind::Stream))
        throw ScenarioError{where + QStringLiteral(": \"events\" belongs to, and only to, kind \"stream\"")};
    if (r.contains("events")) {
        const Json &events = r.at("events");
        if (!events.is_array())
            throw ScenarioError{where + QStringLiteral(": \"events\" must be an array")};
        for (size_t i = 0; i < events.size(); ++i)
            reply.events.append(readEvent(events.at(i), QStringLiteral("%1 event %2").arg(where).arg(i)));
    }
    return reply;
}

QList<Route> readScenario(const Json &doc)
{
    if (!doc.is_object() || !doc.contains("routes") || !doc.at("routes").is_array())
        throw ScenarioError{QStringLiteral("the file must be an object with a \"routes\" array")};
    allowOnly(doc, {"comment", "routes"}, QStringLiteral("top level"));
    QList<Route> routes;
    const Json &list = doc.at("routes");
    for (size_t i = 0; i < list.size(); ++i) {
        const QString where = QStringLiteral("route %1").arg(i);
        const Json &r = list.at(i);
        // Both answers being equal means that neither or both are given, and either case is
        // refused.
        if (!r.is_object() || !r.contains("path") || r.contains("reply") == r.contains("replies"))
            throw ScenarioError{where + QStringLiteral(": needs \"path\" and one of \"reply\" and \"replies\"")};
        allowOnly(r, {"comment", "method", "path", "when", "reply", "replies"}, where);
        Route route;
        // Without a method the route answers any.
        route.method = r.contains("method") ? stringOf(r, "method", where).toUtf8() : QByteArray("*");
        route.path = stringOf(r, "path", where);
        // Routes are compared with the bare path, so one holding a query could not match;
        // parameters belong in "when".
        if (!route.path.startsWith(u'/') || route.path.contains(u'?'))
            throw ScenarioError{where + QStringLiteral(": \"path\" must start with \"/\" and hold no query")};
        if (r.contains("when")) {
            const Json &when = r.at("when");
            // An empty object would store the route as an unconditional one.
            if (!when.is_object() || when.empty())
                throw ScenarioError{where + QStringLiteral(": \"when\" must be a non-empty object")};
            for (const auto &[key, value] : when.items()) {
                // Null counts as a primitive in the JSON library, hence the second check. Values
                // are kept as text, the form in which requestParameters() delivers what they are
                // compared with.
                if (!value.is_primitive() || value.is_null())
                    throw ScenarioError{where + QStringLiteral(": \"when\" values must be strings, numbers or booleans")};
                route.when.insert(QString::fromStdString(key), textOf(value));
            }
        }
        if (r.contains("reply")) {
            route.replies = {readReply(r.at("reply"), where + QStringLiteral(" reply"))};
        } else {
            const Json &replies = r.at("replies");
            // At least one reply is needed because Route::next() picks from the list unchecked.
            if (!replies.is_array() || replies.empty())
                throw ScenarioError{where + QStringLiteral(": \"replies\" must be a non-empty list")};
            for (size_t k = 0; k < replies.size(); ++k)
                route.replies.append(readReply(replies.at(k), where + QStringLiteral(" reply %1").arg(k)));
        }
        routes.append(route);
    }
    return routes;
}

} // namespace

// ---------------------------------------------------------------------------
// FakePlatform

QString RecordedRequest::formField(const QString &name) const
{
    // Returns the first field of that name, or an empty string if there is none.
    for (const auto &[key, value] : formFields) {
        if (key == name)
            return value;
    }
    return {};
}

FakePlatform::FakePlatform(QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    // Private sends the signals through this pointer, so it is set before anything can be
    // received.
    d->q = this;
}

FakePlatform::~FakePlatform()
{
    // Sockets closed by our own shutdown are no client aborts.
    d->closing = true;
    // Destroyed here by hand while d is still whole, so that a socket closing now still reaches
    // countAbort() with the flag set.
    d->server.reset();
}

bool FakePlatform::start(quint16 port)
{
    // A second call keeps the running server and ignores its port argument.
    if (d->server)
        return d->port != 0;
    d->server = std::make_unique<HttpServer>();
    d->server->handler = [this](const QHttpServerRequest &request, QTcpSocket *socket) {
        d->handle(request, socket);
    };
    // Port 0 lets the system choose a free one, so the result is stored and not the argument. A
    // result of 0 means failure.
    d->port = d->server->listen(QHostAddress::LocalHost, port);
    if (d->port == 0) {
        // Dropping the server lets a later call try again.
        d->server.reset();
        return false;
    }
    return true;
}

quint16 FakePlatform::port() const
{
    return d->port;
}

QUrl FakePlatform::baseUrl() const
{
    // Before a successful start the port in this address is 0.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(d->port));
}

void FakePlatform::setReply(const QByteArray &method, const QString &path, const Reply &reply)
{
    // Replaces an earlier unconditional reply for the same method and path; one with conditions
    // stays and still takes precedence.
    d->store({method, path, {}, {reply}});
}

void FakePlatform::setReply(const QByteArray &method, const QString &path,
                            const QMap<QString, QString> &when, const Reply &reply)
{
    d->store({method, path, when, {reply}});
}

void FakePlatform::setReplies(const QByteArray &method, const QString &path, const QList<Reply> &replies)
{
    // An empty list is ignored, and a route stored earlier stays, because a route needs at least
    // one reply.
    if (!replies.isEmpty())
        d->store({method, path, {}, replies});
}

void FakePlatform::clearReplies()
{
    // Leaves the recorded requests and the subscription state as they are; replies already being
    // written go on.
    d->routes.clear();
}

bool FakePlatform::loadScenario(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning("fake platform: cannot read scenario %s", qPrintable(path));
        return false;
    }
    const QByteArray text = file.readAll();
    const Json doc = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (doc.is_discarded()) {
        qWarning("fake platform: scenario %s is not valid JSON", qPrintable(path));
        return false;
    }
    // Loaded routes join those already stored and replace the ones with the same method, path and
    // conditions.
    try {
        // Read the whole file before touching the routes: a bad file changes nothing.
        for (Route &route : readScenario(doc))
            d->store(std::move(route));
    } catch (const ScenarioError &e) {
        qWarning("fake platform: scenario %s: %s", qPrintable(path), qPrintable(e.what));
        return false;
    }
    return true;
}

QList<RecordedRequest> FakePlatform::requests() const
{
    // A copy, so a caller's list does not change as more requests arrive.
    return d->requests;
}

QList<RecordedRequest> FakePlatform::requestsTo(const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &r : d->requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

void FakePlatform::clearRequests()
{
    // Clears only the record; requests in flight and the abort count are kept.
    d->requests.clear();
}

QList<RequestInFlight> FakePlatform::requestsInFlight() const
{
    // A snapshot in order of arrival. The internal ids are left out.
    QList<RequestInFlight> out;
    for (const auto &[id, request] : *d->inFlight)
        out.append(request);
    return out;
}

int FakePlatform::abortedConnections() const
{
    // Counts clients that left before their reply was finished, held replies included. Cuts made
    // by the server itself and its shutdown do not count.
    return d->aborted;
}

} // namespace tvr::fake
