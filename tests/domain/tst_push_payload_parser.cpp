/*
 * Sends push envelopes through PushPayloadParser and compares what comes back with one line of
 * text per case. envelopeWith() wraps the business data, the shared parser returns an action or an
 * error text, and describe() turns the action into a line, so one table column can mix results and
 * refusals. After the parsing of the kinds come the stock code rules, tried against each kind,
 * then the deduplication key and the envelope's own reading and writing. An x_data slot fills the
 * table for x, which Qt Test runs once per row.
 */
#include "domain/use_cases/push_payload_parser.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

namespace {

// One line per action: the kind, its own fields and the stock reference, so
// a table row can state the whole expected result.
QString describe(const PushAction &action)
{
    // The stock reference stands at the end of the line as @code/name, so an action without one
    // still ends in @/.
    const QString stock = action.stock().code + QLatin1Char('/') + action.stock().name;
    if (const auto *a = action.as<OpenFeedCardDetail>())
        return QStringLiteral("feed-card %1 %2 @%3").arg(a->feedItemId, a->objectType, stock);
    if (action.as<OpenReportList>())
        return QStringLiteral("report-list @%1").arg(stock);
    if (const auto *a = action.as<OpenReportDetail>())
        return QStringLiteral("report %1 @%2").arg(a->reportId, stock);
    if (const auto *a = action.as<OpenSentimentMonitor>())
        return QStringLiteral("sentiment-monitor tab=%1 @%2").arg(a->tab, stock);
    if (const auto *a = action.as<OpenSentimentDetail>())
        return QStringLiteral("sentiment %1 tab=%2 @%3").arg(a->sentimentId, a->tab, stock);
    if (const auto *a = action.as<OpenIrConversation>()) {
        const PushAgentInfo &g = a->agent;
        // One arg() call with the seven values fills the placeholders in a single pass, so a
        // prompt containing a percent sign can't shift the others.
        return QStringLiteral("ir %1|%2|%3|%4|%5|%6 @%7")
            .arg(g.id, g.name, g.modelType, g.plugin, g.stockCode, g.prompt, stock);
    }
    if (const auto *a = action.as<OpenHdyList>())
        return QStringLiteral("hdy-list %1 @%2").arg(a->stockCode, stock);
    if (const auto *a = action.as<OpenHdyDetail>())
        return QStringLiteral("hdy %1 @%2").arg(a->interactionId, stock);
    // A kind without a branch above ends here and matches no expected line, so a new kind needs
    // its own branch first.
    return QStringLiteral("?");
}

RawPushEnvelope envelopeWith(const char *businessData, const QString &messageId = {})
{
    // The fields follow the order source, message id, title, body, business data; title and body
    // stay null. Text that is not valid JSON makes parse() throw, so a broken row does not pass
    // for an error result.
    return RawPushEnvelope{QStringLiteral("notification"), messageId, {}, {}, Json::parse(businessData)};
}

// A fragment without outer braces, made to be spliced into an object through %1. It is narrow
// UTF-8 text, hence QString::fromUtf8 where it is used.
const char *const kAgent =
    R"("agent_info": {"id": "a1", "name": "IR", "model_type": "ir", "plugin": "p", "stock_code": "600519", "prompt": "问"})";

} // namespace

class TstPushPayloadParser : public QObject
{
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("businessData");
        QTest::addColumn<QString>("expected"); // describe() of the action, or "error: " + the error text

