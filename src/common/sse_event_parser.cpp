#include "common/sse_event_parser.h"

#include <QStringDecoder>

#include <utility>

namespace tvr {

QString sseFormatErrorMessage()
{
    return QStringLiteral("流式对话响应格式错误");
}

SseParseOutput SseEventParser::feed(QByteArrayView chunk)
{
    SseParseOutput out;
    if (m_failed || m_finished || chunk.isEmpty())
        return out;

    const char *bytes = chunk.data();
    const qsizetype size = chunk.size();
    qsizetype pos = 0;
    // A CR that ended the previous chunk already closed its line; an LF that
    // opens this one belongs to the same line end.
    if (m_afterCarriageReturn) {
        m_afterCarriageReturn = false;
        if (bytes[0] == '\n')
            pos = 1;
    }

    while (pos < size && !m_failed) {
        qsizetype end = pos;
        while (end < size && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        if (end == size) {
            m_partialLine.append(bytes + pos, end - pos);
            break;
        }

        if (m_partialLine.isEmpty()) {
            takeLine(chunk.sliced(pos, end - pos), out);
        } else {
            m_partialLine.append(bytes + pos, end - pos);
            const QByteArray line = std::exchange(m_partialLine, {});
            takeLine(line, out);
        }

        if (bytes[end] == '\n') {
            pos = end + 1;
        } else if (end + 1 < size) {
            pos = bytes[end + 1] == '\n' ? end + 2 : end + 1;
        } else {
            m_afterCarriageReturn = true;
            pos = size;
        }
    }
    return out;
}

bool SseEventParser::finish()
{
    m_finished = true;
    const bool cutInsideEvent = !m_partialLine.isEmpty() || m_hasPendingEvent;
    m_partialLine.clear();
    m_eventName.clear();
    m_dataLines.clear();
    m_eventId.reset();
    m_hasPendingEvent = false;
    return !cutInsideEvent;
}

void SseEventParser::takeLine(QByteArrayView bytes, SseParseOutput &out)
{
    // A byte order mark may open the stream; anywhere else it is content.
    if (m_atStreamStart) {
        m_atStreamStart = false;
        if (bytes.startsWith("\xEF\xBB\xBF"))
            bytes = bytes.sliced(3);
    }
    // Stateless: a sequence cut off at the end of the line is an error, not
    // something to complete from the next line.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString line = decoder.decode(bytes);
    if (decoder.hasError()) {
        fail(out);
        return;
    }
    addLine(line, out);
}

void SseEventParser::addLine(const QString &line, SseParseOutput &out)
{
    if (line.isEmpty()) {
        dispatch(out);
        return;
    }
    if (line.startsWith(u':'))
        return;

    const qsizetype colon = line.indexOf(u':');
    const QStringView field = colon < 0 ? QStringView(line) : QStringView(line).first(colon);
    QStringView value = colon < 0 ? QStringView() : QStringView(line).sliced(colon + 1);
    if (value.startsWith(u' '))
        value = value.sliced(1);

    if (field == u"event") {
        m_eventName = value.toString();
    } else if (field == u"data") {
        m_dataLines.append(value.toString());
    } else if (field == u"id") {
        m_eventId = value.toString();
    } else {
        // "retry" and unknown fields: no reconnection here, nothing pending.
        return;
    }
    m_hasPendingEvent = true;
}

void SseEventParser::dispatch(SseParseOutput &out)
{
    if (!m_hasPendingEvent)
        return;
    SseEvent event{std::exchange(m_eventName, {}), m_dataLines.join(u'\n'), std::exchange(m_eventId, std::nullopt)};
    m_dataLines.clear();
    m_hasPendingEvent = false;

    // A repeated id is a replay of an event already delivered on this
    // connection. An empty id names nothing, so it never hides an event.
    if (event.id && !event.id->isEmpty()) {
        if (m_seenIds.contains(*event.id))
            return;
        m_seenIds.insert(*event.id);
    }
    out.events.push_back(std::move(event));
}

void SseEventParser::fail(SseParseOutput &out)
{
    m_failed = true;
    m_partialLine.clear();
    m_eventName.clear();
    m_dataLines.clear();
    m_eventId.reset();
    m_hasPendingEvent = false;
    out.error = sseFormatErrorMessage();
}

} // namespace tvr
