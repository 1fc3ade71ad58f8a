/*
 * Checks how a server-sent event byte stream is split into events, and how one event's name and
 * data become a typed chat event. The stream tables go through checkParsesTo, which runs
 * parseChunks over several splits of the same body; each run takes a fresh parser, feeds it, calls
 * finish(), then feeds and finishes it once more. appendOutput turns the results into text lines,
 * so a single list comparison covers events, errors and their order. The decoding table needs no
 * parser: it hands a name and data straight to decodeChatStreamEvent and compares the line that
 * describe() builds.
 */
#include "common/sse_event_parser.h"
#include "domain/models/chat_stream_event.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

namespace {

// One line per event ("name|data|id", "-" for no id, "\n" in data shown as
// "\\n"), "error: ..." for an error and "cut" for a body that ended inside
// an event, in the order they came out.
void appendOutput(QStringList &log, const SseParseOutput &out)
{
    // One feed can give both events and an error. The events are logged first because they were
    // completed before the bad bytes, which is the order the expected lists are written in.
    for (const SseEvent &event : out.events) {
        QString data = event.data;
        data.replace(u'\n', QStringLiteral("\\n"));
        // The three-argument arg() fills all markers in one pass, so a "%2" inside the event name
        // or data is left as it stands. An id that is present but empty shows as nothing, not as
        // "-".
        log << QStringLiteral("%1|%2|%3").arg(event.event, data, event.id.value_or(QStringLiteral("-")));
    }
    if (out.error)
        log << QStringLiteral("error: ") + *out.error;
}

QStringList parseChunks(const QList<QByteArray> &chunks)
{
    SseEventParser parser;
    QStringList log;
    for (const QByteArray &chunk : chunks)
        appendOutput(log, parser.feed(chunk));
    // finish() returns false only for a body that stopped inside an event or line. After a format
    // error it has to return true, since the expected lists for bad bytes end with the error and
    // hold no "cut".
    if (!parser.finish())
        log << QStringLiteral("cut");
    // Once done the parser takes nothing more.
    appendOutput(log, parser.feed("data: late\n\ndata: partial"));
    // No expected list holds "cut again", so a second finish() must return true even when the
    // first one reported a cut, and the partial line fed in between must leave nothing pending.
    if (!parser.finish())
        log << QStringLiteral("cut again");
    return log;
}

// The body fed whole, cut in two at every byte boundary, and byte by byte:
// each way must give `expected`. The caller returns when this failed.
void checkParsesTo(const QByteArray &body, const QStringList &expected)
{
    // QCOMPARE returns only from the function it stands in, so a failure here leaves checkParsesTo
    // but not the test slot that called it.
    QCOMPARE(parseChunks({body}), expected);
    // Both ends are included: cut 0 and cut body.size() feed one empty chunk before or after the
    // whole body, which must change nothing. The cuts in between fall inside characters, inside
    // field names and between the CR and LF of one line end.
    for (qsizetype cut = 0; cut <= body.size(); ++cut) {
        const QStringList log = parseChunks({body.first(cut), body.sliced(cut)});
        // Compared by hand first so that the warning with the cut position is printed before
        // QCOMPARE reports the difference and returns.
        if (log != expected) {
            qWarning("cut at byte %lld", qlonglong(cut));
            QCOMPARE(log, expected);
        }
    }
    QList<QByteArray> bytes;
    for (const char byte : body)
        bytes << QByteArray(1, byte);
    const QStringList byteByByte = parseChunks(bytes);
    if (byteByByte != expected) {
        qWarning("fed byte by byte");
        QCOMPARE(byteByByte, expected);
    }
}

// Turns a decoding into one line. An error is looked at first, then a missing event, which stands
// for a name that is skipped without being an error; only after both checks may the event be
// dereferenced.
QString describe(const ChatStreamDecoding &decoding)
{
    if (decoding.error)
        return QStringLiteral("error: ") + *decoding.error;
    if (!decoding.event)
        return QStringLiteral("skipped");
    const ChatStreamEvent &e = *decoding.event;
    // Indexed by the numeric value of the event type, so the order must match the enum and a new
    // type needs its name here, or the lookup reads the wrong entry or past the end.
    static const char *const names[] = {"conversationReady", "action", "clear", "answer", "end"};
    QStringList citations;
    for (const ChatCitation &citation : e.citations)
        citations << citation.title;
    // Each arg() call fills the lowest markers still left: the type name %1, tid %2, then question
    // id, answer and action together %3 to %5, the end flag %6 and the titles %7.
    return QStringLiteral("%1 tid=%2 qid=%3 answer=%4 action=%5 end=%6 citations=[%7]")
        .arg(QString::fromLatin1(names[int(e.type)]))
        .arg(e.tid)
        .arg(e.questionId.value_or(QStringLiteral("-")), e.answer, e.action)
        .arg(e.isEnd ? 1 : 0)
        .arg(citations.join(u','));
}

} // namespace