        // The eight kinds.
        QTest::newRow("feed card") << R"({"go_detail": "mock_feed_card", "go_index": "fi-1", "object_type": "push_log", "stock_code": "600519", "stock_name": "云岭"})"
                                   << "feed-card fi-1 push_log @600519/云岭";
        QTest::newRow("report list") << R"({"go_detail": "ai_visual_list", "stock_code": "600519"})"
                                     << "report-list @600519/";
        QTest::newRow("report") << R"({"go_detail": "report", "go_index": "42"})" << "report 42 @/";
        // For this kind go_index names the tab and beats target_tab. In the next row target_tab
        // does supply the tab, since go_index is the id there.
        QTest::newRow("sentiment monitor")
            << R"({"go_detail": "find", "go_index": "公告", "target_tab": "舆情", "stock_code": "600519"})"
            << "sentiment-monitor tab=公告 @600519/";
        QTest::newRow("sentiment detail") << R"({"go_detail": "sjfx", "go_index": "7", "target_tab": "舆情"})"
                                          << "sentiment 7 tab=舆情 @/";
        QTest::newRow("ir conversation") << QStringLiteral(R"({"go_detail": "szirg", %1})").arg(QString::fromUtf8(kAgent))
                                         << "ir a1|IR|ir|p|600519|问 @/";
        // go_index is the stock code for this kind; the common stock reference stays empty, as
        // stock_code is absent.
        QTest::newRow("hdy list") << R"({"go_detail": "other_new/hdy_list", "go_index": "600000"})"
                                  << "hdy-list 600000 @/";
        QTest::newRow("hdy detail") << R"({"go_detail": "hdy", "go_index": "hdy_1001"})" << "hdy hdy_1001 @/";

        // Reading go_detail and go_index.
        QTest::newRow("go_detail padded") << R"({"go_detail": " report ", "go_index": "42"})" << "report 42 @/";
        // Matching is case-sensitive, and the refused type is repeated in the message.
        QTest::newRow("go_detail case") << R"({"go_detail": "Report", "go_index": "42"})"
                                        << "error: 当前版本不支持推送类型：Report";
        QTest::newRow("go_index number") << R"({"go_detail": "report", "go_index": 42})" << "report 42 @/";
        // The integer 42 above is read as the digits 42, but 42.0 is refused instead of being
        // turned into an id.
        QTest::newRow("go_index 42.0") << R"({"go_detail": "report", "go_index": 42.0})" << "error: 报告 ID 格式错误";
        QTest::newRow("sentiment 42.0") << R"({"go_detail": "sjfx", "go_index": 42.0})" << "error: 舆情详情 ID 格式错误";
        QTest::newRow("empty data") << "{}" << "error: 推送缺少 go_detail";
        QTest::newRow("go_detail only in extras") << R"({"extras": {"go_detail": "report"}, "go_index": "42"})"
                                                  << "error: 推送缺少 go_detail";
        // extras is not searched for this kind's id, although it is for the stock code, the
        // monitor tab and the feed card's index further down.
        QTest::newRow("go_index only in extras") << R"({"go_detail": "report", "extras": {"go_index": "42"}})"
                                                 << "error: 报告 ID 格式错误";
        // These are digits to Unicode but not ASCII, so a test such as QChar::isDigit would let
        // them through.
        QTest::newRow("full-width digits") << R"({"go_detail": "report", "go_index": "４２"})" << "error: 报告 ID 格式错误";

        // Interaction ids.
        QTest::newRow("hdy_ alone") << R"({"go_detail": "hdy", "go_index": "hdy_"})" << "error: 互动易详情 ID 格式错误";
        QTest::newRow("HDY_1") << R"({"go_detail": "hdy", "go_index": "HDY_1"})" << "error: 互动易详情 ID 格式错误";
        QTest::newRow("hdy_007") << R"({"go_detail": "hdy", "go_index": "hdy_007"})" << "hdy hdy_007 @/";

        // The interaction list's stock code.
        QTest::newRow("hdy list extras mismatch")
            << R"({"go_detail": "other_new/hdy_list", "go_index": "600000", "stock_code": "600000", "extras": {"stock_code": "600519"}})"
            << "error: 互动易列表股票代码不一致";
        // The code may stand in both go_index and stock_code if the two agree. In the row before,
        // extras supplies 600519 against 600000 in go_index, and extras wins over the top level.
        QTest::newRow("hdy list same code")
            << R"({"go_detail": "other_new/hdy_list", "go_index": "600000", "stock_code": "600000", "stock_name": "浦发"})"
            << "hdy-list 600000 @600000/浦发";
        QTest::newRow("hdy list without index") << R"({"go_detail": "other_new/hdy_list"})"
                                                << "error: 互动易列表缺少股票代码";
        QTest::newRow("hdy list index of 33")
            << R"({"go_detail": "other_new/hdy_list", "go_index": "123456789012345678901234567890123"})"
            << "error: 互动易列表股票代码无效";

