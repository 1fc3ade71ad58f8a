/*
 * Pins how feed cards are read from JSON, written back, and turned into the requests their actions
 * lead to. Larger cards come by name from a fixture file whose folder is given by the environment;
 * small cases parse JSON text written into the rows. The first tests cover fields, wrong types and
 * the matching of action keys to descriptors, and the later ones build report, download, knowledge
 * and detail requests from the resulting items and actions. The fixture must be readable before
 * the others run, which initTestCase() establishes, and card() then keeps one parsed copy for the
 * whole run.
 */
#include "domain/models/feed_detail_request.h"
#include "domain/models/feed_item.h"
#include "domain/models/feed_item_action_context.h"
#include "domain/models/feed_knowledge_detail_request.h"
#include "domain/models/feed_report_action_request.h"
#include "domain/models/feed_report_download_request.h"
#include "support/test_main.h"

#include <QFile>
#include <QtTest>

#include <limits>

using namespace tvr;

// Lets the enum serve as a column type in module_data(). The macro specialises a Qt template, so
// it has to stand outside any namespace and name the type in full.
Q_DECLARE_METATYPE(tvr::TvrModuleType)

namespace {

// Malformed text makes parse() throw, so a typing slip in a row shows as an exception rather than
// as a wrong result.
Json feedJson(const char *text)
{
    return Json::parse(text);
}

// A file that can't be opened gives an empty object, which initTestCase() turns into a clear
// message. A file that opens but holds invalid JSON throws instead.
Json fixtureCards()
{
    QFile file(qEnvironmentVariable("TVR_FIXTURES_DIR") + QStringLiteral("/feed_cards.json"));
    if (!file.open(QIODevice::ReadOnly))
        return Json::object();
    return Json::parse(file.readAll().toStdString());
}

FeedItem card(const char *name)
{
    // The static is filled on the first call and shared by all later ones, so the fixture isn't
    // parsed again for each card. at() throws for a name the fixture lacks.
    static const Json cards = fixtureCards();
    return FeedItem::fromJson(cards.at(name));
}

// "key:label" of each action, so one string shows order, re-keying and picks.
QStringList keyedLabels(const QList<FeedItemAction> &actions)
{
    QStringList out;
    for (const FeedItemAction &a : actions)
        out.append(a.key + QLatin1Char(':') + a.label);
    return out;
}

// For descriptors known to be readable. Those that should be refused call fromJson() directly, as
// in descriptorThatIsNoObject().
FeedItemAction action(const char *descriptor)
{
    return FeedItemAction::fromJson(feedJson(descriptor)).value();
}

// Lists the keys in the order the object stores them, which is what lets toJsonKeyOrder() compare
// the written order.
QStringList keysOf(const Json &object)
{
    QStringList keys;
    for (const auto &[key, value] : object.items())
        keys.append(toQString(key));
    return keys;
}

} // namespace