// Qt Test runs each slot with a _data twin once per row of the table that the twin fills.
class TstSseEventParser : public QObject
{
    Q_OBJECT

private slots:
    void parsesLinesIntoEvents_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("empty body") << QByteArray() << QStringList();
        QTest::newRow("only blank lines") << QByteArray("\n\r\n\r\n") << QStringList();
        QTest::newRow("event and data, blank line")
            << QByteArray("event: answer\ndata: {\"a\":1}\n\n") << QStringList{"answer|{\"a\":1}|-"};
        // A body that ends inside an event was cut: what it holds may be a
        // prefix that reads as a whole event (the end flag without the text
        // after it), so it is never delivered.
        QTest::newRow("last event without its line end is dropped")
            << QByteArray("data: x\n\nevent: answer\ndata: {\"answer\":\"好\",\"end_state\":1}")
            << QStringList{"|x|-", "cut"};
        QTest::newRow("last event without its blank line is dropped")
            << QByteArray("event: answer\ndata: {\"answer\":\"好\",\"end_state\":1}\r\n")
            << QStringList{"cut"};
        // The first CR ends the data line and the second is the blank line. The event must come
        // out at once, without waiting to see whether an LF follows, as the body may end here.
        QTest::newRow("last event with a CR of its blank line is delivered")
            << QByteArray("data: a\r\r") << QStringList{"|a|-"};
        QTest::newRow("a name alone pends an event") << QByteArray("event: end\n") << QStringList{"cut"};
        // No event is pending here, yet the unfinished line alone makes finish() report a cut.
        QTest::newRow("a comment line cut off") << QByteArray("data: a\n\n: keep-al")
                                                << QStringList{"|a|-", "cut"};
        // F0 announces a four-byte character and only three bytes came. That could still have
        // become valid, so it counts as a cut and not as a format error.
        QTest::newRow("character cut by the end of the body")
            << QByteArray("data: ok\n\ndata: \xF0\x9F\x98") << QStringList{"|ok|-", "cut"};
        QTest::newRow("a whole comment or retry line pends nothing")
            << QByteArray("data: a\n\n: keep-alive\nretry: 10\n") << QStringList{"|a|-"};
        QTest::newRow("two data lines join with a newline")
            << QByteArray("data: one\ndata: two\n\n") << QStringList{"|one\\ntwo|-"};
        // Two data lines with empty values join as "" + newline + "", so the data is a single
        // newline.
        QTest::newRow("empty data lines count")
            << QByteArray("data:\ndata:\n\n") << QStringList{"|\\n|-"};
        // At most one space after the colon is removed; the second one in the last block belongs
        // to the data.
        QTest::newRow("no blank, one blank, two blanks after the colon")
            << QByteArray("data:x\n\ndata: x\n\ndata:  x\n\n") << QStringList{"|x|-", "|x|-", "| x|-"};
        QTest::newRow("only the first colon splits")
            << QByteArray("data: a: b\n\n") << QStringList{"|a: b|-"};
        QTest::newRow("field without a colon has an empty value")
            << QByteArray("event\ndata\n\n") << QStringList{"||-"};
        QTest::newRow("block with only an id")
            << QByteArray("id: 7\n\n") << QStringList{"||7"};
        // Five blocks give four events: the second id 7 is dropped although its data is "b" and
        // not "a", while both "c" events stay because neither has an id to compare.
        QTest::newRow("repeated id dropped even with another payload; no id never dropped")
            << QByteArray("id: 7\ndata: a\n\nid: 7\ndata: b\n\ndata: c\n\ndata: c\n\nid: 8\ndata: d\n\n")
            << QStringList{"|a|7", "|c|-", "|c|-", "|d|8"};
        // The id is present but empty, so the log ends in "|" without "-". It does not take part
        // in the repeat check, or the second event would be lost.
        QTest::newRow("empty id names nothing and hides nothing")
            << QByteArray("id:\ndata: a\n\nid:\ndata: b\n\n") << QStringList{"|a|", "|b|"};
        QTest::newRow("name and id apply to one event only")
            << QByteArray("event: answer\nid: 1\ndata: a\n\ndata: b\n\n") << QStringList{"answer|a|1", "|b|-"};
        QTest::newRow("retry alone dispatches nothing")
            << QByteArray("retry: 3000\n\n") << QStringList();
        QTest::newRow("retry inside an event is ignored")
            << QByteArray("data: a\nretry: 10\n\n") << QStringList{"|a|-"};
        QTest::newRow("unknown and differently cased fields are ignored")
            << QByteArray("foo: bar\nData: x\nEVENT: y\n\n") << QStringList();
        QTest::newRow("comments are ignored, even inside an event")
            << QByteArray(": keep-alive\n\ndata: a\n:comment\ndata: b\n\n:\n") << QStringList{"|a\\nb|-"};
        QTest::newRow("CRLF line ends")
            << QByteArray("event: answer\r\ndata: a\r\n\r\ndata: b\r\n\r\n") << QStringList{"answer|a|-", "|b|-"};
        QTest::newRow("CR line ends")
            << QByteArray("event: answer\rdata: a\r\rdata: b\r\r") << QStringList{"answer|a|-", "|b|-"};
        QTest::newRow("mixed line ends")
            << QByteArray("data: a\r\n\ndata: b\r\rdata: c\n\r\n") << QStringList{"|a|-", "|b|-", "|c|-"};
        // After "a" the CRLF is one line end, so "b" joins the same event. After "b" the LF ends
        // the line and the CR is a blank line, which dispatches it.
        QTest::newRow("CRLF is one line end, LF CR is two")
            << QByteArray("data: a\r\ndata: b\n\rdata: c\n\n") << QStringList{"|a\\nb|-", "|c|-"};
        QTest::newRow("three-byte characters")
            << QByteArray("event: answer\ndata: 中文回答：市盈率\n\n") << QStringList{"answer|中文回答：市盈率|-"};
        QTest::newRow("four-byte characters")
            << QByteArray("data: 📈\xF0\x9F\x98\x80𠀋\n\n") << QStringList{"|📈😀𠀋|-"};
        // The literal is split in two because a hex escape takes every hex digit that follows:
        // without the gap, the "da" of "data" would be read as part of the last escape.
        QTest::newRow("a byte order mark opens the stream")
            << QByteArray("\xEF\xBB\xBF" "data: a\n\n") << QStringList{"|a|-"};
        // Inside a value the mark is kept. At the start of a later line it becomes part of the
        // field name, which is then unknown, so the second block gives no event.
        QTest::newRow("a byte order mark elsewhere is content")
            << QByteArray("data: \xEF\xBB\xBF" "a\n\n\xEF\xBB\xBF" "data: b\n\n")
            << QStringList{QStringLiteral("|\uFEFFa|-")};
    }

    void parsesLinesIntoEvents()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, expected);
        checkParsesTo(body, expected);
    }

    void badBytesGiveOneError_data()
    {
        // "before" lists the events that come out ahead of the error; the error line itself is
        // added by the test. Nothing after the bad bytes may appear.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("before");

        QTest::newRow("invalid byte")
            << QByteArray("data: ok\n\ndata: \xFF\n\ndata: later\n\n") << QStringList{"|ok|-"};
        QTest::newRow("pending event is not delivered")
            << QByteArray("event: answer\ndata: a\ndata: \xFE\n\n") << QStringList();
        QTest::newRow("in a comment line")
            << QByteArray(": \x80\ndata: a\n\n") << QStringList();
        // C0 AF would spell "/" in two bytes where one is enough, a form UTF-8 forbids.
        QTest::newRow("overlong encoding")
            << QByteArray("data: \xC0\xAF\n\n") << QStringList();
        QTest::newRow("surrogate half")
            << QByteArray("data: \xED\xA0\x80\n\n") << QStringList();
        // These bytes would be U+110000, one past the highest code point U+10FFFF.
        QTest::newRow("beyond the last code point")
            << QByteArray("data: \xF4\x90\x80\x80\n\n") << QStringList();
        // The three bytes would form one character if joined, but a line end stands between them,
        // so the first line is already invalid.
        QTest::newRow("character cut by a line end")
            << QByteArray("data: \xE4\xB8\ndata: \xAD\n\n") << QStringList();
    }

    void badBytesGiveOneError()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, before);
        checkParsesTo(body, before + QStringList{QStringLiteral("error: 流式对话响应格式错误")});
    }

    void deliversEventsAsTheyComplete()
    {
        // A long answer streamed in many small events: each chunk gives back
        // exactly the events it completed.
        SseEventParser parser;
        // The event is 222 bytes: 14 for the name line, 6 for "data: ", 200 of x and 2 line ends.
        // The first 100 bytes therefore stop 80 characters into the data, and the other 122
        // complete exactly one event.
        const QByteArray event = QByteArray("event: answer\ndata: ") + QByteArray(200, 'x') + "\n\n";
        for (int i = 0; i < 1000; ++i) {
            const SseParseOutput first = parser.feed(QByteArrayView(event).first(100));
            QVERIFY(first.events.empty());
            const SseParseOutput rest = parser.feed(QByteArrayView(event).sliced(100));
            QCOMPARE(rest.events.size(), size_t(1));
            QCOMPARE(rest.events.front().data.size(), 200);
        }
        QVERIFY(parser.finish());
        QVERIFY(!parser.hasFailed());
    }

    void decodesEventData_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("expected");

        const QString format = QStringLiteral("error: 流式对话响应格式错误");
        QTest::newRow("get_tid") << "get_tid" << R"({"tid":15,"question_id":"q1"})"
                                 << "conversationReady tid=15 qid=q1 answer= action= end=0 citations=[]";
        QTest::newRow("tid as text") << "get_tid" << R"({"tid":"15"})"
                                     << "conversationReady tid=15 qid=- answer= action= end=0 citations=[]";
        QTest::newRow("tid as other text") << "get_tid" << R"({"tid":"abc","question_id":""})"
                                           << "conversationReady tid=-1 qid=- answer= action= end=0 citations=[]";
        // Text must be a whole number to count as a tid, so "1.5" gives -1, while the JSON number
        // 15.9 in the next row is truncated to 15.
        QTest::newRow("tid as decimal text") << "get_tid" << R"({"tid":"1.5"})"
                                             << "conversationReady tid=-1 qid=- answer= action= end=0 citations=[]";
        QTest::newRow("tid truncated, question id a number") << "get_tid" << R"({"tid":15.9,"question_id":42})"
                                                             << "conversationReady tid=15 qid=42 answer= action= end=0 citations=[]";
        // The value is clamped to the largest signed 64-bit number. A plain cast would not do,
        // since converting a double that is out of range is undefined in C++.
        QTest::newRow("tid beyond 64 bits saturates") << "get_tid" << R"({"tid":1e30})"
                                                      << "conversationReady tid=9223372036854775807 qid=- answer= action= end=0 citations=[]";
        QTest::newRow("tid a boolean, question id null") << "get_tid" << R"({"tid":true,"question_id":null})"
                                                         << "conversationReady tid=-1 qid=- answer= action= end=0 citations=[]";
        // The text arrives under the same "answer" key as in an answer event but lands in the
        // action field, leaving answer empty.
        QTest::newRow("action") << "action" << R"({"answer":"正在检索","tid":3,"question_id":"q"})"
                                << "action tid=3 qid=q answer= action=正在检索 end=0 citations=[]";
        QTest::newRow("action without text") << "action" << "{}"
                                             << "action tid=-1 qid=- answer= action= end=0 citations=[]";
        // Of four entries only the objects count: "x" and null are passed over, leaving A and B.
        QTest::newRow("answer with citations")
            << "answer" << R"({"answer":"文本","end_state":0,"rerank":[{"title":"A","url":"u"},"x",null,{"title":"B"}]})"
            << "answer tid=-1 qid=- answer=文本 action= end=0 citations=[A,B]";
        QTest::newRow("rerank not a list") << "answer" << R"({"answer":"a","rerank":{"title":"A"}})"
                                           << "answer tid=-1 qid=- answer=a action= end=0 citations=[]";
        QTest::newRow("end_state 1") << "answer" << R"({"end_state":1})"
                                     << "answer tid=-1 qid=- answer= action= end=1 citations=[]";
        QTest::newRow("end_state text 1") << "answer" << R"({"end_state":"1"})"
                                          << "answer tid=-1 qid=- answer= action= end=1 citations=[]";
        QTest::newRow("end_state 1.0") << "answer" << R"({"end_state":1.0})"
                                       << "answer tid=-1 qid=- answer= action= end=1 citations=[]";
        // Only the value 1, as a number or as text, ends the answer; 2 here and true below do not.
        QTest::newRow("end_state 2") << "answer" << R"({"end_state":2})"
                                     << "answer tid=-1 qid=- answer= action= end=0 citations=[]";
        QTest::newRow("end_state true") << "answer" << R"({"end_state":true})"
                                        << "answer tid=-1 qid=- answer= action= end=0 citations=[]";
        QTest::newRow("answer a number") << "answer" << R"({"answer":12})"
                                         << "answer tid=-1 qid=- answer=12 action= end=0 citations=[]";
        QTest::newRow("end ignores its data") << "end" << "not json"
                                              << "end tid=-1 qid=- answer= action= end=0 citations=[]";
        QTest::newRow("clear ignores its data") << "clear" << R"({"tid":5})"
                                                << "clear tid=-1 qid=- answer= action= end=0 citations=[]";
        // The name is judged before the data is parsed, so bad JSON under an unknown name is
        // skipped and is no error.
        QTest::newRow("unknown name skipped") << "ping" << "not json" << "skipped";
        QTest::newRow("empty name skipped") << "" << R"({"tid":1})" << "skipped";
        QTest::newRow("names are case-sensitive") << "Answer" << "{}" << "skipped";
        QTest::newRow("data not JSON") << "answer" << "{\"answer\":" << format;
        QTest::newRow("empty data") << "get_tid" << "" << format;
        // Valid JSON is not enough: for a name whose data is read, the top level must be an
        // object.
        QTest::newRow("data a list") << "action" << "[1,2]" << format;
        QTest::newRow("data a text") << "answer" << "\"hi\"" << format;
        QTest::newRow("data null") << "get_tid" << "null" << format;
    }

    void decodesEventData()
    {
        QFETCH(QString, name);
        QFETCH(QString, data);
        QFETCH(QString, expected);
        QCOMPARE(describe(decodeChatStreamEvent(name, data)), expected);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it.
TVR_TEST_GUILESS_MAIN(TstSseEventParser)
#include "tst_sse_event_parser.moc"