        // Monitor tab and extras precedence.
        QTest::newRow("find without tab") << R"({"go_detail": "find", "stock_code": "600519"})"
                                          << "sentiment-monitor tab= @600519/";
        // Without go_index the tab comes from target_tab, and the one in extras goes first.
        QTest::newRow("find tab from extras")
            << R"({"go_detail": "find", "target_tab": "公告", "stock_code": "600519", "extras": {"target_tab": "舆情"}})"
            << "sentiment-monitor tab=舆情 @600519/";
        QTest::newRow("stock from extras")
            << R"({"go_detail": "ai_visual_list", "stock_code": "600000", "extras": {"stock_code": " 600519 ", "stock_name": "云岭"}})"
            << "report-list @600519/云岭";

        // The conversation's agent.
        QTest::newRow("agent_info as text")
            << toQString(Json{{"go_detail", "szirg"},
                              {"agent_info", Json{{"prompt", "问"}, {"model_type", "ir"}, {"plugin", "p"}, {"stock_code", "1"}}.dump()}}
                             .dump())
            << "error: 数字 IR 官参数不完整";
        // A missing prompt is an error, whereas the next row does without id and name. There
        // stock_code is a number and is read as text.
        QTest::newRow("agent without prompt")
            << R"({"go_detail": "szirg", "agent_info": {"model_type": "ir", "plugin": "p", "stock_code": "1"}})"
            << "error: 数字 IR 官参数不完整";
        QTest::newRow("agent without id and name")
            << R"({"go_detail": "szirg", "agent_info": {"prompt": "问", "model_type": "ir", "plugin": "p", "stock_code": 600519}})"
            << "ir ||ir|p|600519|问 @/";

