#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tvr {

// The one text of every malformed answer stream: bytes that are not UTF-8 and
// event data that is not a JSON object.
QString sseFormatErrorMessage();

// One server-sent event: `event` is empty when the block had no "event" line.
struct SseEvent
{
    QString event;
    QString data;
    std::optional<QString> id;

    bool operator==(const SseEvent &) const = default;
};

// What one chunk (or the end of the body) produced: the completed events in
// order, then at most one error, after which the parser takes nothing more.
struct SseParseOutput
{
    std::vector<SseEvent> events;
    std::optional<QString> error;
};

// Turns the bytes of one answer-stream connection into events. Chunks may cut
// anywhere, even inside a line end or a character: lines are split on the raw
// bytes (LF, CRLF or CR) and only whole lines are decoded. It keeps only the
// unfinished line, the pending event and the ids already seen, so a long
// answer does not accumulate in memory. One parser per connection.
class SseEventParser
{
public:
    SseParseOutput feed(QByteArrayView chunk);

    // End of the body. An event it cut off (a line without its line end, or
    // lines without the closing blank line) is dropped, never delivered: its
    // data may be a prefix that still reads as a whole event. False when the
    // body ended so, which only a cut connection does.
    bool finish();

    bool hasFailed() const { return m_failed; }

private:
    void takeLine(QByteArrayView bytes, SseParseOutput &out);
    void addLine(const QString &line, SseParseOutput &out);
    void dispatch(SseParseOutput &out);
    void fail(SseParseOutput &out);

    QByteArray m_partialLine;
    bool m_afterCarriageReturn = false;
    bool m_atStreamStart = true;
    bool m_failed = false;
    bool m_finished = false;

    QString m_eventName;
    QStringList m_dataLines;
    std::optional<QString> m_eventId;
    bool m_hasPendingEvent = false;

    QSet<QString> m_seenIds;
};

} // namespace tvr
