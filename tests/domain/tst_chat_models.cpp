/*
 * Checks how the chat models read JSON, write it back, copy and compare, and how references and
 * attachments turn into citation chips. Many slots are table-driven: a data slot supplies JSON
 * text, the test slot parses it with j() or objectWith(), passes it to a fromJson reader and
 * compares the fields. Writer checks compare dumped text, so key order counts as well as content.
 * Larger cases come from fixture files under TVR_FIXTURES_DIR, which initTestCase checks before
 * the other slots run. The parsed chat_messages.json is shared between slots as a constant.
 */
#include "domain/models/chat_agent_option.h"
#include "domain/models/chat_agent_source.h"
#include "domain/models/chat_configuration.h"
#include "domain/models/chat_conversation_summary.h"
#include "domain/models/chat_message.h"
#include "domain/models/chat_share_target.h"
#include "domain/models/pending_citation_item.h"
#include "support/test_main.h"

#include <QFile>
#include <QtTest>

#include <limits>

using namespace tvr;

namespace {

// One above the minimum, so it can't be mistaken for kMin, which the integer table expects as a
// real, saturated result.
constexpr qint64 kNone = std::numeric_limits<qint64>::min() + 1; // "no value" in a table column
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// Takes JSON text, not a plain string: a JSON string needs its own quotes, so the tables write
// R"("12")" for text and "12" for a number. Several rows differ in nothing but that.
Json j(const QString &text)
{
    return Json::parse(text.toStdString());
}

QString dump(const Json &json)
{
    return toQString(json.dump());
}

// The same JSON text with its key order kept and its spacing normalised.
QString canonical(const char *text)
{
    return dump(Json::parse(text));
}

// Gives a null Json when the file can't be opened, so initTestCase can fail with a readable
// message. A file that opens is parsed straight away.
Json fixture(const char *name)
{
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + u'/' + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return Json();
    return Json::parse(file.readAll().toStdString());
}

// Parsed once, on the first call, and then handed out by reference. Slots can keep references into
// it for the whole run, but a failed load is kept too, as a null value.
const Json &messages()
{
    static const Json all = fixture("chat_messages.json");
    return all;
}

// An object with `value` (JSON text) under `key`, or an empty object when the
// value is "<absent>".
Json objectWith(const char *key, const QString &value)
{
    Json map = Json::object();
    if (value != u"<absent>")
        map[key] = j(value);
    return map;
}

// Starts from an explicit array so that an empty list dumps as [] and not as null, which is what a
// Json without a value would give.
template <typename T>
Json writeAll(const QList<T> &items)
{
    Json out = Json::array();
    for (const T &item : items)
        out.push_back(item.toJson());
    return out;
}

// Flattens a chip to one line that a table can spell out, in the order kind, id, title, second
// line, source kind, file type, size. A chip without a second line shows "-" and one without a
// source kind shows "none", so an attachment reads as "attachment|7|纪要.docx|-|none|docx|12".
QString chipText(const PendingCitationItem &chip)
{
    return QStringList{
        pendingCitationKindName(chip.kind),
        chip.id,
        chip.title,
        chip.hasSecondaryText() ? chip.secondaryText : QStringLiteral("-"),
        chip.sourceKind ? chatReferenceSourceKindName(*chip.sourceKind) : QStringLiteral("none"),
        chip.fileType,
        QString::number(chip.size),
    }
        .join(u'|');
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. Renaming one of a pair
// without the other leaves the test without its rows. The column names must match the QFETCH
// variable names for the same reason.
class TstChatModels : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this first and skips the remaining slots if it fails. That matters for the data
    // slots, which use at() on the fixtures and would throw on the null value that a missing file
    // gives.
    void initTestCase()
    {
        QVERIFY2(messages().contains("read") && messages().contains("written"), "chat_messages.json not found under TVR_FIXTURES_DIR");
        QVERIFY2(fixture("chat_history_references.json").is_array(), "chat_history_references.json not found");
    }

    void fullAnswerFields()
    {
        const ChatMessage m = ChatMessage::fromJson(messages().at("read").at("answer_full"));
        QCOMPARE(m.id, "m-9");
        // Optional fields are unwrapped with a marker value, so a missing one shows up as a failed
        // comparison instead of an access to an empty optional.
        QCOMPARE(m.questionId.value_or("<none>"), "q-9");
        QCOMPARE(m.conversationId, 12);
        QCOMPARE(m.role, ChatMessageRole::assistant);
        QCOMPARE(m.content, "净利润增长 12%"); // "answer" stands in for "content"
        QCOMPARE(m.time.value_or(QDateTime()), QDateTime::fromSecsSinceEpoch(1700000000));
        QCOMPARE(m.isLoading, false); // "false" is not one of the true texts
        QCOMPARE(m.isComplete, true);
        QCOMPARE(m.isLiked, true); // "yes" under the camel-case key
        QCOMPARE(m.actionHint, "正在检索");
        QCOMPARE(m.isThinking, true);
        QCOMPARE(m.skillList, QStringList({"研报", "3"}));

        // The stray text element is skipped; only the exact "thinking" is thinking.
        QCOMPARE(m.responseSegments.size(), 3);
        // QCOMPARE leaves the slot on a mismatch, so the size check above keeps these indexed
        // reads within the list. The extra parentheses around the braced value are needed because
        // the preprocessor would otherwise split the macro arguments at its commas.
        QCOMPARE(m.responseSegments[0], (ChatMessageSegment{ChatMessageSegmentType::thinking, "先看年报"}));
        QCOMPARE(m.responseSegments[1], (ChatMessageSegment{ChatMessageSegmentType::answer, "7"}));
        QCOMPARE(m.responseSegments[2].type, ChatMessageSegmentType::answer);

        QCOMPARE(m.attachments.size(), 2);
        QCOMPARE(m.attachments[0],
                 (ChatAttachment{"41", "年报.PDF", "pdf", 2048, "https://oss.example/a.pdf"}));
        QCOMPARE(m.attachments[1], (ChatAttachment{"42", "纪要", "docx", 3, ""}));

        // A reference list with items makes "agent_source" ignored; the exact
        // kind name is needed here, so "homefeed" reads as database.
        QCOMPARE(m.referenceItems.size(), 2);
        QCOMPARE(m.referenceItems[0].sourceKind, ChatReferenceSourceKind::homeFeed);
        QCOMPARE(m.referenceItems[1].id, "7");
        QCOMPARE(m.referenceItems[1].sourceKind, ChatReferenceSourceKind::database);

        QCOMPARE(m.citations.size(), 2);
        QCOMPARE(m.citations[1], (ChatCitation{"", "5"}));

        QCOMPARE(m.generatedAttachments.size(), 1);
        QCOMPARE(m.generatedAttachments[0],
                 (ChatGeneratedAttachment{"g1", "报告.docx", "/files/report.docx?sig=1",
                                          ChatGeneratedAttachmentKind::word, 10}));
    }

    // The expected writer output of each fixture message, key order included.
    void messageWriterKeyOrder_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("expected");
        // Each name under "written" must also exist under "read", where the test slot looks it up
        // with at(). items() only refers to the object it walks, which is fine here because
        // messages() returns a static; on a temporary document it could dangle. newRow copies the
        // name.
        for (const auto &[name, written] : messages().at("written").items())
            QTest::newRow(name.c_str()) << toQString(name) << dump(written);
    }

