/*
 * Feeds JSON payloads to the tap builders for workbench rows, communication materials and the
 * daily brief, then compares the context that a tap would send onward, or checks that nothing is
 * sent. The three table-driven tap tests share one layout: the _data slot calls columns() before
 * adding rows through addExpectation(), the test slot parses the input and picks a builder by the
 * "tap" text, and check() reads the expected values back. A few smaller tests cover the feed items
 * built for rows, the recognition of ask-AI actions, the choice of knowledge list, the layout of
 * the action bar and the brief's texts.
 */
#include "support/test_main.h"
#include "views_models/feed/agent_workbench_taps.h"
#include "views_models/feed/market_value_brief_actions.h"
#include "views_models/feed/value_communication_taps.h"

#include <QtTest>

using namespace tvr;

namespace {

// toStdString() encodes as UTF-8, so the Chinese text in the literals reaches the parser intact.
Json parsed(const QString &json)
{
    return Json::parse(json.toStdString());
}

// The card that surrounds the tapped row. Its stock code turns up as stock_code in many expected
// exts, and its id "card-1" in a result shows that the card itself was sent instead of an item
// made from the row.
FeedItem tappedCard()
{
    FeedItem item;
    item.feedItemId = QStringLiteral("card-1");
    item.objectType = QStringLiteral("aggregate_card");
    item.company.stockCode = QStringLiteral("600519");
    item.company.stockName = QStringLiteral("云岭酿造");
    return item;
}

// What a tap delivered, in one comparable line per field.
struct Delivered
{
    // These two tell a context that carries the row's item from one that carries the card.
    QString itemId;
    QString itemObjectType;
    QString key, label, kind, target, endpoint, method;
    bool enabled = false;
    Json ext;
};

// Fills Delivered by position, so the values must follow the order of its fields. Most of them are
// strings, so two swapped ones would still compile and only show up as failed comparisons.
Delivered delivered(const FeedItemActionContext &context)
{
    const FeedItemAction &a = context.action;
    return {context.item.feedItemId, context.item.objectType, a.key, a.label, a.kind, a.target, a.endpoint,
            a.method, a.enabled, a.ext};
}

// Streams the values in the order in which columns() declares them; the two must change together.
// The defaults suit rows that send nothing, where check() stops before it reads them, and an ext
// left out means that an empty object is expected.
void addExpectation(const char *name, const QString &tap, const QString &input, bool sent, const QString &itemId = {},
                    const QString &objectType = {}, const QStringList &fields = {}, const QString &ext = "{}",
                    bool enabled = true)
{
    QTest::newRow(name) << tap << input << sent << itemId << objectType << fields << ext << enabled;
}

// One JSON object holding the entries of every part.
QString merged(const QStringList &parts)
{
    // Starts from an object so that an empty list gives {} instead of null. The merge is shallow:
    // when two parts share a top-level key, the later part replaces the whole value.
    Json all = Json::object();
    for (const QString &part : parts) {
        // Kept in a named variable because items() refers to the object while the loop runs; a
        // temporary inside the loop header could be gone by then.
        const Json object = parsed(part);
        for (const auto &[key, value] : object.items())
            all[key] = value;
    }
    return QString::fromStdString(all.dump());
}

} // namespace

class TstSpecialCardTaps : public QObject
{
    Q_OBJECT

private:
    // Must run before the first addExpectation() of a _data slot. The names are the ones that
    // QFETCH and QTEST look up in the test slots and in check().
    static void columns()
    {
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("objectType");
        // key, label, kind, target, endpoint, method
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("enabled");
    }