// Qt Test runs initTestCase() ahead of the other slots and skips them if it fails, so a missing
// fixture gives one failure and not a long series.
class TstFeedModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(!fixtureCards().empty(), "feed_cards.json not found under TVR_FIXTURES_DIR");
    }

    // Reads one richly filled card and follows it through the nested records. Several expectations
    // show that values are kept as sent, spaces and letter case included; trimming and defaults
    // come later, in the methods that use the values.
    void fullCardFields()
    {
        const FeedItem item = card("full");
        QCOMPARE(item.feedItemId, "f-1");
        QCOMPARE(item.summary, "  摘要  "); // texts are not trimmed
        QCOMPARE(item.level, "2");
        QCOMPARE(item.status, "true");
        QCOMPARE(item.score, 12);
        // A blank tab code stays in the list, unlike blank action keys, which are dropped.
        QCOMPARE(item.tabCodes, QStringList({" ", "a", "7"}));
        QCOMPARE(item.source.credibility, "0.9");
        QCOMPARE(item.source.stockCode, " 600002 ");
        QCOMPARE(item.company.displayCode, "600001.SH");
        QCOMPARE(item.userState, (FeedItemUserState{true, true, false, false}));
        QCOMPARE(item.sortTime, "2026-12-01 09:30");

        QCOMPARE(item.metrics.size(), 3);
        // The value keeps its JSON type, while the display value beside it is text.
        QCOMPARE(item.metrics[0].value, Json(12.5));
        QCOMPARE(item.metrics[0].displayValue, "12.5");
        QCOMPARE(item.metrics[1].key, "pb"); // JSON text of an object is read
        QVERIFY(item.metrics[1].value.is_null());
        QCOMPARE(item.metrics[2], FeedItemMetric{}); // a non-object stays as an empty metric

        QCOMPARE(item.actions, QStringList({"view", "ask_ai", "download"}));
        QCOMPARE(keyedLabels(item.actionDescriptors), QStringList({"view:查看", "ask_ai:问AI", "download:下载"}));
        const FeedItemAction &download = item.actionDescriptors[2];
        QVERIFY(!download.enabled);
        QVERIFY(download.confirm);
        QCOMPARE(download.method, "GET");

        QCOMPARE(item.detail.method, "get");
        // The stock code is still a number inside params. It becomes text only when
        // detailStockCode() reads it.
        QCOMPARE(item.detail.params, feedJson(R"({"stock_code":600003,"k":"v"})"));
        QCOMPARE(item.contentBlocks, (QList<Json>{feedJson(R"({"type":"text","text":"a"})"), feedJson(R"({"type":"md"})"), Json::object()}));
        QCOMPARE(item.data, Json::object()); // JSON text of an array is not a map
        QCOMPARE(item.payload.at("view"), feedJson(R"({"report_id":9,"id":1})"));
        QCOMPARE(item.ext, feedJson(R"({"a":{"b":1}})"));
    }

    // The payload entry "view" is {"report_id":9,"id":1}. The action's id of 2 replaces the 1 in
    // place and z follows at the end. The first comparison uses dump(), so it checks that order
    // too.
    void payloadOverlay()
    {
        const FeedItem item = card("full");
        // Payload entries come first, the action's own parameters win.
        QCOMPARE(item.actionDescriptors[0].ext.dump(), R"({"report_id":9,"id":2,"z":"own"})");
        // Undecodable or empty payload entries leave the action alone.
        QCOMPARE(item.actionDescriptors[1].ext, feedJson(R"({"q":1})"));
        QCOMPARE(item.actionDescriptors[2].ext, Json::object());
    }

    // Each row names a fixture card and lists the resulting actions as "key:label". The left part
    // shows which key an action ended up with and the right part which descriptor it came from.
    void actionOrder_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no keys: all readable descriptors, duplicates and blank keys kept")
            << "no_actions_duplicates" << QStringList{"view:A", "view:B", " :C", "share:D"};
        QTest::newRow("keys pick descriptors by key") << "keyed_order" << QStringList{"view:V", "ask_ai:AI"};
        // The descriptors are given the keys they stand in for, so the first, labelled X, becomes
        // "a" and the second, labelled Y, becomes "b".
        QTest::newRow("unmatched keys take descriptors by position, surplus dropped")
            << "positional" << QStringList{"a:X", "b:Y"};
        // Two equal keys in the list give two actions, both made from the later descriptor.
        QTest::newRow("the later of two equal keys wins, a repeated key repeats")
            << "later_duplicate_wins" << QStringList{"view:second", "view:second"};
        QTest::newRow("keys that are not a list count as none") << "keys_not_a_list" << QStringList{"b:B", "a:A"};
        QTest::newRow("descriptors as JSON text of a list are not read") << "wrong_types" << QStringList{};
    }

    void actionOrder()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, expected);
        // The temporary byte array lives until the end of the full expression, so the pointer from
        // constData() stays valid while card() uses it.
        QCOMPARE(keyedLabels(card(fixture.toUtf8().constData()).actionDescriptors), expected);
    }

    void buildActionsDirectly()
    {
        // Used by other readers with plain lists; keys are trimmed text forms.
        QCOMPARE(buildFeedItemActionKeys(feedJson(R"([" a ", 1, null, "", true, "a"])")), QStringList({"a", "1", "true", "a"}));
        QCOMPARE(buildFeedItemActionKeys(feedJson(R"({"a":1})")), QStringList());
        // The key " y " is trimmed and matches no descriptor, so the one at the same position is
        // taken and its own key x is replaced.
        const auto actions = buildFeedItemActions(feedJson(R"([{"key":"x","label":"X"}])"), feedJson(R"([" y "])"));
        QCOMPARE(keyedLabels(actions), QStringList({"y:X"}));
    }

    // An action is enabled unless told otherwise, while confirm and generating are off by default.
    // Whatever can't be read as a flag leaves those defaults in place.
    void actionFlags_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<bool>("generating");
        QTest::newRow("defaults") << R"({})" << true << false << false;
        // Being present is enough for "enabled" to shut out "enable", even as null. The result is
        // the default true, not the false under the other name.
        QTest::newRow("enabled null wins over enable") << R"({"enabled":null,"enable":false})" << true << false << false;
        QTest::newRow("enable used when enabled absent") << R"({"enable":"0"})" << false << false << false;
        QTest::newRow("unknown text keeps the default") << R"({"enabled":"yes","confirm":"yes"})" << true << false << false;
        QTest::newRow("text is not trimmed") << R"({"enabled":" false","confirm":"TRUE "})" << true << false << false;
        QTest::newRow("case-insensitive text") << R"({"enabled":"FALSE","confirm":"True"})" << false << true << false;
        // Numbers count as true unless they are zero, so -3 turns confirm on and 0.0 turns enabled
        // off.
        QTest::newRow("numbers") << R"({"enabled":0.0,"confirm":-3})" << false << true << false;
        // This pair behaves differently from enabled and enable: a snake-case value that can't be
        // read gives way to the camel-case one, and only a readable one wins, as the next row
        // shows.
        QTest::newRow("unreadable snake falls back to camel")
            << R"({"is_generating":"maybe","isGenerating":true})" << true << false << true;
        QTest::newRow("snake wins over camel") << R"({"is_generating":false,"isGenerating":true})" << true << false << false;
        QTest::newRow("container reads as the default") << R"({"enabled":[false],"is_generating":{}})" << true << false << false;
    }

    void actionFlags()
    {
        QFETCH(QString, descriptor);
        const FeedItemAction a = action(descriptor.toUtf8().constData());
        QTEST(a.enabled, "enabled");
        QTEST(a.confirm, "confirm");
        QTEST(a.isGenerating, "generating");
    }

    // Two of the rows are JSON strings: "[1]" contains valid JSON that is a list, and the other
    // holds only spaces. An empty object, by contrast, is accepted and gives an action with
    // default flags.
    void descriptorThatIsNoObject_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::newRow("number") << "5";
        QTest::newRow("null") << "null";
        QTest::newRow("list") << R"([{"key":"a"}])";
        QTest::newRow("JSON text of a list") << R"("[1]")";
        QTest::newRow("blank text") << R"("  ")";
    }

    void descriptorThatIsNoObject()
    {
        QFETCH(QString, descriptor);
        QVERIFY(!FeedItemAction::fromJson(feedJson(descriptor.toUtf8().constData())).has_value());
    }

    // Numbers are cut toward zero, text must be a whole number, unreadable values give 0, and
    // anything outside the signed 64-bit range stops at its nearer end.
    void score_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("score");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("text") << R"("12")" << qint64(12);
        QTest::newRow("padded text") << R"(" -7 ")" << qint64(-7);
        QTest::newRow("fraction truncates") << "12.9" << qint64(12);
        QTest::newRow("negative fraction toward zero") << "-12.9" << qint64(-12);
        // As a number 12.5 would be cut to 12, but as text it is not a whole number and gives 0.
        QTest::newRow("fraction as text") << R"("12.5")" << qint64(0);
        QTest::newRow("not a number") << R"("abc")" << qint64(0);
        QTest::newRow("sign only") << R"("-")" << qint64(0);
        // A boolean is not counted as a number, so true gives 0 and not 1.
        QTest::newRow("bool") << "true" << qint64(0);
        QTest::newRow("null") << "null" << qint64(0);
        // This is 2^64 - 1. Converted without a range check it would wrap to -1, and a top score
        // would sort as negative.
        QTest::newRow("unsigned beyond 64 bits") << "18446744073709551615" << max;
        QTest::newRow("text beyond 64 bits") << R"("99999999999999999999")" << max;
        QTest::newRow("negative text beyond 64 bits") << R"("-99999999999999999999")" << min;
        // The two limits themselves are still readable as text and must come through exactly, not
        // one off.
        QTest::newRow("smallest text") << R"("-9223372036854775808")" << min;
        QTest::newRow("largest text") << R"("9223372036854775807")" << max;
        // C++ leaves the conversion of a double outside the integer's range undefined, so the
        // limit has to be applied before the cast.
        QTest::newRow("huge float") << "1e300" << max;
        QTest::newRow("huge negative float") << "-1e300" << min;
    }

    void score()
    {
        QFETCH(QString, value);
        Json json = Json::object();
        // The card holds nothing but the score, which also shows that the remaining fields may be
        // absent.
        json["score"] = feedJson(value.toUtf8().constData());
        QTEST(FeedItem::fromJson(json).score, "score");
    }

    void wrongTypesFallBack()
    {
        const FeedItem item = card("wrong_types");
        QCOMPARE(item.feedItemId, "");
        QCOMPARE(item.title, "");
        QCOMPARE(item.score, 0);
        QCOMPARE(item.source, FeedItemSource{}); // JSON text not accepted for nested records
        QCOMPARE(item.userState, FeedItemUserState{});
        QCOMPARE(item.company, FeedItemCompany{});
        QVERIFY(item.tabCodes.isEmpty());
        QVERIFY(item.metrics.isEmpty());
        QVERIFY(item.actions.isEmpty());
        // A scalar of another type still becomes text in a text field, so the endpoint reads "5".
        QCOMPARE(item.detail.endpoint, "5");
        QCOMPARE(item.detail.method, "");
        QCOMPARE(item.detail.params, Json::object());
        QVERIFY(item.contentBlocks.isEmpty());
        QCOMPARE(item.data, Json::object());
        QCOMPARE(item.payload, Json::object());
        QCOMPARE(item.ext, Json::object());

        // The third text is a JSON string that contains an object. At the top level it is not
        // decoded, so it gives a default item like the others.
        for (const char *notAnObject : {"null", "[1]", "\"{\\\"title\\\":1}\"", "3"})
            QCOMPARE(FeedItem::fromJson(feedJson(notAnObject)), FeedItem{});
    }

    // The expected lists are the written format, order included. A new field must be added at its
    // place here, and metrics are absent because toJson() leaves them out.
    void toJsonKeyOrder()
    {
        const Json json = card("full").toJson();
        QCOMPARE(keysOf(json),
                 QStringList({"schema_version", "feed_item_id", "delivery_id", "object_type", "object_id", "item_type",
                              "content_subtype", "agent_tag", "tab_codes", "company", "category", "card_type",
                              "priority", "title", "summary", "level", "status", "score", "source", "actions",
                              "action_descriptors", "user_state", "detail", "content_blocks", "data", "report_time",
                              "report_title", "payload", "ext", "deeplink", "sort_time"}));
        // Indexing a const Json needs the key to exist. QCOMPARE leaves the function when it
        // fails, so this line is reached only after the list above has confirmed that "company" is
        // there.
        QCOMPARE(keysOf(json["company"]),
                 QStringList({"stock_code", "stock_name", "company_name", "exchange", "display_code"}));
        QCOMPARE(keysOf(json["source"]), QStringList({"name", "credibility", "url", "stock_code", "stock_name"}));
        QCOMPARE(keysOf(json["action_descriptors"][0]),
                 QStringList({"key", "label", "kind", "target", "style", "permission", "enabled", "confirm", "ext",
                              "endpoint", "method", "is_generating"}));
        QCOMPARE(keysOf(json["user_state"]), QStringList({"is_read", "is_favorite", "is_dismissed", "is_later"}));
        QCOMPARE(keysOf(json["detail"]), QStringList({"schema_version", "endpoint", "method", "params"}));
        QCOMPARE(json["score"], Json(12));
        QCOMPARE(json["user_state"]["is_read"], Json(true));
        QCOMPARE(json["action_descriptors"][2]["enabled"], Json(false));
        QCOMPARE(json["tab_codes"], feedJson(R"([" ", "a", "7"])"));
        // What is written is the merged ext, with the payload's report_id already in it, not just
        // the action's own parameters.
        QCOMPARE(json["action_descriptors"][0]["ext"], feedJson(R"({"report_id":9,"id":2,"z":"own"})"));
    }

    // Reading back lays the payload under parameters that already contain it. Since the action's
    // own values win, the second merge changes nothing and the items compare equal.
    void toJsonReadsBack()
    {
        FeedItem item = card("full");
        item.metrics.clear(); // not written
        QCOMPARE(FeedItem::fromJson(item.toJson()), item);
    }

    // The object type decides first, the item type is asked only if that is unknown, and
    // announcement is the result when neither matches.
    void module_data()
    {
        QTest::addColumn<QString>("objectType");
        QTest::addColumn<QString>("itemType");
        QTest::addColumn<TvrModuleType>("module");
        QTest::newRow("market") << "market_alert" << "opinion" << TvrModuleType::market;
        QTest::newRow("opinion alert") << "opinion_alert" << "" << TvrModuleType::opinion;
        // A known object type settles the module, so the item type ai_report is not consulted
        // here.
        QTest::newRow("material") << "material" << "ai_report" << TvrModuleType::announcement;
        QTest::newRow("irm") << "irm" << "" << TvrModuleType::irm;
        QTest::newRow("policy") << "policy" << "" << TvrModuleType::policy;
        QTest::newRow("research") << "research" << "opinion" << TvrModuleType::research;
        QTest::newRow("intelligence") << "intelligence" << "" << TvrModuleType::intelligence;
        QTest::newRow("ai") << "ai_report" << "" << TvrModuleType::ai;
        QTest::newRow("item type when object type unknown") << "research_factor" << "opinion" << TvrModuleType::opinion;
        QTest::newRow("item type market") << "" << "market_alert" << TvrModuleType::market;
        QTest::newRow("item type ai") << "x" << "ai_report" << TvrModuleType::ai;
        QTest::newRow("case-sensitive") << "Research" << "" << TvrModuleType::announcement;
        // The leading space makes the object type unknown. "policy" is recognised as an object
        // type but not as an item type, so the default remains.
        QTest::newRow("not trimmed") << " irm" << "policy" << TvrModuleType::announcement;
    }

    void module()
    {
        QFETCH(QString, objectType);
        QFETCH(QString, itemType);
        FeedItem item;
        item.objectType = objectType;
        item.itemType = itemType;
        QTEST(item.module(), "module");
    }

    // The code is looked up in the detail's params, then the company, then the source. Each
    // candidate is trimmed, and one that is blank after trimming passes the turn to the next.
    void detailStockCode_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("companyCode");
        QTest::addColumn<QString>("sourceCode");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric param") << R"({"stock_code":600001})" << "1" << "2" << "600001";
        QTest::newRow("param trimmed") << R"({"stock_code":" 6 "})" << "1" << "2" << "6";
        QTest::newRow("blank param, company") << R"({"stock_code":"  "})" << " 1 " << "2" << "1";
        QTest::newRow("blank param and company, source trimmed") << R"({"stock_code":" "})" << "  " << " 2 " << "2";
        QTest::newRow("nothing") << R"({})" << "" << "" << "";
    }

    void detailStockCode()
    {
        QFETCH(QString, params);
        FeedItem item;
        item.detail.params = feedJson(params.toUtf8().constData());
        QFETCH(QString, companyCode);
        QFETCH(QString, sourceCode);
        item.company.stockCode = companyCode;
        item.source.stockCode = sourceCode;
        QTEST(item.detailStockCode(), "expected");
    }

    void displayText()
    {
        FeedItem item;
        item.title = QStringLiteral(" 标题 ");
        const FeedItemActionContext context{item, action(R"({"label":"查看 "})")};
        // Neither text is trimmed: "查看 ", the separator " · " and " 标题 " are joined as they are,
        // hence the double spaces around the dot.
        QCOMPARE(context.displayText(), QString::fromUtf8("查看  \u00b7  标题 "));
    }

    // AI and download actions are recognised after trimming and without regard to case. Report and
    // knowledge targets are trimmed too, but their case must match. A target of feed_detail counts
    // as opening a report.
    void predicates_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<bool>("ai");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("knowledge");
        QTest::addColumn<bool>("download");
        QTest::newRow("ask_ai key") << R"({"key":" ASK_AI "})" << true << false << false << false;
        QTest::newRow("askai key") << R"({"key":"askai"})" << true << false << false << false;
        QTest::newRow("chat target") << R"({"target":" Create_Conversation "})" << true << false << false << false;
        QTest::newRow("label") << R"({"key":"x","label":"去问AI吧","target":""})" << true << false << false << false;
        QTest::newRow("report preview padded") << R"({"target":" report_preview "})" << false << true << false << false;
        QTest::newRow("report case differs") << R"({"target":"Report_Preview"})" << false << false << false << false;
        QTest::newRow("feed detail") << R"({"target":"feed_detail"})" << false << true << false << false;
        QTest::newRow("knowledge") << R"({"target":" knowledge_detail"})" << false << false << true << false;
        QTest::newRow("knowledge case differs") << R"({"target":"Knowledge_Detail"})" << false << false << false << false;
        // The four answers are independent: the key makes this action a download and the target
        // makes it a report as well. Callers that test one after the other decide by their order
        // which wins.
        QTest::newRow("download key and report target")
            << R"({"key":"Download","target":"report"})" << false << true << false << true;
        QTest::newRow("download target") << R"({"target":" DOWNLOAD "})" << false << false << false << true;
        QTest::newRow("nothing") << R"({"key":"share","target":"copy"})" << false << false << false << false;
    }

    void predicates()
    {
        QFETCH(QString, descriptor);
        const FeedItemAction a = action(descriptor.toUtf8().constData());
        QTEST(a.opensAiConversation(), "ai");
        QTEST(a.opensReport(), "report");
        QTEST(a.opensKnowledgeDetail(), "knowledge");
        QTEST(a.downloadsReport(), "download");
    }

    // Covers where a report request finds its id: first among the ext's own keys, then in maps
    // nested in it. The agent id falls back to "0" and the stock code to the item's, if an item is
    // given.
    void reportRequest_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<bool>("withItem");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("agentId");
        QTest::addColumn<QString>("stockCode");
        QTest::newRow("nested JSON text")
            << R"({"target":"report","ext":{"report_id":"","data":"{\u0022output_id\u0022:55}"}})" << false << true << "55" << "0" << "";
        // The outer id 7 ends the search, so the agent_id 3 inside data is not picked up and the
        // default "0" stands.
        QTest::newRow("outer id wins over nested")
            << R"({"target":"report","ext":{"id":7,"data":{"report_id":9,"agent_id":3}}})" << false << true << "7" << "0" << "";
        // The nested map that supplies the id also supplies its own agent and stock code. Its
        // agentId 4 beats the outer 1, and its "s" beats the item's code.
        QTest::newRow("nested map supplies agent and stock")
            << R"({"target":"report","ext":{"agent_id":1,"query":{"ytddId":" 8 ","agentId":4,"stockCode":"s"}}})"
            << true << true << "8" << "4" << "s";
        // The first map has no identifier and is skipped, params gives "h", and the id in args is
        // not reached.
        QTest::newRow("first nested map with an id")
            << R"({"target":"report","ext":{"ext":{"x":1},"params":{"html_id":"h"},"args":{"id":"later"}}})"
            << false << true << "h" << "0" << "";
        // Precedence follows the reader's own order of key names, not the order in the JSON:
        // objectId is written first here, yet the record id wins.
        QTest::newRow("key order: agent output record first")
            << R"({"target":"view_report","ext":{"objectId":"o","agentOutputRecordId":"r"}})" << false << true << "r" << "0" << "";
        QTest::newRow("empty agent id, no item")
            << R"({"target":"report_preview","ext":{"reportId":"r1","agent_id":""}})" << false << true << "r1" << "0" << "";
        QTest::newRow("item supplies the stock code")
            << R"({"target":"report_preview","ext":{"reportId":"r1","agent_id":" 5 "}})" << true << true << "r1" << "5" << "600001";
        QTest::newRow("own stock code wins")
            << R"({"target":"report","ext":{"id":1,"stock_code":" 000001 "}})" << true << true << "1" << "0" << "000001";
        QTest::newRow("download target") << R"({"target":"download","ext":{"id":1}})" << false << false << "" << "" << "";
        QTest::newRow("no identifier") << R"({"target":"report","ext":{"id":"  ","data":"no json"}})" << true << false << "" << "" << "";
    }

    void reportRequest()
    {
        QFETCH(QString, descriptor);
        QFETCH(bool, withItem);
        QFETCH(bool, present);
        FeedItem item;
        item.company.stockCode = QStringLiteral("600001");
        const FeedItemAction a = action(descriptor.toUtf8().constData());
        const auto request = FeedReportActionRequest::from(a, withItem ? &item : nullptr);
        QCOMPARE(request.has_value(), present);
        // The context object has to give the same answer as the direct call. It always holds an
        // item, so rows without one can't be compared this way.
        if (withItem)
            QCOMPARE((FeedItemActionContext{item, a}.reportRequest()), request);
        // An absent request has no fields to read. The empty id columns of those rows are
        // placeholders and are not compared.
        if (!request)
            return;
        QTEST(request->reportId, "reportId");
        QTEST(request->agentId, "agentId");
        QTEST(request->stockCode, "stockCode");
    }

    // Downloads accept less than report views do: html_id is not taken as an id and nested maps
    // are not searched. The same ext can therefore open a report and still give no download.
    void downloadRequest_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("agentId");
        QTest::addColumn<QString>("stockCode");
        QTest::newRow("padded output record id") << R"({"key":"download","ext":{"output_record_id":" 12 "}})" << true << "12" << "0" << "600001";
        QTest::newRow("report id first, camel agent")
            << R"({"target":"download","ext":{"id":1,"reportId":2,"agentId":9,"stockCode":"s"}})" << true << "2" << "9" << "s";
        QTest::newRow("only other identifier keys") << R"({"key":"download","ext":{"html_id":3}})" << false << "" << "" << "";
        QTest::newRow("no nested search") << R"({"key":"download","ext":{"data":{"id":3}}})" << false << "" << "" << "";
        QTest::newRow("not a download") << R"({"target":"report","ext":{"id":3}})" << false << "" << "" << "";
    }

    void downloadRequest()
    {
        QFETCH(QString, descriptor);
        FeedItem item;
        // The company code is left empty so that the lookup goes on to the source, whose padded
        // code must come out trimmed as "600001".
        item.source.stockCode = QStringLiteral(" 600001 ");
        const auto request = FeedReportDownloadRequest::from(action(descriptor.toUtf8().constData()), item);
        QTEST(request.has_value(), "present");
        if (!request)
            return;
        QTEST(request->reportId, "reportId");
        QTEST(request->agentId, "agentId");
        QTEST(request->stockCode, "stockCode");
    }

    // A knowledge request needs the right target, an id and a file type together. Without an agent
    // id the field stays empty, where the report requests would hold "0".
    void knowledgeRequest_data()
    {
        QTest::addColumn<QString>("descriptor");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("fileType");
        QTest::addColumn<QString>("agentId");
        QTest::addColumn<bool>("direct");
        QTest::newRow("kb id and numeric type") << R"({"target":"knowledge_detail","ext":{"kb_id":"k","type":3}})" << true << "k" << "3" << "" << false;
        // Several preferences in one row: knowledge_id 2 beats id 1, fileType beats type, the
        // agent id is trimmed to "4", and the text "1" turns the direct source on.
        QTest::newRow("knowledge id first, direct source")
            << R"({"target":"knowledge_detail","ext":{"id":1,"knowledge_id":2,"fileType":"pdf","type":"x","agentId":" 4 ","uses_direct_source":"1"}})"
            << true << "2" << "pdf" << "4" << true;
        QTest::newRow("id without file type") << R"({"target":"knowledge_detail","ext":{"id":1}})" << false << "" << "" << "" << false;
        QTest::newRow("file type without id") << R"({"target":"knowledge_detail","ext":{"file_type":"pdf"}})" << false << "" << "" << "" << false;
        QTest::newRow("other target") << R"({"target":"report","ext":{"id":1,"type":2}})" << false << "" << "" << "" << false;
    }

    void knowledgeRequest()
    {
        QFETCH(QString, descriptor);
        const FeedItemAction a = action(descriptor.toUtf8().constData());
        const auto request = FeedKnowledgeDetailRequest::from(a);
        // Compared before the presence check, so that rows without a request also confirm that
        // both ways agree. The item is a default one, as nothing from a card is needed here.
        QCOMPARE((FeedItemActionContext{FeedItem{}, a}.knowledgeRequest()), request);
        QTEST(request.has_value(), "present");
        if (!request)
            return;
        QTEST(request->id, "id");
        QTEST(request->fileType, "fileType");
        QTEST(request->agentId, "agentId");
        QTEST(request->usesDirectSource, "direct");
        QCOMPARE(request->stockCode, "");
    }

    // The filled card shows values being passed through, and the second item shows what replaces
    // blank ones.
    void detailRequestFromItem()
    {
        const FeedDetailRequest full = FeedDetailRequest::fromItem(card("full"));
        QCOMPARE(full.feedItemId, "f-1");
        QCOMPARE(full.objectId, "o-1");
        QCOMPARE(full.objectType, "research");
        // The code in the detail's params goes ahead of the source's 600002 and arrives as text.
        QCOMPARE(full.stockCode, "600003");
        QCOMPARE(full.stockName, "甲公司");
        QCOMPARE(full.endpoint, "/api/v2/feed/detail_x");
        QCOMPARE(full.method, "get"); // passed on as sent
        QCOMPARE(full.params, feedJson(R"({"stock_code":600003,"k":"v"})"));

        // Blank endpoint and method get defaults. The stock name skips the blank company entry and
        // takes the source's, trimmed to 乙, so the company name 丙 isn't needed. The feed item id
        // keeps its spaces, so trimming is not applied across the board.
        FeedItem item;
        item.feedItemId = QStringLiteral(" id ");
        item.detail.endpoint = QStringLiteral("  ");
        item.detail.method = QStringLiteral(" ");
        item.company.stockName = QStringLiteral(" ");
        item.source.stockName = QStringLiteral(" 乙 ");
        item.company.companyName = QStringLiteral("丙");
        const FeedDetailRequest fallback = FeedDetailRequest::fromItem(item);
        QCOMPARE(fallback.feedItemId, " id ");
        QCOMPARE(fallback.endpoint, "/api/v2/feed/detail");
        QCOMPARE(fallback.method, "POST");
        QCOMPARE(fallback.stockName, "乙");
        QCOMPARE(fallback.params, Json::object());
    }
};

// As the class with Q_OBJECT lives in this .cpp, its moc output is included below; without it the
// meta-object code would be missing at link time.
TVR_TEST_GUILESS_MAIN(TstFeedModels)
#include "tst_feed_models.moc"