    void messageWriterKeyOrder()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, expected);
        const ChatMessage message = ChatMessage::fromJson(messages().at("read").at(fixture.toStdString()));
        QCOMPARE(dump(message.toJson()), expected);
        // Compares objects rather than text: what the writer leaves out or reshapes must still
        // read back to an equal message.
        QCOMPARE(ChatMessage::fromJson(message.toJson()), message);
    }

    // Readers never throw: a value that is no object reads as an empty one.
    void readersTakeAnyValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("null") << "null";
        QTest::newRow("number") << "5";
        QTest::newRow("text") << R"("done")";
        QTest::newRow("list") << R"([{"id": 1}])";
    }

    // Each reader gets a value of the wrong shape and must give what an empty object gives, or the
    // default-constructed value. A list holding a usable object counts as the wrong shape too:
    // [{"id": 1}] is not unwrapped.
    void readersTakeAnyValue()
    {
        QFETCH(QString, value);
        const Json json = j(value);
        const Json empty = Json::object();
        QCOMPARE(ChatMessage::fromJson(json), ChatMessage::fromJson(empty));
        // Checked on its own because the comparison above would also pass if both sides were
        // wrong. A message without "done" counts as complete.
        QCOMPARE(ChatMessage::fromJson(json).isComplete, true);
        QCOMPARE(ChatConversationSummary::fromJson(json), ChatConversationSummary::fromJson(empty));
        QCOMPARE(ChatAgentOption::fromJson(json), ChatAgentOption::fromJson(empty));
        QCOMPARE(ChatConfiguration::fromJson(json), ChatConfiguration());
        QCOMPARE(ChatGeneratedAttachment::fromJson(json).kind, ChatGeneratedAttachmentKind::unknown);
        QCOMPARE(ChatReferenceItem::fromJson(json), ChatReferenceItem());
    }

    // The two flags treat a missing value differently: without "isAsk" the message is not a
    // question, but without "done" it is complete. An explicit null for "done" is a value, though,
    // and reads as false. Case is ignored in the texts and a nonzero number such as 2 is true, but
    // spaces are not trimmed, so " yes" is false.
    void messageFlags_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("expected");
        QTest::newRow("isAsk yes") << "isAsk" << R"("yes")" << true;
        QTest::newRow("isAsk YES") << "isAsk" << R"("YES")" << true;
        QTest::newRow("isAsk text 1") << "isAsk" << R"("1")" << true;
        QTest::newRow("isAsk 1") << "isAsk" << "1" << true;
        QTest::newRow("isAsk true") << "isAsk" << "true" << true;
        QTest::newRow("is_ask 2") << "is_ask" << "2" << true;
        QTest::newRow("isAsk no") << "isAsk" << R"("no")" << false;
        QTest::newRow("isAsk 0") << "isAsk" << "0" << false;
        QTest::newRow("isAsk padded yes") << "isAsk" << R"(" yes")" << false;
        QTest::newRow("isAsk absent") << "isAsk" << "<absent>" << false;
        QTest::newRow("done absent") << "done" << "<absent>" << true;
        QTest::newRow("done 0") << "done" << "0" << false;
        QTest::newRow("done text false") << "done" << R"("false")" << false;
        QTest::newRow("done null") << "done" << "null" << false;
        QTest::newRow("done text true") << "done" << R"("true")" << true;
    }

    void messageFlags()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, expected);
        // The byte array from toUtf8() lives until the end of this full statement, long enough for
        // objectWith to use the pointer. Storing constData() in a variable first would leave it
        // dangling.
        const ChatMessage m = ChatMessage::fromJson(objectWith(key.toUtf8().constData(), value));
        // The message keeps no "isAsk" field; the flag is visible only through the role, which
        // becomes user when it is true.
        const bool actual = key == u"done" ? m.isComplete : m.role == ChatMessageRole::user;
        QCOMPARE(actual, expected);
    }

    // The unit is told from the size of the number. Ten digits are seconds, so 1700000000 becomes
    // 1700000000000 ms, while 170000000000, with twelve, is taken as milliseconds unchanged. Zero,
    // negative values, fractions, bools and numbers that don't fit 64 bits give no time at all,
    // unlike the integer readers, which truncate fractions and saturate.
    void times_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expectedMsecs");
        QTest::newRow("ten digits are seconds") << R"("1700000000")" << qint64(1700000000000);
        QTest::newRow("ten-digit number is seconds") << "1700000000" << qint64(1700000000000);
        QTest::newRow("thirteen digits are ms") << R"("1700000000123")" << qint64(1700000000123);
        QTest::newRow("twelve digits are ms") << "170000000000" << qint64(170000000000);
        QTest::newRow("zero") << R"("0")" << kNone;
        QTest::newRow("negative") << R"("-5")" << kNone;
        QTest::newRow("not a number") << R"("abc")" << kNone;
        QTest::newRow("fraction") << "1700000000.5" << kNone;
        QTest::newRow("bool") << "true" << kNone;
        QTest::newRow("beyond 64 bits") << R"("99999999999999999999999")" << kNone;
        QTest::newRow("absent") << "<absent>" << kNone;
    }

    // Messages and conversation summaries must follow the same rules, though they read from
    // different keys, so each row goes through both readers.
    void times()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expectedMsecs);
        const ChatMessage message = ChatMessage::fromJson(objectWith("time", value));
        const ChatConversationSummary summary = ChatConversationSummary::fromJson(objectWith("update_time", value));
        for (const std::optional<QDateTime> &time : {message.time, summary.time}) {
            if (expectedMsecs == kNone) {
                QVERIFY(!time.has_value());
            } else {
                QVERIFY(time.has_value());
                QCOMPARE(time->toMSecsSinceEpoch(), expectedMsecs);
                // Tested separately because QDateTime compares the moment in time: a UTC value for
                // the same instant would pass the line above.
                QCOMPARE(time->timeSpec(), Qt::LocalTime);
            }
        }
    }

    // The writer emits milliseconds as a number. With thirteen digits it is read back as
    // milliseconds, so the 987 ms part survives; writing seconds would lose it.
    void messageTimeRoundTrip()
    {
        ChatMessage message;
        message.time = QDateTime::fromMSecsSinceEpoch(1700000000987);
        const Json json = message.toJson();
        QCOMPARE(json.at("time"), Json(1700000000987));
        QCOMPARE(ChatMessage::fromJson(json).time, message.time);
    }

    // The integer readers: -1 on failure for ids, 0 for sizes; beyond 64 bits saturates.
    void integers_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("expectedId");
        QTest::addColumn<qint64>("expectedSize");
        QTest::newRow("text") << R"("12")" << qint64(12) << qint64(12);
        QTest::newRow("padded text") << R"(" 7 ")" << qint64(7) << qint64(7);
        QTest::newRow("not a number") << R"("x")" << qint64(-1) << qint64(0);
        QTest::newRow("text with trailing letters") << R"("12abc")" << qint64(-1) << qint64(0);
        QTest::newRow("fraction text") << R"("1.5")" << qint64(-1) << qint64(0);
        QTest::newRow("zero text") << R"("0")" << qint64(0) << qint64(0);
        // Truncation is toward zero: -12.9 gives -12, where rounding down would give -13.
        QTest::newRow("float truncates") << "-12.9" << qint64(-12) << qint64(-12);
        QTest::newRow("bool") << "true" << qint64(-1) << qint64(0);
        QTest::newRow("absent") << "<absent>" << qint64(-1) << qint64(0);
        // This is 2^64 - 1, which fits only an unsigned 64-bit integer. Converted without a range
        // check it would wrap to -1, the same value that marks an unreadable id, so the readers
        // must clamp it to kMax.
        QTest::newRow("unsigned max") << "18446744073709551615" << kMax << kMax;
        QTest::newRow("huge text") << R"("99999999999999999999")" << kMax << kMax;
        QTest::newRow("huge negative text") << R"("-99999999999999999999")" << kMin << kMin;
        // Converting a double this large to a 64-bit integer is undefined in C++, so the range has
        // to be tested before the cast.
        QTest::newRow("huge float") << "1e300" << kMax << kMax;
    }

    // Sends one value through five readers. The two conversation ids fall back to -1, because 0 is
    // a readable id, while the two sizes and the report type fall back to 0.
    void integers()
    {
        QFETCH(QString, value);
        QFETCH(qint64, expectedId);
        QFETCH(qint64, expectedSize);
        QCOMPARE(ChatMessage::fromJson(objectWith("tid", value)).conversationId, expectedId);
        QCOMPARE(ChatConversationSummary::fromJson(objectWith("tid", value)).tid, expectedId);
        QCOMPARE(ChatAttachment::fromJson(objectWith("size", value)).size, expectedSize);
        QCOMPARE(ChatGeneratedAttachment::fromJson(objectWith("size", value)).size, expectedSize);
        QCOMPARE(ChatAgentOption::fromJson(objectWith("report_type", value)).reportType, expectedSize);
    }

    // A message without its own id, or with a null one, takes the question id. Numbers become
    // text, so {"question_id": 5} gives "5" for both. An empty question id counts as none, but a
    // message with neither key gets an empty id, not a missing one.
    void messageIds_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expectedId");
        QTest::addColumn<QString>("expectedQuestionId");
        QTest::newRow("both") << R"({"id": "a", "question_id": "q"})" << "a" << "q";
        QTest::newRow("id missing") << R"({"question_id": 5})" << "5" << "5";
        QTest::newRow("id null") << R"({"id": null, "question_id": "q"})" << "q" << "q";
        QTest::newRow("both missing") << "{}" << "" << "<none>";
        QTest::newRow("empty question id") << R"({"id": 1, "question_id": ""})" << "1" << "<none>";
    }

    void messageIds()
    {
        QFETCH(QString, json);
        QFETCH(QString, expectedId);
        QFETCH(QString, expectedQuestionId);
        const ChatMessage m = ChatMessage::fromJson(j(json));
        QCOMPARE(m.id, expectedId);
        QCOMPARE(m.questionId.value_or(QStringLiteral("<none>")), expectedQuestionId);
    }

    // The reader takes a single object or a list, and skips list elements that are no objects:
    // [{"file_id": "a"}, 3, {"fid": "b"}] gives a and b. The writer chooses the form by count: one
    // attachment is written as a bare object, two as a list, and with none the key is left out. In
    // the last row writtenAsObject is therefore never looked at.
    void attachmentForms_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("expectedIds");
        QTest::addColumn<bool>("writtenAsObject");
        QTest::newRow("one object") << R"({"attachments": {"file_id": "a"}})" << QStringList{"a"} << true;
        QTest::newRow("list of one") << R"({"attachments": [{"file_id": "a"}]})" << QStringList{"a"} << true;
        QTest::newRow("list of two") << R"({"attachments": [{"file_id": "a"}, 3, {"fid": "b"}]})"
                                     << QStringList{"a", "b"} << false;
        QTest::newRow("null falls to the singular key") << R"({"attachments": null, "attachment": {"fid": 9}})"
                                                        << QStringList{"9"} << true;
        QTest::newRow("text is no attachment") << R"({"attachments": "a"})" << QStringList{} << false;
    }

    void attachmentForms()
    {
        QFETCH(QString, json);
        QFETCH(QStringList, expectedIds);
        QFETCH(bool, writtenAsObject);
        const ChatMessage m = ChatMessage::fromJson(j(json));
        QStringList ids;
        for (const ChatAttachment &a : m.attachments)
            ids.append(a.fileId);
        QCOMPARE(ids, expectedIds);

        const Json written = m.toJson();
        QCOMPARE(written.contains("attachments"), !expectedIds.isEmpty());
        // With no attachments the key is missing and at() would throw, so the form is checked only
        // when something was written.
        if (!expectedIds.isEmpty())
            QCOMPARE(written.at("attachments").is_object(), writtenAsObject);
        // Whichever form the writer picked, the reader must give the same list back. This is what
        // lets a list of one turn into an object without losing anything.
        QCOMPARE(ChatMessage::fromJson(written).attachments, m.attachments);
    }

    void generatedAttachmentForms()
    {
        // (No "//" inside raw strings here: moc reads it as a comment.)
        const Json one = j("{\"generatedAttachments\": {\"id\": \"a\", \"url\": \"https://x/a.pdf\"}}");
        QCOMPARE(ChatMessage::fromJson(one).generatedAttachments.size(), 1);
        // A null under the first key counts as missing, so the reader goes on to the next one. The
        // text element in the list is skipped, which leaves two items out of three.
        const Json list = j("{\"generated_attachments\": null, \"ai_generated_attachments\": "
                            "[{\"url\": \"https://x/b\"}, \"x\", {\"title\": \"c.md\"}]}");
        const ChatMessage m = ChatMessage::fromJson(list);
        QCOMPARE(m.generatedAttachments.size(), 2);
        QCOMPARE(m.generatedAttachments[0].id, "https://x/b"); // no id: the url stands in
        // This item has a title but no url or type, so the kind can come only from the ".md" in
        // the title.
        QCOMPARE(m.generatedAttachments[1].kind, ChatGeneratedAttachmentKind::markdown);
        // Always written as a list, and read back the same.
        QVERIFY(m.toJson().at("generated_attachments").is_array());
        QCOMPARE(ChatMessage::fromJson(m.toJson()).generatedAttachments, m.generatedAttachments);
    }

    // The rows pin the order in which a kind is decided. A recognised declared type comes first,
    // after trimming, ignoring case and dropping a leading dot. Next comes the file extension,
    // with the title's winning over the url's. A url with a scheme is the last resort and gives
    // "url"; without one the kind is "unknown".
    void generatedAttachmentKind_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        const QString docxUrl = QStringLiteral("https://x.example/files/report.docx?sig=abc");
        QTest::newRow("declared type, any case") << "a" << " PDF " << "" << "pdf";
        QTest::newRow("declared type with a dot") << "" << ".Md" << "" << "markdown";
        QTest::newRow("declared link") << "" << "link" << "" << "url";
        QTest::newRow("url extension before a query") << "" << "" << docxUrl << "word";
        QTest::newRow("the title's later extension wins") << "summary.pdf" << "" << docxUrl << "pdf";
        QTest::newRow("unknown type falls to the extension") << "" << "zip" << "https://x/a.pdf" << "pdf";
        // The extension is looked for inside the query as well: in "get?f=a.xlsx&s=1" it ends at
        // the "&", which leaves xlsx and so excel.
        QTest::newRow("extension before &") << "" << "" << "https://x/get?f=a.xlsx&s=1" << "excel";
        QTest::newRow("extension before #") << "" << "" << "https://x/a.mp3#t=1" << "audio";
        // An extension must end its path segment. In "a.pdf/view" the last segment is "view",
        // which has none, so the scheme decides and the result is a plain url.
        QTest::newRow("dot inside the path is no extension") << "" << "" << "https://x/a.pdf/view" << "url";
        QTest::newRow("no extension, url with scheme") << "报告" << "" << "https://x/page" << "url";
        QTest::newRow("unknown extension stays unknown") << "a.xyz" << "" << "" << "unknown";
        QTest::newRow("unknown extension beats the scheme") << "" << "" << "https://x/a.zip" << "unknown";
        QTest::newRow("relative path without extension") << "" << "" << "files/a" << "unknown";
        // The dot itself is encoded as %2E, so the extension appears only once the text is
        // decoded; before that there is no ".pdf" to find.
        QTest::newRow("percent-encoded file name") << "" << "" << "https://x/dl?name=%E6%8A%A5%E5%91%8A%2Epdf" << "pdf";
        QTest::newRow("bad escape keeps the text") << "" << "" << "https://x/100%zz.htm" << "html";
        QTest::newRow("every token: wps") << "" << "WPS" << "" << "word";
        QTest::newRow("every token: csv") << "" << "" << "https://x/a.CSV" << "excel";
        QTest::newRow("every token: webm") << "a.webm" << "" << "" << "video";
        QTest::newRow("every token: txt") << "a.txt" << "" << "" << "text";
    }

    // Runs each row twice, once straight through resolve() and once through the JSON reader, so
    // the reader can't drift away from the rules in the table.
    void generatedAttachmentKind()
    {
        QFETCH(QString, title);
        QFETCH(QString, type);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(chatGeneratedAttachmentKindName(ChatGeneratedAttachment::resolve(title, type, url)), expected);
        // The reader resolves with the type under either key.
        Json map = Json::object();
        map["name"] = toStdString(title);
        map["file_type"] = toStdString(type);
        map["file_url"] = toStdString(url);
        QCOMPARE(chatGeneratedAttachmentKindName(ChatGeneratedAttachment::fromJson(map).kind), expected);
    }

    // Both columns are text made here, so the test slot has only to compare them. canonical()
    // evens out the spacing but keeps the keys in the order typed, which makes a reordered writer
    // fail even when the content is right.
    void smallWriterKeyOrders_data()
    {
        QTest::addColumn<QString>("actual");
        QTest::addColumn<QString>("expected");
        QTest::newRow("segment") << dump(ChatMessageSegment{ChatMessageSegmentType::thinking, "t"}.toJson())
                                 << canonical(R"({"type":"thinking","content":"t"})");
        QTest::newRow("citation") << dump(ChatCitation{"t", "u"}.toJson()) << canonical(R"({"title":"t","url":"u"})");
        QTest::newRow("attachment") << dump(ChatAttachment{"f", "t", "pdf", 3, "u"}.toJson())
                                    << canonical(R"({"file_id":"f","title":"t","type":"pdf","size":3,"url":"u"})");
        QTest::newRow("generated attachment")
            << dump(ChatGeneratedAttachment{"i", "t", "u", ChatGeneratedAttachmentKind::excel, 4}.toJson())
            << canonical(R"({"id":"i","title":"t","url":"u","type":"excel","size":4})");
        QTest::newRow("configuration") << dump(ChatConfiguration{"m", "p", true}.toJson())
                                       << canonical(R"({"defaultModel":"m","defaultPlugin":"p","deepResearch":true})");
        QTest::newRow("share target") << dump(ChatShareTarget{8, "q"}.toJson()) << canonical(R"({"tid":8,"id":"q"})");
        QTest::newRow("reference with title")
            << dump(ChatReferenceItem{"1", "l", ChatReferenceSourceKind::workbench, "s", "t"}.toJson())
            << canonical(R"({"id":"1","label":"l","source_kind":"workbench","source_label":"s","title":"t"})");
        // An empty title drops its key, but an empty source label is still written as "". The two
        // fields look alike here and must not be treated the same.
        QTest::newRow("reference without title")
            << dump(ChatReferenceItem{"1", "l", ChatReferenceSourceKind::homeFeed, "", ""}.toJson())
            << canonical(R"({"id":"1","label":"l","source_kind":"homeFeed","source_label":""})");
    }

    void smallWriterKeyOrders()
    {
        QFETCH(QString, actual);
        QFETCH(QString, expected);
        QCOMPARE(actual, expected);
    }

    // Uses a thinking segment on purpose: a copy that set every segment to answer would go
    // unnoticed with an answer segment.
    void segmentCopyKeepsType()
    {
        const ChatMessageSegment thinking{ChatMessageSegmentType::thinking, "a"};
        QCOMPARE(thinking.copyWith("b"), (ChatMessageSegment{ChatMessageSegmentType::thinking, "b"}));
    }

    void messageCopyWith()
    {
        const ChatMessage original = ChatMessage::fromJson(messages().at("read").at("answer_full"));
        // An empty change set must leave the message as it is, so a field that isn't mentioned
        // means "keep", not "clear".
        QCOMPARE(original.copyWith({}), original);

        // Setting a field to an empty value is a change, so the empty text and lists must replace
        // what was there. Several values are known to differ from the original, since
        // fullAnswerFields reads the same fixture: conversation 12 becomes 99 and all four flags
        // flip. C++ requires designated initialisers in the declaration order of the members, so
        // these lines can't be reordered freely.
        const ChatMessage copy = original.copyWith({
            .actionHint = QString(),
            .citations = QList<ChatCitation>{},
            .content = QStringLiteral("新"),
            .conversationId = 99,
            .generatedAttachments = QList<ChatGeneratedAttachment>{},
            .isComplete = false,
            .isLiked = false,
            .isLoading = true,
            .isThinking = false,
            .question = QStringLiteral("问"),
            .questionId = QStringLiteral("q-10"),
            .responseSegments = QList<ChatMessageSegment>{},
            .skillList = QStringList{"s"},
        });
        QCOMPARE(copy.actionHint, QString());
        QVERIFY(copy.citations.isEmpty());
        QCOMPARE(copy.content, "新");
        QCOMPARE(copy.conversationId, 99);
        QVERIFY(copy.generatedAttachments.isEmpty());
        QCOMPARE(copy.isComplete, false);
        QCOMPARE(copy.isLiked, false);
        QCOMPARE(copy.isLoading, true);
        QCOMPARE(copy.isThinking, false);
        QCOMPARE(copy.question, "问");
        QCOMPARE(copy.questionId.value_or("<none>"), "q-10");
        QVERIFY(copy.responseSegments.isEmpty());
        QCOMPARE(copy.skillList, QStringList{"s"});
        // What identifies the message stays.
        QCOMPARE(copy.id, original.id);
        QCOMPARE(copy.role, original.role);
        QCOMPARE(copy.time, original.time);
        QCOMPARE(copy.attachments, original.attachments);
        QCOMPARE(copy.referenceItems, original.referenceItems);

        // One change leaves every other field as it was.
        ChatMessage expected = original;
        expected.content = QStringLiteral("只改正文");
        // Comparing the whole message catches a side effect on other fields, which the one-by-one
        // checks above can't do because nearly everything changes there.
        QCOMPARE(original.copyWith({.content = QStringLiteral("只改正文")}), expected);
    }

    // A missing or null title falls to the question, and the placeholder title is used when both
    // are absent. An empty title is a value and stays empty. The mode is trimmed and its case
    // ignored, but the word must match in full: " Agent " is agent, "agents" falls back to chat.
    void summaries_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("tid");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("mode");
        QTest::newRow("empty") << "{}" << qint64(-1) << "未命名对话" << "chat";
        QTest::newRow("id and question stand in") << R"({"id": "4", "question": "Q", "chat_mode": "AGENT"})"
                                                  << qint64(4) << "Q" << "agent";
        QTest::newRow("null title falls to question") << R"({"tid": 2, "title": null, "question": "Q"})"
                                                      << qint64(2) << "Q" << "chat";
        QTest::newRow("empty title stays empty") << R"({"title": "", "mode": " Agent "})" << qint64(-1) << ""
                                                 << "agent";
        QTest::newRow("numeric title, other mode") << R"({"tid": "x", "title": 5, "mode": "agents"})"
                                                   << qint64(-1) << "5" << "chat";
    }

    void summaries()
    {
        QFETCH(QString, json);
        QFETCH(qint64, tid);
        QFETCH(QString, title);
        QFETCH(QString, mode);
        const ChatConversationSummary s = ChatConversationSummary::fromJson(j(json));
        QCOMPARE(s.tid, tid);
        QCOMPARE(s.title, title);
        QCOMPARE(chatModeName(s.mode), mode);
    }

    // The flag is true only for the integer 1 or text that parses to it, which is why "01" passes.
    // Bools, the text "true", 2 and the float 1.0 all read as false, so this field must not share
    // the looser rules of the message flags.
    void configuration_data()
    {
        QTest::addColumn<QString>("deepResearch");
        QTest::addColumn<bool>("expected");
        QTest::newRow("text 1") << R"("1")" << true;
        QTest::newRow("number 1") << "1" << true;
        QTest::newRow("text 01") << R"("01")" << true;
        QTest::newRow("bool true") << "true" << false;
        QTest::newRow("text true") << R"("true")" << false;
        QTest::newRow("number 2") << "2" << false;
        QTest::newRow("float 1.0") << "1.0" << false;
        QTest::newRow("absent") << "<absent>" << false;
    }

    void configuration()
    {
        QFETCH(QString, deepResearch);
        QFETCH(bool, expected);
        // The two other fields are given under different key styles, default_model and
        // defaultPlugin, so each row also shows that both styles are read.
        Json map = objectWith("deepResearch", deepResearch);
        map["default_model"] = "m";
        map["defaultPlugin"] = "p";
        const ChatConfiguration c = ChatConfiguration::fromJson(map);
        QCOMPARE(c, (ChatConfiguration{"m", "p", expected}));
        // Written as a bool, which the reader does not take for 1: no round trip.
        QCOMPARE(c.toJson().at("deepResearch"), Json(expected));
    }

    // Each digit is one flag, in the order given beside the column. With no keys the result is
    // 0101. Text that can't be read keeps the fallback instead of turning false: "abc" leaves
    // needFile at 0 but isEnabled at 1. Unlike the message flags, these texts are trimmed.
    void agentOptionFlags_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // needFile needQuestion showSubtype isEnabled
        QTest::newRow("fallbacks") << "{}" << "0101";
        QTest::newRow("unreadable keeps fallbacks")
            << R"({"need_file": "abc", "need_question": "yes", "show_subtype": [], "is_enabled": "abc"})" << "0101";
        QTest::newRow("texts, trimmed, any case")
            << R"({"needFile": " TRUE ", "needQuestion": "0", "showSubtype": "1", "isEnabled": " False"})" << "1010";
        // Traced: 2 is nonzero and gives 1, 0 gives 0, true gives 1 and 0.0 gives 0, hence 1010.
        // Every digit is the opposite of its fallback, so a flag that wasn't read would show.
        QTest::newRow("numbers and bools")
            << R"({"need_file": 2, "need_question": 0, "show_subtype": true, "is_enabled": 0.0})" << "1010";
        QTest::newRow("null falls to the other key") << R"({"is_enabled": null, "isEnabled": false})" << "0100";
    }

    void agentOptionFlags()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const ChatAgentOption o = ChatAgentOption::fromJson(j(json));
        // QString::number has no bool overload; the flag is promoted to an integer, giving "0" or
        // "1".
        const QString flags = QString::number(o.needFile) + QString::number(o.needQuestion)
                            + QString::number(o.showSubtype) + QString::number(o.isEnabled);
        QCOMPARE(flags, expected);
    }

    // Mixes key styles and value types in one object. The text "5" becomes the number 5, and the
    // agent id 7.8 is truncated to 7, as the integer readers do elsewhere.
    void agentOptionFields()
    {
        const ChatAgentOption o = ChatAgentOption::fromJson(
            j(R"({"id": "5", "agentId": 7.8, "name": "n", "agentTitle": "a", "subTitle": "s", "icon_name": "i", "reportType": "3", "expectedTime": "2分钟"})"));
        QCOMPARE(o.id, 5);
        QCOMPARE(o.agentId, 7);
        QCOMPARE(o.agentTitle, "a");
        QCOMPARE(o.subTitle, "s");
        QCOMPARE(o.iconName, "i");
        QCOMPARE(o.reportType, 3);
        QCOMPARE(o.expectedTime, "2分钟");
    }

    // The label is the first of name, agent title and subtitle that isn't blank, and it comes back
    // trimmed. With an empty name, " " as the title and " 副 " as the subtitle the result is "副". A
    // tab counts as blank, so the last row ends up with an empty label.
    void agentOptionLabel_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("agentTitle");
        QTest::addColumn<QString>("subTitle");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank name") << "  " << "研报" << "副" << "研报";
        QTest::newRow("name trimmed") << " 甲 " << "研报" << "" << "甲";
        QTest::newRow("subtitle last") << "" << " " << " 副 " << "副";
        QTest::newRow("none") << "" << "" << "\t" << "";
    }

    void agentOptionLabel()
    {
        QFETCH(QString, name);
        QFETCH(QString, agentTitle);
        QFETCH(QString, subTitle);
        QFETCH(QString, expected);
        ChatAgentOption o;
        o.name = name;
        o.agentTitle = agentTitle;
        o.subTitle = subTitle;
        QCOMPARE(o.label(), expected);
    }

    // Names must match exactly, with no trimming and no change of case. Whatever doesn't match,
    // including a number or a missing key, becomes database rather than an error.
    void referenceItemKinds_data()
    {
        QTest::addColumn<QString>("sourceKind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("homeFeed") << R"("homeFeed")" << "homeFeed";
        QTest::newRow("workbench") << R"("workbench")" << "workbench";
        QTest::newRow("database") << R"("database")" << "database";
        QTest::newRow("lower-case homefeed is no name") << R"("homefeed")" << "database";
        QTest::newRow("padded name is no name") << R"(" workbench")" << "database";
        QTest::newRow("number") << "8" << "database";
        QTest::newRow("absent") << "<absent>" << "database";
    }

    void referenceItemKinds()
    {
        QFETCH(QString, sourceKind);
        QFETCH(QString, expected);
        const ChatReferenceItem item = ChatReferenceItem::fromJson(objectWith("source_kind", sourceKind));
        QCOMPARE(chatReferenceSourceKindName(item.sourceKind), expected);
        // Holds for the fallback rows too: an unknown name is written back as "database", which
        // reads as the same kind, so the item no longer changes after the first read.
        QCOMPARE(ChatReferenceItem::fromJson(item.toJson()), item);
    }

    void historyReferences_data()
    {
        QTest::addColumn<Json>("message");
        QTest::addColumn<QString>("expected");
        // The range-based for keeps the document returned by fixture() alive until the loop ends,
        // so row may refer into it. The row name and the streamed values are copied into the table
        // before that.
        for (const Json &row : fixture("chat_history_references.json")) {
            QTest::newRow(row.at("case").get<std::string>().c_str()) << row.at("message") << dump(row.at("expected"));
        }
    }

    void historyReferences()
    {
        QFETCH(Json, message);
        QFETCH(QString, expected);
        // Compares what the writer makes of the items rather than the items themselves, so the
        // expected lists in the fixture must match in key order and in which keys are left out.
        QCOMPARE(dump(writeAll(ChatMessage::fromJson(message).referenceItems)), expected);
    }

    // Sets two writers side by side. toJson() keeps the whole payload when there is one and puts a
    // non-empty source title over the payload's. agentSourceRequestJson() cuts the result down to
    // id, type and title, always writes all three and turns a blank title into "". Ids and types
    // are given as JSON text, so the string "u1" and the number 12 keep their types in the output.
    void agentSourceWriters_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("payload"); // empty: none
        QTest::addColumn<QString>("expectedJson");
        QTest::addColumn<QString>("expectedRequest");
        QTest::newRow("upload") << R"("u1")" << "5" << "年报.pdf" << ""
                                << canonical(R"({"id":"u1","type":5,"title":"年报.pdf"})")
                                << canonical(R"({"id":"u1","type":5,"title":"年报.pdf"})");
        QTest::newRow("no title") << "12" << R"("report")" << "" << ""
                                  << canonical(R"({"id":12,"type":"report"})")
                                  << canonical(R"({"id":12,"type":"report","title":""})");
        QTest::newRow("blank title") << R"("u1")" << "5" << "   " << ""
                                     << canonical(R"({"id":"u1","type":5,"title":"   "})")
                                     << canonical(R"({"id":"u1","type":5,"title":""})");
        // The payload's id out-2 is used in both outputs, not the source's own out-1, while the
        // source's title 产出 replaces 旧 without moving the key. The agent, report and stock keys
        // survive only in toJson().
        QTest::newRow("workbench payload id wins") << R"("out-1")" << "8" << "产出"
            << R"({"id":"out-2","type":8,"title":"旧","agent_id":3,"report_type":1,"ytdd_html_id":"h","stock_code":"600000"})"
            << canonical(R"({"id":"out-2","type":8,"title":"产出","agent_id":3,"report_type":1,"ytdd_html_id":"h","stock_code":"600000"})")
            << canonical(R"({"id":"out-2","type":8,"title":"产出"})");
        // Once a payload exists, the source's own id doesn't fill a gap in it: "ctx" is dropped
        // and the request carries null. The title works differently, since an empty source title
        // lets the payload's 卡片 through.
        QTest::newRow("feed payload without id sends null") << R"("ctx")" << R"("feed_action")" << ""
            << R"({"type":"feed_action","title":"卡片","ext":{"a":1}})"
            << canonical(R"({"type":"feed_action","title":"卡片","ext":{"a":1}})")
            << canonical(R"({"id":null,"type":"feed_action","title":"卡片"})");
        // The request turns the payload's number 5 into the text "5", while toJson() leaves it a
        // number. The type is null for the same reason as the id above: the payload has none and
        // the source's 9 isn't used.
        QTest::newRow("payload title as text") << R"("x")" << "9" << "" << R"({"title":5,"id":1})"
                                               << canonical(R"({"title":5,"id":1})")
                                               << canonical(R"({"id":1,"type":null,"title":"5"})");
    }

    void agentSourceWriters()
    {
        QFETCH(QString, id);
        QFETCH(QString, type);
        QFETCH(QString, title);
        QFETCH(QString, payload);
        QFETCH(QString, expectedJson);
        QFETCH(QString, expectedRequest);
        ChatAgentSource source;
        source.id = j(id);
        source.type = j(type);
        source.title = title;
        // These two fields are set in every row and appear in no expected output, so a writer that
        // started to include them would fail every row.
        source.sourceLabel = QStringLiteral("never sent");
        source.isMaterial = true;
        // An empty column means no payload, which has to stay unset. Parsing the empty text would
        // throw instead, as it is not valid JSON.
        if (!payload.isEmpty())
            source.payload = j(payload);
        QCOMPARE(dump(source.toJson()), expectedJson);
        QCOMPARE(dump(agentSourceRequestJson(source)), expectedRequest);
    }

    // Starts each unequal case from a fresh copy of the same source and changes one thing, so a
    // failed check names the field that equality ignores. Without the reset, an earlier difference
    // would hide a later one.
    void agentSourceEquality()
    {
        ChatAgentSource a;
        a.id = "1";
        a.type = 8;
        a.title = QStringLiteral("t");
        a.sourceLabel = QStringLiteral("交付物");
        a.payload = j(R"({"id": "1", "type": 8, "agent_id": 2})");
        ChatAgentSource b = a;
        b.payload = j(R"({"agent_id": 2, "type": 8, "id": "1"})");
        QCOMPARE(a, b); // payloads compare as maps

        ChatAgentSource other = a;
        other.sourceLabel = QStringLiteral("公告");
        QVERIFY(!(a == other));
        other = a;
        other.isMaterial = true;
        QVERIFY(!(a == other));
        other = a;
        other.payload.reset();
        QVERIFY(!(a == other));
        other = a;
        other.id = 1; // a number is not its text
        QVERIFY(!(a == other));
        other = a;
        other.payload = j(R"({"id": "1", "type": 8, "agent_id": 3})");
        QVERIFY(!(a == other));
    }

    // The rows pin which items count as duplicates; the first one is kept. A homeFeed reference is
    // recognised by its trimmed title, then by its trimmed label, and by its id only when both are
    // blank. Database references go by id alone, and attachments by file id.
    void pendingCitations_data()
    {
        QTest::addColumn<QString>("references");
        QTest::addColumn<QString>("attachments");
        QTest::addColumn<QStringList>("expected"); // kind|id|title|secondary|sourceKind|fileType|size
        // The ids a and b differ, but both titles trim to 年度点评, so the second reference is dropped
        // even though its label is another one.
        QTest::newRow("feed references dedupe by text")
            << R"([{"id": "a", "label": "研报", "source_kind": "homeFeed", "title": "年度点评"}, {"id": "b", "label": "公告", "source_kind": "homeFeed", "title": " 年度点评 "}])"
            << "[]" << QStringList{"reference|a|研报|年度点评|homeFeed||0"};
        QTest::newRow("feed references without title dedupe by label")
            << R"([{"id": "a", "label": "研报", "source_kind": "homeFeed"}, {"id": "b", "label": " 研报", "source_kind": "homeFeed"}])"
            << "[]" << QStringList{"reference|a|研报|-|homeFeed||0"};
        QTest::newRow("blank feed references dedupe by id")
            << R"([{"id": "a", "source_kind": "homeFeed"}, {"id": "b", "label": " ", "source_kind": "homeFeed"}, {"id": "a", "source_kind": "homeFeed"}])"
            << "[]" << QStringList{"reference|a||-|homeFeed||0", "reference|b||-|homeFeed||0"};
        // The opposite of the feed rule: a and b share label and title and both stay, while the
        // second a is dropped despite its new label.
        QTest::newRow("database references dedupe by id")
            << R"([{"id": "a", "label": "年报", "title": "T"}, {"id": "b", "label": "年报", "title": "T"}, {"id": "a", "label": "其他"}])"
            << "[]" << QStringList{"reference|a|年报|-|database||0", "reference|b|年报|-|database||0"};
        // References and attachments are deduplicated apart from each other, so id 7 appears once
        // as each kind. The second attachment with file id 7 is dropped, and the type DOCX is
        // shown in lower case.
        QTest::newRow("reference and attachment with one id")
            << R"([{"id": "7", "label": "年报", "source_kind": "workbench"}])"
            << R"([{"file_id": "7", "title": "纪要.docx", "type": "DOCX", "size": 12}, {"file_id": "7", "title": "again"}])"
            << QStringList{"reference|7|年报|-|workbench||0", "attachment|7|纪要.docx|-|none|docx|12"};
        // The label and the title are compared after trimming; when they match, the second line
        // would only repeat the first, so it is left out.
        QTest::newRow("feed label equal to title shows no second line")
            << R"([{"id": "a", "label": "年度点评", "source_kind": "homeFeed", "title": " 年度点评"}])"
            << "[]" << QStringList{"reference|a|年度点评|-|homeFeed||0"};
        // The title differs from the blank label, so it is the second line too.
        QTest::newRow("blank label shows the title")
            << R"([{"id": "a", "label": "  ", "source_kind": "homeFeed", "title": " 点评 "}])"
            << "[]" << QStringList{"reference|a|点评|点评|homeFeed||0"};
        QTest::newRow("database title is never a second line")
            << R"([{"id": "a", "label": "年报", "source_kind": "database", "title": "点评"}])"
            << "[]" << QStringList{"reference|a|年报|-|database||0"};
        QTest::newRow("references come before attachments")
            << R"([{"id": "r", "label": "L"}])" << R"([{"file_id": "f", "title": "F", "type": "pdf"}])"
            << QStringList{"reference|r|L|-|database||0", "attachment|f|F|-|none|pdf|0"};
    }

    void pendingCitations()
    {
        QFETCH(QString, references);
        QFETCH(QString, attachments);
        QFETCH(QStringList, expected);
        QList<ChatReferenceItem> referenceItems;
        for (const Json &r : j(references))
            referenceItems.append(ChatReferenceItem::fromJson(r));
        QList<ChatAttachment> attachmentItems;
        for (const Json &a : j(attachments))
            attachmentItems.append(ChatAttachment::fromJson(a));
        QStringList chips;
        // fromSources takes the attachments first, although the chips for references come first in
        // its result. The final comparison is on a list, so that order is part of what is tested.
        for (const PendingCitationItem &chip : PendingCitationItem::fromSources(attachmentItems, referenceItems))
            chips.append(chipText(chip));
        QCOMPARE(chips, expected);
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the code that moc generates for it has to be
// included below, after the full class definition. Without that include the program would not
// link.
TVR_TEST_GUILESS_MAIN(TstChatModels)
#include "tst_chat_models.moc"