    // Can fetch columns itself, because QFETCH looks them up in the current data row. A failed
    // comparison returns from here and not from the calling slot, so callers make this their last
    // statement.
    static void check(const std::optional<FeedItemActionContext> &context)
    {
        QFETCH(bool, sent);
        // Returns on a mismatch, so an empty context is not dereferenced below when a tap was
        // expected.
        QCOMPARE(context.has_value(), sent);
        if (!sent)
            return;
        // From here on the context holds a value, since it matched a true "sent".
        const Delivered d = delivered(*context);
        QTEST(d.itemId, "itemId");
        QTEST(d.itemObjectType, "objectType");
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        QTEST((QStringList{d.key, d.label, d.kind, d.target, d.endpoint, d.method}), "fields");
        // The expected ext is parsed and dumped again, so spacing in the literal does not matter.
        // The order of keys does: the text is compared, and Json keeps insertion order, as the
        // unsorted keys expected in materialFeedItem() show.
        QFETCH(QString, ext);
        QCOMPARE(QString::fromStdString(d.ext.dump()), QString::fromStdString(parsed(ext).dump()));
        QTEST(d.enabled, "enabled");
        // Holds for every row that sends something: a tap leaves these three unset.
        QVERIFY(!context->action.confirm);
        QVERIFY(!context->action.isGenerating);
        QVERIFY(context->action.permission.isEmpty());
    }

private slots:
    // input: {"row": row object, "action": action object, "override": text, "fallback": text}
    void agentWorkbench_data()
    {
        columns();
        // The object type expected when the context carries an item made from the row.
        const QString row = "agent_workbench_item";
        // The override is trimmed and beats the row's own type: " 6 " against "1" gives file_type
        // "6".
        addExpectation("question row under tab type 6", "knowledge",
                       R"({"row":{"id":"q1","title":"分红","type":"1","agent_id":"7"},"override":" 6 "})", true, "q1", row,
                       {"view_knowledge_detail", "查看详情", "navigate", "knowledge_detail", "", ""},
                       R"({"id":"q1","file_type":"6","agent_id":"7","stock_code":"600519","uses_direct_source":false})");
        // With no type in the row and no override, the fallback "1" is used. The missing agent id
        // is sent as empty text, not left out.
        addExpectation("opinion without file type takes 1", "knowledge",
                       R"({"row":{"id":"s1","title":"报道"},"fallback":"1"})", true, "s1", row,
                       {"view_knowledge_detail", "查看详情", "navigate", "knowledge_detail", "", ""},
                       R"({"id":"s1","file_type":"1","agent_id":"","stock_code":"600519","uses_direct_source":false})");
        // The ext takes its id from kb_id, "k9", while the item keeps the row's id "r1". The
        // number 3 becomes the text "3", and a source_url that isn't blank sets
        // uses_direct_source.
        addExpectation("report file with a source url is direct", "knowledge",
                       R"({"row":{"id":"r1","kb_id":"k9","title":"研报","file_type":3,"source_url":"  file-x "}})", true,
                       "r1", row, {"view_knowledge_detail", "查看详情", "navigate", "knowledge_detail", "", ""},
                       R"({"id":"k9","file_type":"3","agent_id":"","stock_code":"600519","uses_direct_source":true})");
        // The row has an id but no type, fallback or override, so there is no file type to open it
        // with.
        addExpectation("intelligence row without file type", "knowledge", R"({"row":{"id":"i1","title":"情报"}})", false);
        // The reverse case: the type is known, but a knowledge tap needs an id.
        addExpectation("knowledge row without id", "knowledge", R"({"row":{"title":"无","type":"6"}})", false);
        // Unlike a knowledge tap, this one goes out with an empty id. The html is trimmed, and the
        // agent id is also read from the key "agentId".
        addExpectation("proofreading row without id still sent", "verify",
                       R"({"row":{"title":"公告","verify_html":" <b>ok</b> ","agentId":"3"}})", true, "", row,
                       {"view_report", "查看详情", "navigate", "report_preview", "", ""},
                       R"({"id":"","verify_html":"<b>ok</b>","agent_id":"3","stock_code":"600519"})");
        // output_record_id goes into the ext in place of the row's id, so the item has "o1" and
        // the ext "rec".
        addExpectation("output row", "output", R"({"row":{"id":"o1","title":"日报","output_record_id":"rec"}})", true,
                       "o1", row, {"view_report", "查阅", "navigate", "report_preview", "", ""},
                       R"({"id":"rec","agent_id":"","stock_code":"600519"})");
        addExpectation("output row without any id", "output", R"({"row":{"title":"日报"}})", false);
        // The reply action is picked over the "view" action before it and lends its key and
        // method, but the label is the fixed 问AI, not its own. Its disabled state is passed on in
        // the context, whereas the "disabled action" row further down sends nothing.
        addExpectation("investor ask AI with reply action", "askAi",
                       R"({"row":{"id":"q2","title":" 何时分红 ","type":"6","actions":[{"key":"view","label":"看"},
                           {"key":"reply_suggestion","label":"回复建议","style":"accent","method":"post","enabled":false}]}})",
                       true, "q2", row, {"reply_suggestion", "问AI", "ai", "ai_chat", "", "post"},
                       R"({"id":"q2","type":"6","title":"何时分红"})", false);
        // With no matching action the key falls back to "ask_ai". A row without a type gives a
        // null type in the ext, not a missing key.
        addExpectation("investor ask AI without action", "askAi", R"({"row":{"id":"q3","title":"问"}})", true, "q3", row,
                       {"ask_ai", "问AI", "ai", "ai_chat", "", ""}, R"({"id":"q3","type":null,"title":"问"})");
        // The title is trimmed first, so two spaces count as no title.
        addExpectation("investor ask AI without title", "askAi", R"({"row":{"id":"q4","title":"  "}})", false);
        // Empty params are filled from the row, with the number 8 as the type when none is given.
        addExpectation("material reply suggestion", "material",
                       R"({"row":{"id":"m1","title":"问答稿"},"action":{"key":"reply_suggestion","label":"生成回复","params":{}}})",
                       true, "m1", row, {"reply_suggestion", "生成回复", "ai", "ai_chat", "", ""},
                       R"({"id":"m1","type":8,"title":"问答稿"})");
        // The params, given here under "ext", win over the row: id "p" and type "5" stay and only
        // the title is added, at the end. The key "x" says nothing about AI, so the label marks
        // the action, and the blank kind becomes "ai".
        addExpectation("material ask AI keeps params type", "material",
                       R"({"row":{"title":"稿"},"action":{"key":"x","label":"问AI","kind":" ","ext":{"id":"p","type":"5","k":1}}})",
                       true, "", row, {"x", "问AI", "ai", "ai_chat", "", ""}, R"({"id":"p","type":"5","k":1,"title":"稿"})");
        // An action that isn't an ask-AI one is sent with the card as its item and its own fields
        // unchanged, with no id or title added to the ext.
        addExpectation("material plain action goes with the card", "material",
                       R"({"row":{"id":"m2","title":"稿"},"action":{"key":"publish","label":"发布","kind":"call","style":"primary",
                           "endpoint":"/api/v2/materials/publish","method":"POST","params":{"id":"m2"}}})",
                       true, "card-1", "aggregate_card", {"publish", "发布", "call", "", "/api/v2/materials/publish", "POST"},
                       R"({"id":"m2"})");
        // The text "false" counts as disabled, just like the boolean.
        addExpectation("disabled action", "action", R"({"action":{"key":"a","label":"A","enabled":"false"}})", false);
        addExpectation("keyless action", "action", R"({"action":{"label":"A"}})", false);
    }

    // Runs one row of the table. A missing "row" or "action" is read from an empty object, and
    // missing texts are empty, so the inputs name only what they need.
    void agentWorkbench()
    {
        QFETCH(QString, tap);
        QFETCH(QString, input);
        const Json in = parsed(input);
        const AgentWorkbenchListItem row = AgentWorkbenchListItem::fromJson(in.value("row", Json::object()));
        const AgentWorkbenchAction action = AgentWorkbenchAction::fromJson(in.value("action", Json::object()));
        std::optional<FeedItemActionContext> context;
        // The fallback comes before the override in this call. Both are strings, so swapping them
        // would compile.
        if (tap == u"knowledge")
            context = AgentWorkbenchTaps::knowledgeItemTap(tappedCard(), row, toQString(in.value("fallback", "")),
                                                           toQString(in.value("override", "")));
        else if (tap == u"verify")
            context = AgentWorkbenchTaps::verifyResultTap(tappedCard(), row);
        else if (tap == u"output")
            context = AgentWorkbenchTaps::outputItemTap(tappedCard(), row);
        else if (tap == u"askAi")
            context = AgentWorkbenchTaps::investorItemAskAi(tappedCard(), row);
        else if (tap == u"material")
            context = AgentWorkbenchTaps::materialItemAction(tappedCard(), row, action);
        else
            context = AgentWorkbenchTaps::action(tappedCard(), action);
        check(context);
    }

    // The item made from a row has the row's id as both feedItemId and objectId, takes the value
    // of the status object and not its display text, and uses the url for the source and the
    // deeplink. The company comes from the card.
    void rowFeedItem()
    {
        const AgentWorkbenchListItem row = AgentWorkbenchListItem::fromJson(parsed(
            R"({"id":"r","title":"T","summary":"S","level":"高","status":{"value":"passed","text":"通过"},
                "file_type":"3","source_name":"源","url":"u-link","time":"2026-12-01"})"));
        const FeedItem item = AgentWorkbenchTaps::feedItemForListItem(tappedCard(), row);
        QCOMPARE(item.feedItemId, QStringLiteral("r"));
        QCOMPARE(item.objectId, QStringLiteral("r"));
        QCOMPARE(item.itemType, QStringLiteral("3"));
        QCOMPARE(item.summary, QStringLiteral("S"));
        QCOMPARE(item.status, QStringLiteral("passed"));
        QCOMPARE(item.source.name, QStringLiteral("源"));
        QCOMPARE(item.source.url, QStringLiteral("u-link"));
        QCOMPARE(item.source.stockCode, QStringLiteral("600519"));
        QCOMPARE(item.deeplink, QStringLiteral("u-link"));
        QCOMPARE(item.sortTime, QStringLiteral("2026-12-01"));
        QCOMPARE(item.company, tappedCard().company);
        // The row's raw JSON travels along as the item's data.
        QCOMPARE(item.data, row.raw);
    }

    // Most positive rows set just one telling field, to show that key, kind, target or label is
    // enough on its own. Keys, kinds and targets match in any case and may have blanks around them
    // where a row shows it.
    void askAiActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("askAi");
        QTest::newRow("key ask_ai") << R"({"key":" ASK_AI "})" << true;
        QTest::newRow("key reply_advice") << R"({"key":"reply_advice"})" << true;
        QTest::newRow("kind ai") << R"({"key":"x","kind":" AI "})" << true;
        QTest::newRow("target ai_chat") << R"({"target":"Ai_Chat"})" << true;
        QTest::newRow("label 让AI回复") << R"({"label":" 让AI回复 "})" << true;
        // Labels are matched with their case: 问AI counts, 问ai does not.
        QTest::newRow("label 问ai lower") << R"({"label":"问ai"})" << false;
        QTest::newRow("view") << R"({"key":"view","label":"查看"})" << false;
    }

    void askAiActions()
    {
        QFETCH(QString, action);
        QTEST(AgentWorkbenchTaps::isAskAiAction(AgentWorkbenchAction::fromJson(parsed(action))), "askAi");
    }

    // The rows check which sign wins when a tab offers several. The kind is stored as an int so
    // that -1 can stand for no target.
    void knowledgeTargets_data()
    {
        using Kind = InvestorKnowledgeListTarget::Kind;
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("kind"); // -1: no target
        QTest::newRow("type 6") << R"({"key":"a","label":"A","type":"6"})" << int(Kind::investorQuestions);
        // The tab has no type of its own and its first item has none either, so the "4" of the
        // second item decides.
        QTest::newRow("type from items") << R"({"key":"a","label":"A","items":[{"title":"x"},{"title":"y","file_type":"4"}]})"
                                         << int(Kind::institutionalResearch);
        // The key points to media and the label to questions; questions are expected to win.
        QTest::newRow("question before media") << R"({"key":"media_report","label":"投资者提问"})"
                                               << int(Kind::investorQuestions);
        // This label contains both names, so the longer one has to be tested first or company
        // reports would land in the wrong list.
        QTest::newRow("公司研报 before 研报") << R"({"key":"r","label":"公司研报"})" << int(Kind::companyReports);
        QTest::newRow("调研") << R"({"key":"r","label":"机构调研"})" << int(Kind::institutionalResearch);
        QTest::newRow("media words") << R"({"key":"x","label":"媒体"})" << int(Kind::mediaReports);
        QTest::newRow("nothing telling") << R"({"key":"x","label":"其他"})" << -1;
        QTest::newRow("no tab") << "" << -1;
    }

    void knowledgeTargets()
    {
        QFETCH(QString, tab);
        QFETCH(int, kind);
        std::optional<AgentWorkbenchTab> read;
        // The empty text stands for a missing tab and isn't valid JSON, so it must not reach the
        // parser.
        if (!tab.isEmpty())
            read = AgentWorkbenchTab::fromJson(parsed(tab));
        // Takes a pointer, null when there is no tab. The optional outlives the call, so the
        // address stays valid.
        const auto target = AgentWorkbenchTaps::investorKnowledgeListTargetFor(read ? &*read : nullptr);
        QCOMPARE(target ? int(target->kind) : -1, kind);
    }

    // input: {"material": material object, "action": action object}
    void valueCommunication_data()
    {
        columns();
        // The item expected here is the material, even for a plain endpoint action, which in the
        // workbench table goes with the card.
        const QString material = "value_communication_material";
        // A material without an agent id sends "0", where a workbench row sends empty text.
        addExpectation("row tap", "tap", R"({"material":{"id":"m1","title":"T"}})", true, "m1", material,
                       {"view_report", "查阅", "navigate", "report_preview", "", ""},
                       R"({"id":"m1","agent_id":"0","stock_code":"600519"})");
        addExpectation("row tap without id", "tap", R"({"material":{"id":"  ","title":"T"}})", false);
        // The blank type is replaced by 8 in its old place, so it stays ahead of x, while id and
        // title are added behind. The key is trimmed but keeps its capitals, and the endpoint is
        // dropped although the method is kept.
        addExpectation("ask AI with blank type", "action",
                       R"({"material":{"id":"m1","title":"标题"},"action":{"key":" AskAI ","label":"问AI","method":"post",
                           "endpoint":"/x","params":{"type":"","x":1}}})",
                       true, "m1", material, {"AskAI", "问AI", "ai", "ai_chat", "", "post"},
                       R"({"type":8,"x":1,"id":"m1","title":"标题"})");
        // Kind and target stay empty, and the ext is just the params, without id or title.
        addExpectation("endpoint action keeps params", "action",
                       R"({"material":{"id":"m1","title":"标题"},"action":{"key":"share","label":"分发",
                           "endpoint":"/api/v2/materials/share","method":"POST","params":{"channel":"wx"}}})",
                       true, "m1", material, {"share", "分发", "", "", "/api/v2/materials/share", "POST"},
                       R"({"channel":"wx"})");
        // The endpoint is trimmed before it is tested, so blanks count as none.
        addExpectation("blank endpoint does nothing", "action",
                       R"({"material":{"id":"m1"},"action":{"key":"share","label":"分发","endpoint":"  "}})", false);
        // Being disabled also stops an ask-AI action here, unlike the investor ask-AI tap of the
        // workbench.
        addExpectation("disabled action does nothing", "action",
                       R"({"material":{"id":"m1"},"action":{"key":"ask_ai","label":"问AI","enabled":false}})", false);
    }

    void valueCommunication()
    {
        QFETCH(QString, tap);
        QFETCH(QString, input);
        const Json in = parsed(input);
        const ValueCommunicationMaterial material = ValueCommunicationMaterial::fromJson(in.value("material", Json::object()));
        const ValueCommunicationMaterialAction action =
            ValueCommunicationMaterialAction::fromJson(in.value("action", Json::object()));
        // A row tap ignores the action, which in that case was read from an empty object.
        check(tap == u"tap" ? ValueCommunicationTaps::materialTap(tappedCard(), material)
                            : ValueCommunicationTaps::materialAction(tappedCard(), material, action));
    }

    // Checks where the item's fields come from: the source name from source_title, the item type
    // from resource_type and the sort time from updated_at. The card type is a fixed text that
    // does not appear in the input.
    void materialFeedItem()
    {
        const ValueCommunicationMaterial material = ValueCommunicationMaterial::fromJson(parsed(
            R"({"id":"m","title":"T","source_title":"年报","summary":"S","updated_at":"u","resource_type":"doc",
                "url":"f-link","report_type":2})"));
        const FeedItem item = ValueCommunicationTaps::feedItemForMaterial(tappedCard(), material);
        QCOMPARE(item.objectType, QStringLiteral("value_communication_material"));
        QCOMPARE(item.cardType, QStringLiteral("价值传播物料"));
        QCOMPARE(item.itemType, QStringLiteral("doc"));
        QCOMPARE(item.source.name, QStringLiteral("年报"));
        QCOMPARE(item.source.stockCode, QStringLiteral("600519"));
        QCOMPARE(item.deeplink, QStringLiteral("f-link"));
        QCOMPARE(item.sortTime, QStringLiteral("u"));
        // report_type is last in the input but comes before resource_type and url here, so the
        // data is written out in an order of its own and isn't the received object as it stood.
        QCOMPARE(QString::fromStdString(item.data.dump()),
                 QStringLiteral(R"({"id":"m","title":"T","source_title":"年报","summary":"S","updated_at":"u","report_type":2,"resource_type":"doc","url":"f-link"})"));
    }

    // input: the daily brief's data; "index" picks the bar button or history row.
    void dailyBrief_data()
    {
        columns();
        // The plan has a label of its own beside the card's descriptor, which is labelled 查看报告.
        const QString plan =
            R"({"restructuring_plan":{"label":"并购重组方案","card":{"feed_item_id":"plan-1","object_type":"report",
                 "action_descriptors":[{"key":"view_report","label":"查看报告","target":"report_preview","ext":{"object_id":"p9"}}]}}})";
        // Four actions, of which the "run" one, labelled as letting AI carry out the plan, gets no
        // place in the bar. The bar indexes are therefore 0 for ask_ai, 1 for ai-execute and 2 for
        // download.
        const QString report =
            R"({"analysis_report":{"card":{"feed_item_id":"ana-1","object_type":"report","action_descriptors":[
                 {"key":"ask_ai","label":"问AI","target":"ai_chat"},
                 {"key":"ai-execute","label":"执行"},
                 {"key":"run","label":"让AI执行方案"},
                 {"key":"download","label":"下载","enabled":false}]}}})";
        const QString brief =
            R"({"daily_brief":{"latest":{"feed_item_id":"d-1","object_type":"brief","action_descriptors":[
                 {"key":"view_report","label":"查阅","target":"report_preview","ext":{"id":"d-1"}}]},
               "history":[{"feed_item_id":"h-1","action_descriptors":[{"key":"open","label":"看","target":"feed_detail"}]},
                          {"feed_item_id":"h-2"}]}})";
        // The plan's label replaces the descriptor's, and object_id "p9" is sent under the key
        // "id".
        addExpectation("plan button", "plan", merged({plan, report}), true, "plan-1", "report",
                       {"view_report", "并购重组方案", "", "report_preview", "", ""}, R"({"id":"p9"})");
        addExpectation("ask AI button with the analysis item", "bar:0", report, true, "ana-1", "report",
                       {"ask_ai", "问AI", "", "ai_chat", "", ""});
        addExpectation("hyphenated ai-execute is shown", "bar:1", report, true, "ana-1", "report",
                       {"ai-execute", "执行", "", "", "", ""});
        // Index 2 reaches the download action because "run" was left out. The button is still in
        // the bar, but tapping it sends nothing.
        addExpectation("disabled button sends nothing", "bar:2", report, false);
        addExpectation("latest brief", "latest", brief, true, "d-1", "brief",
                       {"view_report", "查阅", "", "report_preview", "", ""}, R"({"id":"d-1"})");
        // The history entry has no object_type, and the card's own is not filled in for it.
        addExpectation("history row", "history:0", brief, true, "h-1", "",
                       {"open", "看", "", "feed_detail", "", ""});
        addExpectation("history row without report action", "history:1", brief, false);
        // With no brief in the data, the card's item stands in; it has no action to open, so
        // nothing is sent.
        addExpectation("no latest: the card's own item without actions", "latest", "{}", false);
    }

    void dailyBrief()
    {
        QFETCH(QString, tap);
        QFETCH(QString, input);
        // The data must be set before fromFeedItem() reads the item.
        FeedItem item = tappedCard();
        item.data = parsed(input);
        const MarketValueDailyBriefData data = MarketValueDailyBriefData::fromFeedItem(item);
        // "history:1" gives 1. A tap without a colon has an empty second section, which converts
        // to 0 and isn't used.
        const int index = tap.section(u':', 1).toInt();
        std::optional<FeedItemActionContext> context;
        if (tap == u"plan") {
            context = MarketValueBriefActions::planTap(data, item);
        } else if (tap.startsWith(u"bar")) {
            const auto bar = MarketValueBriefActions::actionBar(data, item);
            // Checks the bound before the list is indexed, so an action missing from the bar fails
            // this row instead of reading past the end.
            QVERIFY(index < bar.others.size());
            context = MarketValueBriefActions::actionTap(data, item, bar.others[index].action);
        } else if (tap == u"latest") {
            context = MarketValueBriefActions::latestTap(data, item);
        } else {
            // The remaining taps are the history ones. They get the row's item alone, without the
            // card.
            context = MarketValueBriefActions::historyTap(data.historyItems().at(index));
        }
        check(context);
    }

    // Covers how the bar splits its actions: one goes to the plan slot, one is left out and two
    // are listed. The second half changes the plan's label and builds the bar again.
    void actionBarLayout()
    {
        FeedItem item = tappedCard();
        item.data = parsed(R"({"analysis_report":{"card":{"feed_item_id":"a","action_descriptors":[
            {"key":"Restructuring-Plan","label":"重组","style":"primary","ext":{"objectId":"o"}},
            {"key":"share","label":"分享","style":" Primary "},{"key":"ask","label":"问AI","target":"ai_chat"},
            {"key":"execute_ai","label":"执行"}]}}})");
        const auto bar = MarketValueBriefActions::actionBar(MarketValueDailyBriefData::fromFeedItem(item), item);
        QVERIFY(bar.plan);
        // The plan is recognised despite its capitals and hyphen, and the key is passed on as
        // written.
        QCOMPARE(bar.plan->action.key, QStringLiteral("Restructuring-Plan"));
        QCOMPARE(bar.plan->action.ext, parsed(R"({"id":"o"})"));
        QVERIFY(!bar.planAtLeft);
        QVERIFY(bar.plan->primary);
        // Four actions, less the plan and execute_ai, leave share and ask. The key "ai-execute"
        // does get a button in the daily brief rows, so the two spellings are treated differently.
        QCOMPARE(bar.others.size(), 2);
        // " Primary " is trimmed and matched in any case.
        QVERIFY(bar.others[0].primary && !bar.others[0].accent);
        // No style is given; the ask-AI action gets the accent look by itself.
        QVERIFY(!bar.others[1].primary && bar.others[1].accent);

        // Only the label changes. With this text the plan moves to the left and takes the accent
        // look, although its style still says primary.
        item.data["analysis_report"]["card"]["action_descriptors"][0]["label"] = "并购重组方案";
        const auto left = MarketValueBriefActions::actionBar(MarketValueDailyBriefData::fromFeedItem(item), item);
        QVERIFY(left.planAtLeft);
        QVERIFY(left.plan->accent && !left.plan->primary);
    }

    // Statuses are trimmed and matched in any case, and an empty one reads as finished.
    void briefTexts()
    {
        QCOMPARE(MarketValueBriefActions::generatedStatusText(QStringLiteral(" RUNNING ")), QStringLiteral("生成中"));
        QCOMPARE(MarketValueBriefActions::generatedStatusText(QStringLiteral("ERROR")), QStringLiteral("生成失败"));
        QCOMPARE(MarketValueBriefActions::generatedStatusText(QString()), QStringLiteral("已生成"));
        MarketValueDailyBriefData data;
        // The title between 《 and 》 is lifted out and put into a new sentence, so 根据…更新 becomes
        // 依据…自动更新.
        data.sourceText = QStringLiteral("根据《2026年三季报》更新");
        QCOMPARE(MarketValueBriefActions::reportMetaText(data), QStringLiteral("依据《2026年三季报》自动更新"));
        // The time is trimmed and put in front with a dot between; without a time, as above, the
        // dot is left out too.
        data.analysisReportTime = QStringLiteral(" 2026-12-14 ");
        QCOMPARE(MarketValueBriefActions::reportMetaText(data),
                 QStringLiteral("2026-12-14 · 依据《2026年三季报》自动更新"));
        // Empty brackets hold no title, so the source text is shown unchanged.
        data.sourceText = QStringLiteral("根据《》更新");
        QCOMPARE(MarketValueBriefActions::reportMetaText(data), QStringLiteral("2026-12-14 · 根据《》更新"));
    }
};

TVR_TEST_APPLESS_MAIN(TstSpecialCardTaps)
#include "tst_special_card_taps.moc"