        // The feed card.
        QTest::newRow("feed card index in extras")
            << R"({"go_detail": "mock_feed_card", "object_type": "push_log", "stock_code": "600519", "extras": {"go_index": "fi-9"}})"
            << "feed-card fi-9 push_log @600519/";
        // The feed card needs its stock and object type in addition to the index; one message
        // covers either gap.
        QTest::newRow("feed card without stock")
            << R"({"go_detail": "mock_feed_card", "go_index": "fi-1", "object_type": "push_log"})"
            << "error: 信息流卡片详情参数不完整";
        QTest::newRow("feed card without type")
            << R"({"go_detail": "mock_feed_card", "go_index": "fi-1", "stock_code": "600519"})"
            << "error: 信息流卡片详情参数不完整";
    }

    void parse()
    {
        QFETCH(QString, businessData);
        QFETCH(QString, expected);
        // The UTF-8 bytes are a temporary, which lives until envelopeWith() has parsed them.
        const RawPushEnvelope envelope = envelopeWith(businessData.toUtf8().constData(), QStringLiteral("m1"));
        const PushParseResult result = PushPayloadParser::shared().parse(envelope);
        const QString actual = result.action ? describe(*result.action) : QStringLiteral("error: ") + result.error;
        QCOMPARE(actual, expected);
        if (result.action) {
            QVERIFY(result.error.isEmpty());
            // The action keeps the envelope as it came.
            QCOMPARE(result.action->envelope(), envelope);
            // The envelope holds go_detail untrimmed, while the route code is the trimmed text;
            // the row with blanks around report tells the two apart.
            QCOMPARE(result.action->routeCode(), jsonText(envelope.businessData["go_detail"]).trimmed());
        }
    }

    // Every kind takes only a stock code the routes accept, whether its page
    // needs one or not: the code may be bound or sent before a page opens.
    void stockCodesOfEveryKind_data()
    {
        QTest::addColumn<QString>("businessData");
        QTest::addColumn<QString>("expected");

        struct Kind
        {
            const char *name;
            const char *goDetail;
            const char *codeKey; // where the kind reads its code
            const char *rest;
            QString accepted; // describe() with %1 for the code
            // An error for the kinds that need a code, and an ordinary action with an empty one
            // for those that do not.
            QString missing; // expected without a code
            QString invalid; // expected for a code the rule refuses
        };
        const QString pushInvalid = QStringLiteral("error: 推送股票代码无效");
        // stock_code is absent here because the last loop adds it with the code under test.
        const QString agentFields = QStringLiteral(
            R"("id": "a1", "name": "IR", "model_type": "ir", "plugin": "p", "prompt": "问")");
        // The first four rows need a code and the last four do not. hdy list takes it from
        // go_index. ir conversation has a fixed agent code of 1, so the code under test is the
        // outer stock_code alone.
        const Kind kinds[] = {
            {"report list", "ai_visual_list", "stock_code", "", "report-list @%1/", "error: 报告列表缺少股票代码",
             "error: 报告列表股票代码无效"},
            {"sentiment monitor", "find", "stock_code", R"(, "go_index": "舆情")", "sentiment-monitor tab=舆情 @%1/",
             "error: 舆情监控缺少股票代码", "error: 舆情监控股票代码无效"},
            {"hdy list", "other_new/hdy_list", "go_index", "", "hdy-list %1 @/", "error: 互动易列表缺少股票代码",
             "error: 互动易列表股票代码无效"},
            {"feed card", "mock_feed_card", "stock_code", R"(, "go_index": "fi-1", "object_type": "push_log")",
             "feed-card fi-1 push_log @%1/", "error: 信息流卡片详情参数不完整", "error: 信息流卡片详情参数不完整"},
            {"report", "report", "stock_code", R"(, "go_index": "42")", "report 42 @%1/", "report 42 @/", pushInvalid},
            {"sentiment detail", "sjfx", "stock_code", R"(, "go_index": "7")", "sentiment 7 tab= @%1/",
             "sentiment 7 tab= @/", pushInvalid},
            {"hdy detail", "hdy", "stock_code", R"(, "go_index": "hdy_1")", "hdy hdy_1 @%1/", "hdy hdy_1 @/",
             pushInvalid},
            {"ir conversation", "szirg", "stock_code",
             R"(, "agent_info": {"id": "a1", "name": "IR", "model_type": "ir", "plugin": "p", "stock_code": "1", "prompt": "问"})",
             "ir a1|IR|ir|p|1|问 @%1/", "ir a1|IR|ir|p|1|问 @/", pushInvalid},
        };
        // The code as JSON text (empty: no key), and whether it is missing,
        // invalid or accepted as the trimmed text.
        struct Code
        {
            const char *name;
            // JSON source, quotes included, so a value can also be a number, and a null QString
            // differs from the quoted empty text.
            QString json;
            QString outcome; // "missing", "invalid" or the code accepted
        };
        const Code codes[] = {
            {"absent", {}, "missing"},
            {"empty", R"("")", "missing"},
            {"blank", R"("   ")", "missing"},
            {"dot", R"(".")", "invalid"},
            {"dot-dot", R"("..")", "invalid"},
            {"dot-dot padded", R"(" .. ")", "invalid"},
            {"three dots", R"("...")", "invalid"},
            {"33 characters", R"("123456789012345678901234567890123")", "invalid"},
            {"NUL at the end", R"("600519\u0000")", "invalid"},
            {"line feed inside", R"("600\n519")", "invalid"},
            {"DEL", R"("600519\u007f")", "invalid"},
            {"C1 control", R"("600\u0085519")", "invalid"},
            {"slash", R"("a/b")", "invalid"},
            {"query and fragment", "\"600519?tab=x#f\"", "invalid"},
            {"bidi override", R"("600519\u202e")", "invalid"},
            {"zero-width space", R"("600\u200b519")", "invalid"},
            {"space inside", R"("600 519")", "invalid"},
            {"markup", R"("<b>600519</b>")", "invalid"},
            {"percent escape", R"("600%2F519")", "invalid"},
            {"full-width digits", R"("６００５１９")", "invalid"},
            {"separator at the end", R"("BRK.")", "invalid"},
            {"two separators", R"("600519..SH")", "invalid"},
            {"32 characters", R"("12345678901234567890123456789012")", "12345678901234567890123456789012"},
            {"with exchange", R"(" 600519.SH ")", "600519.SH"},
            {"Shenzhen", R"("000001.SZ")", "000001.SZ"},
            {"Hong Kong", R"("00700.HK")", "00700.HK"},
            {"letters", R"("AAPL")", "AAPL"},
            {"class share with dot", R"("BRK.B")", "BRK.B"},
            {"class share with hyphen", R"("BF-B")", "BF-B"},
            {"number", "600519", "600519"},
        };
        // 8 kinds times 30 codes make 240 rows; the loop after this one adds 29, the codes without
        // the absent one.
        for (const Kind &kind : kinds) {
            for (const Code &code : codes) {
                QString data = QStringLiteral(R"({"go_detail": "%1"%2)").arg(QString::fromUtf8(kind.goDetail),
                                                                           QString::fromUtf8(kind.rest));
                // isNull() tells a missing key from the blank texts, which are sent. Key and code
                // go into one arg() call, so the %2 in 600%2F519 is not taken for a placeholder.
                if (!code.json.isNull())
                    data += QStringLiteral(R"(, "%1": %2)").arg(QLatin1String(kind.codeKey), code.json);
                data += QLatin1Char('}');
                QString expected;
                if (code.outcome == u"missing")
                    expected = kind.missing;
                else if (code.outcome == u"invalid")
                    expected = kind.invalid;
                else
                    expected = kind.accepted.arg(code.outcome);
                QTest::addRow("%s, %s", kind.name, code.name) << data << expected;
            }
        }
        // The IR agent's own company goes into its conversation.
        for (const Code &code : codes) {
            // An absent code would leave nothing after the stock_code key, and the text would no
            // longer be JSON.
            if (code.json.isNull())
                continue;
            // No outer stock_code is sent, so the stock part stays @/ and the code shows up among
            // the agent's fields. A blank one makes the agent incomplete; an invalid one gives the
            // same error as an invalid outer code of this kind.
            QString expected = QStringLiteral("ir a1|IR|ir|p|%1|问 @/").arg(code.outcome);
            if (code.outcome == u"missing")
                expected = QStringLiteral("error: 数字 IR 官参数不完整");
            else if (code.outcome == u"invalid")
                expected = pushInvalid;
            QTest::addRow("ir agent, %s", code.name)
                << QStringLiteral(R"({"go_detail": "szirg", "agent_info": {%1, "stock_code": %2}})")
                       .arg(agentFields, code.json)
                << expected;
        }
    }

    void stockCodesOfEveryKind()
    {
        QFETCH(QString, businessData);
        QFETCH(QString, expected);
        const PushParseResult result =
            PushPayloadParser::shared().parse(envelopeWith(businessData.toUtf8().constData(), QStringLiteral("m1")));
        const QString actual = result.action ? describe(*result.action) : QStringLiteral("error: ") + result.error;
        QCOMPARE(actual, expected);
    }

    void deduplicationKey_data()
    {
        QTest::addColumn<QString>("businessData");
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QString>("key");

        // The message id is used alone, with its own prefix, and the content of the push plays no
        // part.
        QTest::newRow("message id wins") << R"({"go_detail": "report", "go_index": "42"})" << "m-7" << "message:m-7";
        QTest::newRow("report") << R"({"go_detail": "report", "go_index": "42", "stock_code": "600519"})" << ""
                                << "business:report|42|600519";
        // A part without a value leaves its place empty, so the separators keep their number.
        QTest::newRow("report list") << R"({"go_detail": "ai_visual_list", "stock_code": "600519"})" << ""
                                     << "business:ai_visual_list||600519";
        QTest::newRow("monitor tab") << R"({"go_detail": "find", "go_index": "公告", "stock_code": "600519"})" << ""
                                     << "business:find|公告|600519";
        // The agent's id takes the place of go_index. The agent's stock code 600519 is not used:
        // the last part stands for the outer stock_code, absent here.
        QTest::newRow("ir agent id") << QStringLiteral(R"({"go_detail": "szirg", %1})").arg(QString::fromUtf8(kAgent)) << ""
                                     << "business:szirg|a1|";
        QTest::newRow("feed card") << R"({"go_detail": "mock_feed_card", "go_index": "fi-1", "object_type": "t", "stock_code": "1"})"
                                   << "" << "business:mock_feed_card|fi-1|1";
    }

    void deduplicationKey()
    {
        QFETCH(QString, businessData);
        QFETCH(QString, messageId);
        QFETCH(QString, key);
        const PushParseResult result =
            PushPayloadParser::shared().parse(envelopeWith(businessData.toUtf8().constData(), messageId));
        QVERIFY(result.action);
        QCOMPARE(result.action->deduplicationKey(), key);
    }

    void envelopeFromJson_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("messageId");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("businessData");

        QTest::newRow("complete") << R"({"source": " jpush ", "message_id": " m1 ", "title": "T", "body": "B", "business_data": {"go_detail": "report"}})"
                                  << " jpush " << "m1" << "T" << R"({"go_detail":"report"})";
        // JSON null, the text null and a blank title count as missing, and source then gets the
        // fallback unknown. A list as business_data becomes an empty object.
        QTest::newRow("null texts") << R"({"source": null, "message_id": "null", "title": "  ", "business_data": []})"
                                    << "unknown" << "" << "" << "{}";
        QTest::newRow("missing keys") << "{}" << "unknown" << "" << "" << "{}";
        // business_data given as JSON text is not unpacked, so an empty object comes out, while
        // the numeric id is turned into text.
        QTest::newRow("numeric id") << toQString(Json{{"source", "s"}, {"message_id", 42}, {"business_data", Json{{"go_detail", "report"}}.dump()}}.dump())
                                    << "s" << "42" << "" << "{}";
    }

    void envelopeFromJson()
    {
        QFETCH(QString, json);
        QFETCH(QString, source);
        QFETCH(QString, messageId);
        QFETCH(QString, title);
        QFETCH(QString, businessData);
        const RawPushEnvelope envelope = RawPushEnvelope::fromJson(Json::parse(json.toStdString()));
        QCOMPARE(envelope.source, source);
        QCOMPARE(envelope.messageId, messageId);
        QCOMPARE(envelope.title, title);
        QCOMPARE(toQString(envelope.businessData.dump()), businessData);
    }

    // A stored envelope without a message id falls back to the business key.
    void nullMessageIdGivesBusinessKey()
    {
        // Were the text null kept as an id, such pushes would share the key message:null and look
        // like duplicates of one another. The trailing bar marks the place of the missing stock
        // code.
        const RawPushEnvelope envelope = RawPushEnvelope::fromJson(
            Json::parse(R"({"source": "s", "message_id": "null", "business_data": {"go_detail": "report", "go_index": "7"}})"));
        const PushParseResult result = PushPayloadParser::shared().parse(envelope);
        QVERIFY(result.action);
        QCOMPARE(result.action->deduplicationKey(), QStringLiteral("business:report|7|"));
    }

    void envelopeRoundTrip()
    {
        // The null title and the numeric go_index are the delicate parts: the title is written as
        // JSON null and has to read back as empty, and 42 has to stay a number for the data to
        // compare equal.
        const RawPushEnvelope envelope{QStringLiteral("jpush"), QStringLiteral("m1"), {}, QStringLiteral("正文"),
                                       Json{{"go_detail", "report"}, {"go_index", 42}}};
        const Json json = envelope.toJson();
        QCOMPARE(json.size(), std::size_t(5));
        QVERIFY(json["title"].is_null());
        QCOMPARE(RawPushEnvelope::fromJson(json), envelope);
        QCOMPARE(RawPushEnvelope::route().source, QStringLiteral("app_route"));
        QVERIFY(RawPushEnvelope::route().businessData.empty());
    }
};

// The class is declared with Q_OBJECT in a .cpp, so the moc output is included below it; without
// that include the program does not link.
TVR_TEST_GUILESS_MAIN(TstPushPayloadParser)
#include "tst_push_payload_parser.moc"
