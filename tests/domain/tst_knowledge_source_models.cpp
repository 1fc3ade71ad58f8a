/*
 * Checks how loosely shaped JSON becomes categories, sources, details, companies, reply
 * suggestions and chart cards, and how times and HTML are turned into display text. Most tests are
 * tables: a data slot lists JSON beside the expected value, and its partner parses the row, calls
 * one reader and compares. Expected times rest on two shared settings, the process time zone set
 * once in initTestCase and the fixed moment returned by now(). Zone setup must therefore come
 * before any local QDateTime is built, including those built in data slots.
 */
#include "data/repositories/knowledge_source_readers.h"
#include "domain/models/knowledge_chart_card.h"
#include "domain/models/knowledge_source.h"
#include "support/test_main.h"

#include <QtTest>

#include <ctime>

using namespace tvr;
using namespace tvr::knowledge;

namespace {

// For literals written in the tests. Json::parse throws on malformed text, so a typo in a literal
// ends the test instead of reaching a reader as an empty value.
Json parse(const char *text)
{
    return Json::parse(text);
}

// Midday in the test's zone (Asia/Shanghai, eight hours ahead of UTC).
QDateTime now()
{
    // The time carries no zone, so it is read as local time. Being a function rather than a
    // namespace-level constant, it is evaluated after initTestCase has set the zone. The fixed
    // date decides which rows count as today (2026-06-15) or as this year.
    return QDateTime(QDate(2026, 6, 15), QTime(12, 0));
}

} // namespace

// Qt Test runs initTestCase first, then calls each slot once per row of the data slot with the
// same name plus "_data". QFETCH looks columns up by name and type, so a renamed column has to
// change in both places.
class TstKnowledgeSourceModels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A zone away from UTC, so zoned times that were shown in UTC show up.
        qputenv("TZ", "Asia/Shanghai");
        // Setting the variable alone need not affect a C library that has already read its zone;
        // tzset makes it read TZ again.
        tzset();
        // Stops here if the zone did not take effect, for example on a machine without zone data,
        // instead of letting many time rows fail with puzzling differences.
        QCOMPARE(QDateTime(QDate(2024, 3, 5), QTime(9, 7)).offsetFromUtc(), 8 * 3600);
    }

    void categories_data()
    {
        // The request value is compared as dumped JSON, so the number 2 and the text "2" stay
        // distinct, while the key is plain text for both.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("requestValue");
        QTest::addColumn<QStringList>("children");
        QTest::newRow("number kept") << QByteArray(R"({"name":"公告","value":2})") << "2" << QByteArray("2") << QStringList();
        QTest::newRow("label before name") << QByteArray(R"({"label":"研报","name":"x","value":"3"})") << "3"
                                           << QByteArray(R"("3")") << QStringList();
        QTest::newRow("real keeps .0") << QByteArray(R"({"name":"实数","value":2.0})") << "2.0" << QByteArray("2.0")
                                       << QStringList();
        // Choosing a child turns the request value into text joining parent and child: 2 and 21
        // give "2,21". The key remains the parent's "2".
        QTest::newRow("first child chosen") << QByteArray(R"({"name":"公告","value":2,"children":[{"name":"定期","value":21},{"name":"临时","value":22}]})")
                                            << "2" << QByteArray(R"("2,21")") << QStringList{"定期", "临时"};
        // A child with a label but a blank value stays in the list, yet adds nothing to the
        // request, which stays the parent's number 2 rather than becoming "2,".
        QTest::newRow("blank child value") << QByteArray(R"({"name":"公告","value":2,"children":[{"name":"空","value":"  "}]})")
                                           << "2" << QByteArray("2") << QStringList{"空"};
        // The first child has no label and the second no value, so both are dropped before the
        // choice is made. The first one left is 23, hence "2,23".
        QTest::newRow("unlabelled and keyless children dropped")
            << QByteArray(R"({"name":"公告","value":2,"children":[{"value":21},{"name":"无值"},{"name":"好","value":23}]})")
            << "2" << QByteArray(R"("2,23")") << QStringList{"好"};
        QTest::newRow("null value") << QByteArray(R"({"name":"坏","value":null})") << "" << QByteArray("null")
                                    << QStringList();
    }
    void categories()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, key);
        QFETCH(QByteArray, requestValue);
        QFETCH(QStringList, children);
        const KnowledgeSourceType type = sourceTypeFromMap(Json::parse(json.toStdString())).withFirstChildSelected();
        QCOMPARE(type.key(), key);
        QCOMPARE(QByteArray::fromStdString(type.requestValue().dump()), requestValue);
        // The request key must be the text form of the request value, whichever child is chosen,
        // so the two cannot drift apart.
        QCOMPARE(type.requestKey(), jsonText(type.requestValue()));
        QStringList labels;
        for (const KnowledgeSourceType &child : type.children)
            labels << child.label;
        QCOMPARE(labels, children);
    }

    void categoryFlags()
    {
        const KnowledgeSourceType parent = sourceTypeFromMap(parse(R"({"name":"研报","value":3,"children":[{"name":"深度","value":31},{"name":"点评","value":32}]})"));
        // Different chosen children, different request keys.
        QCOMPARE(parent.withSelectedChild(parent.children.at(1)).requestKey(), QStringLiteral("3,32"));
        // Selecting the first child must not override an earlier choice: 32 stays chosen and is
        // not replaced by 31.
        QCOMPARE(parent.withSelectedChild(parent.children.at(1)).withFirstChildSelected().requestKey(),
                 QStringLiteral("3,32"));
        // The size is compared first because a failed QCOMPARE leaves the function, which keeps
        // the indexed reads below in range. The positions matter too, as the built-ins are
        // recognised here by index.
        QCOMPARE(KnowledgeSourceType::builtIns().size(), 4);
        QVERIFY(KnowledgeSourceType::builtIns().at(0).isDashboard());
        QVERIFY(KnowledgeSourceType::builtIns().at(2).isMySource());
        QVERIFY(KnowledgeSourceType::builtIns().at(3).isHdy());
        QVERIFY(KnowledgeSourceType::builtIns().at(3).value.is_number());
    }

    void searchLabel_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("expected");
        QTest::newRow("own sources") << "我的来源" << "我的";
        QTest::newRow("plain") << "公告" << "公告";
        QTest::newRow("only the suffix") << "来源" << "";
        // The outer spaces have to go before the suffix is looked for, otherwise the trailing
        // space would hide it and the label would keep its ending.
        QTest::newRow("padded") << " 研报来源 " << "研报";
    }
    void searchLabel()
    {
        QFETCH(QString, label);
        QFETCH(QString, expected);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((KnowledgeSourceType{label, Json(1), {}, nullptr}.searchLabel()), expected);
    }

    void sourceFields_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric id") << QByteArray(R"({"id":17})") << "id" << "17";
        // Presence decides for the id: an empty id still stops the search, and kb_id is used only
        // when id is absent. Titles differ, since a blank title is passed over in favour of name.
        QTest::newRow("empty id wins over kb_id") << QByteArray(R"({"id":"","kb_id":"9"})") << "id" << "";
        QTest::newRow("kb_id when id absent") << QByteArray(R"({"kb_id":9})") << "id" << "9";
        QTest::newRow("untitled") << QByteArray(R"({"id":1})") << "title" << "未命名来源";
        QTest::newRow("blank title skipped") << QByteArray(R"({"title":"  ","name":" 名称 "})") << "title" << "名称";
        QTest::newRow("answer stripped") << QByteArray(R"({"answer":"<p>A&amp;B</p>"})") << "answer" << "A&B";
        QTest::newRow("answer from reply") << QByteArray(R"({"reply":{"answer_content":"回复"}})") << "answer" << "回复";
        QTest::newRow("chart as text") << QByteArray(R"({"chart":" 1 "})") << "hasChart" << "true";
        // A real number counts by its whole part, so 1.9 is read as 1 and means a chart. Rounding
        // would give 2, which the next row shows to mean none.
        QTest::newRow("chart 1.9") << QByteArray(R"({"chart":1.9})") << "hasChart" << "true";
        QTest::newRow("chart 2") << QByteArray(R"({"chart":2})") << "hasChart" << "false";
        QTest::newRow("stock code alias") << QByteArray(R"({"secu_code":"600519"})") << "stockCode" << "600519";
        QTest::newRow("url not trimmed") << QByteArray("{\"url\":\" https://a \"}") << "url" << " https://a ";
        QTest::newRow("file type from type") << QByteArray(R"({"type":2.0})") << "fileType" << "2.0";
        // ask_time wins over c_time. It falls on the day before now(), so the month and day are
        // shown; the next row falls back to c_time, which is today and shows the time alone.
        QTest::newRow("question time") << QByteArray(R"({"c_time":"2026-06-15 08:00","ask_time":"2026-06-14 08:00"})")
                                       << "questionTime" << "06-14 08:00";
        QTest::newRow("question time from raw") << QByteArray(R"({"c_time":"2026-06-15 08:00"})") << "questionTime"
                                                << "08:00";
    }
    void sourceFields()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const KnowledgeSource s = sourceFromMap(Json::parse(json.toStdString()), now());
        // Every checked field is put into one table as text so that a row can name the one it
        // tests. An unknown name yields an empty string, so a misspelt field would go unnoticed in
        // a row that expects "".
        const QHash<QString, QString> fields{
            {"id", s.id},         {"title", s.title},         {"answer", s.answer},
            {"stockCode", s.stockCode}, {"url", s.url},       {"fileType", s.fileType},
            {"questionTime", s.questionTime}, {"hasChart", s.hasChart ? "true" : "false"}};
        QCOMPARE(fields.value(field), expected);
    }

    void showTime_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // Built from local time, so the epoch value depends on the zone already being set; 09:07
        // here is 01:07 UTC.
        const qint64 seconds = QDateTime(QDate(2024, 3, 5), QTime(9, 7)).toSecsSinceEpoch();
        QTest::newRow("today") << QByteArray(R"("2026/06/15 09:07")") << "09:07";
        QTest::newRow("this year") << QByteArray(R"("2026/03/05 09:07")") << "03-05 09:07";
        QTest::newRow("other year") << QByteArray(R"("2024/03/05 09:07")") << "2024-03-05 09:07";
        QTest::newRow("seconds as text") << QByteArray("\"" + QByteArray::number(seconds) + "\"") << "2024-03-05 09:07";
        QTest::newRow("milliseconds as text") << QByteArray("\"" + QByteArray::number(seconds * 1000) + "\"")
                                              << "2024-03-05 09:07";
        QTest::newRow("seconds as number") << QByteArray::number(seconds) << "2024-03-05 09:07";
        QTest::newRow("words unchanged") << QByteArray(R"(" 昨天 ")") << "昨天";
        // Eight digits are tried as a calendar date before being taken as a count of seconds, so
        // this is 5 March 2024 at midnight.
        QTest::newRow("eight-digit date") << QByteArray(R"("20240305")") << "2024-03-05 00:00";
        // Month 13 is no date, so the digits count as epoch seconds: 20241345 is 234 days plus 6 h
        // 35 min 45 s, that is 1970-08-23 06:35 UTC, or 14:35 in the test's zone.
        QTest::newRow("eight digits, no date") << QByteArray(R"("20241345")") << "1970-08-23 14:35";
        QTest::newRow("zoned shown local") << QByteArray(R"("2024-03-05T01:07:00Z")") << "2024-03-05 09:07";
        QTest::newRow("offset shown local") << QByteArray(R"("2024-03-05 09:07:00+08:00")") << "2024-03-05 09:07";
        QTest::newRow("fraction") << QByteArray(R"("2026-06-15T09:07:30.250")") << "09:07";
        QTest::newRow("date only") << QByteArray(R"("2026-01-02")") << "01-02 00:00";
        QTest::newRow("short month unchanged") << QByteArray(R"("2026-1-2")") << "2026-1-2";
        QTest::newRow("null") << QByteArray("null") << "";
        QTest::newRow("blank") << QByteArray(R"("  ")") << "";
        // Text that is numeric but far outside any showable time comes back as it was, rather than
        // as an overflowed date.
        QTest::newRow("huge number unchanged") << QByteArray(R"("-9223372036854775807")") << "-9223372036854775807";
    }
    void showTime()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QCOMPARE(formatShowTime(Json::parse(json.toStdString()), now()), expected);
    }

    void stripHtml_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        // The closing paragraph tag and the br each give a line break, hence two in a row.
        QTest::newRow("paragraph and br") << "<p>A&amp;B</p><br>C" << "A&B\n\nC";
        // References are decoded in one pass. Decoding the ampersand first and then looking again
        // would turn this into "<".
        QTest::newRow("decoded once") << "&amp;lt;" << "&lt;";
        // Tags must be removed before references are decoded; in the other order the decoded "<b>"
        // would be taken for a tag and lost.
        QTest::newRow("numeric references") << "&#60;b&#x3E; &#20844;" << "<b> 公";
        QTest::newRow("br forms") << "a<BR />b<br/>c<Br>d" << "a\nb\nc\nd";
        QTest::newRow("nbsp trimmed") << "&nbsp;x&nbsp;" << "x";
        QTest::newRow("unknown entity kept") << "&copy; &#0;" << "&copy; &#0;";
        QTest::newRow("tags gone") << "<div class=\"x\"><b>粗</b></div>" << "粗";
    }
    void stripHtml()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        // The namespace is needed because the unqualified name would find this test slot instead
        // of the function under test.
        QCOMPARE(knowledge::stripHtml(html), text);
    }

    void replySuggestion_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("companyCode");
        QTest::addColumn<QString>("modelType");
        QTest::newRow("item is its own info") << QByteArray(R"({"question":"问","stock_code":"000001"})") << true << "问"
                                              << "000001" << "";
        // Once agent_info is found, nothing is filled in from the item around it: the outer
        // question and stock code are ignored, which leaves the company code empty.
        QTest::newRow("agent_info taken whole")
            << QByteArray(R"({"question":"外","stock_code":"1","agent_info":{"model_type":"m","content":"内"}})")
            << true << "内" << "" << "m";
        QTest::newRow("blank content") << QByteArray(R"({"agent_info":{"model_type":"m","content":"  "}})") << false
                                       << "" << "" << "";
        QTest::newRow("inside buttons") << QByteArray(R"({"title":"t","btn":[{"x":1},{"agent":{"prompt":"P","content":"C"}}]})")
                                        << true << "C" << "" << "";
        QTest::newRow("any value searched") << QByteArray(R"({"misc":{"deep":{"modelType":"mt","question":"Q"}}})")
                                            << true << "Q" << "" << "mt";
        // The search through nested values is bounded. Here the info lies seven keys down and is
        // not found, whereas the row above finds it two keys down.
        QTest::newRow("too deep") << QByteArray(R"({"a":{"b":{"c":{"d":{"e":{"f":{"g":{"model_type":"m","content":"c"}}}}}}}})")
                                  << false << "" << "" << "";
        QTest::newRow("nothing") << QByteArray(R"({"title":"t"})") << false << "" << "" << "";
    }
    void replySuggestion()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, present);
        QFETCH(QString, content);
        QFETCH(QString, companyCode);
        QFETCH(QString, modelType);
        const std::optional<HdyReplySuggestion> s = replySuggestionFromMap(Json::parse(json.toStdString()));
        QCOMPARE(s.has_value(), present);
        // Rows without a suggestion end here, as there is nothing to dereference.
        if (!s)
            return;
        QCOMPARE(s->content, content);
        QCOMPARE(s->companyCode, companyCode);
        QCOMPARE(s->modelType, modelType);
    }

    void displayText()
    {
        // The third member is shown when it holds more than blanks, otherwise the second; either
        // one is trimmed.
        QCOMPARE((HdyReplySuggestion{{}, QStringLiteral("  问题 "), QStringLiteral("  "), {}}.displayText()),
                 QStringLiteral("问题"));
        QCOMPARE((HdyReplySuggestion{{}, QStringLiteral("问题"), QStringLiteral(" 提示 "), {}}.displayText()),
                 QStringLiteral("提示"));
    }

    void details_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("interaction");
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("url");
        // This row and the next use the same map. The interaction flag alone decides whether the
        // reply's content becomes the content or the answer.
        QTest::newRow("announcement from reply") << QByteArray(R"({"reply":{"content":"X"}})") << false << "X" << ""
                                                 << "";
        QTest::newRow("interaction answer from reply") << QByteArray(R"({"reply":{"content":"X"}})") << true << ""
                                                       << "X" << "";
        // A content of blanks counts as missing, so the html is used with its tags stripped. The
        // break after the last paragraph is trimmed away.
        QTest::newRow("html body") << QByteArray(R"({"content":" ","html":"<p>甲</p><p>乙</p>","url":"u"})") << false
                                   << "甲\n乙" << "" << "u";
        QTest::newRow("ur first") << QByteArray(R"({"content":"c","ur":" a ","url":"b"})") << false << "c" << "" << "a";
        QTest::newRow("answer key wins") << QByteArray(R"({"answer":"&lt;答&gt;","reply":{"content":"X"}})") << true
                                         << "" << "<答>" << "";
    }
    void details()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, interaction);
        QFETCH(QString, content);
        QFETCH(QString, answer);
        QFETCH(QString, url);
        const KnowledgeSourceDetail d = detailFromMap(Json::parse(json.toStdString()), interaction);
        QCOMPARE(d.content, content);
        QCOMPARE(d.answer, answer);
        QCOMPARE(d.url, url);
        // A suggestion implies an interaction; the reverse is not required, since an interaction
        // may have none.
        QVERIFY(!d.replySuggestion || interaction);
    }

    void interactionDetailHasSuggestionOnlyInItsCategory()
    {
        const Json map = parse(R"({"content":"问","agent_info":{"model_type":"m","content":"问"}})");
        QVERIFY(detailFromMap(map, true).replySuggestion);
        QVERIFY(!detailFromMap(map, false).replySuggestion);
    }

    void companies()
    {
        QCOMPARE(companyFromMap(parse(R"({"stock_code":"600519","name":"云岭"})"))->name, QStringLiteral("云岭"));
        QVERIFY(!companyFromMap(parse(R"({"code":"600519"})")));
        // An empty stock code is refused even though a name is present.
        QVERIFY(!companyFromMap(parse(R"({"stock_code":"","stock_name":"x"})")));
    }

    void importWalk_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("found");
        // The data is a JSON string whose text is itself JSON, so it has to be parsed a second
        // time before result can be followed.
        QTest::newRow("JSON text of result") << QByteArray("\"{\\\"result\\\":{\\\"kb_id\\\":\\\"k1\\\"}}\"")
                                             << QByteArray(R"({"kb_id":"k1"})");
        QTest::newRow("list of items") << QByteArray(R"([{},{"items":[{"title":"t"}]}])") << QByteArray(R"({"title":"t"})");
        QTest::newRow("not JSON") << QByteArray("\"{oops\"") << QByteArray("{}");
        // Six data keys put the id map on the seventh level, beyond the limit, and the walk gives
        // an empty object. The next row has four keys, so its id map is on the fifth level and is
        // still found.
        QTest::newRow("too deep") << QByteArray(R"({"data":{"data":{"data":{"data":{"data":{"data":{"id":1}}}}}}})")
                                  << QByteArray("{}");
        QTest::newRow("five levels") << QByteArray(R"({"data":{"data":{"data":{"data":{"id":1}}}}})")
                                     << QByteArray(R"({"id":1})");
        QTest::newRow("unrelated keys") << QByteArray(R"({"other":{"id":1}})") << QByteArray("{}");
    }
    void importWalk()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, found);
        QCOMPARE(QByteArray::fromStdString(findImportedSourceMap(Json::parse(data.toStdString())).dump()), found);
    }

    void chartPick_data()
    {
        QTest::addColumn<QByteArray>("candidates");
        QTest::addColumn<QString>("picked");
        // 1700000000 s is 2023-11-15 06:13:20 here; the text is later that day.
        QTest::newRow("seconds against text") << QByteArray(R"([{"n":"a","time":1700000000},{"n":"b","updated_at":"2023-11-15 08:00:00"}])") << "b";
        // Both times are brought to milliseconds before comparing: 1700000000 s becomes
        // 1700000000000, one less than the other candidate's 1700000000001.
        QTest::newRow("milliseconds against seconds") << QByteArray(R"([{"n":"a","time":"1700000000001"},{"n":"b","c_time":1700000000}])") << "a";
        // Both are the same instant, so only a strictly later time may replace the current pick.
        QTest::newRow("tie keeps the first") << QByteArray(R"([{"n":"a","time":1700000000},{"n":"b","time":1700000000000}])") << "a";
        QTest::newRow("untimed first loses") << QByteArray(R"([{"n":"a"},{"n":"b","time":1}])") << "b";
        QTest::newRow("untimed later skipped") << QByteArray(R"([{"n":"a","time":1},{"n":"b"}])") << "a";
        // If time were read first, "a" would be one second after the epoch and lose to "b"; with
        // sort_time it is a day later and wins.
        QTest::newRow("sort_time before time") << QByteArray(R"([{"n":"a","sort_time":"2024-01-02","time":1},{"n":"b","time":"2024-01-01 00:00"}])") << "a";
    }
    void chartPick()
    {
        QFETCH(QByteArray, candidates);
        QFETCH(QString, picked);
        QList<Json> list;
        for (const Json &c : Json::parse(candidates.toStdString()))
            list << c;
        QCOMPARE(jsonText(latestChartConfigItem(list)["n"]), picked);
    }

    void chartCard_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("hasChart");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<int>("preferred");
        QTest::addColumn<int>("modes");
        // A fragment without braces, spliced into the objects below. Of its three columns only the
        // first has a usable prop, and its second row is a number instead of an object.
        const QByteArray table = R"("tableData":[{"a":1},7],"tableColumns":[{"prop":"a","label":"A"},{"label":"无"},{"prop":""}])";
        // Chart options sent as text do not count as a chart, which leaves the table as the only
        // mode.
        QTest::newRow("options as text, table") << QByteArray("{\"chartOptions\":\"{\\\"a\\\":1}\"," + table + "}") << false
                                                << true << int(KnowledgeChartDisplayMode::table) << 1;
        QTest::newRow("TABLE with options") << QByteArray(R"({"type":"TABLE","chartOptions":{"a":1},)" + table + "}")
                                            << true << true << int(KnowledgeChartDisplayMode::table) << 2;
        // Asking for a table is not enough: without columns there is none to show, so the
        // preferred mode falls back to the chart.
        QTest::newRow("options, no columns") << QByteArray(R"({"type":"table","chartOptions":{"a":1},"tableData":[{"a":1}]})")
                                             << true << false << int(KnowledgeChartDisplayMode::chart) << 1;
        QTest::newRow("columns without prop") << QByteArray(R"({"tableData":[{"a":1}],"tableColumns":[{"label":"x"}]})")
                                              << false << false << int(KnowledgeChartDisplayMode::chart) << 1;
    }
    void chartCard()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, hasChart);
        QFETCH(bool, hasTable);
        QFETCH(int, preferred);
        QFETCH(int, modes);
        const KnowledgeChartCard card = KnowledgeChartCard::fromMap(Json::parse(json.toStdString()));
        QCOMPARE(card.hasChart(), hasChart);
        QCOMPARE(card.hasTable(), hasTable);
        QCOMPARE(int(card.preferredMode()), preferred);
        QCOMPARE(card.availableModes().size(), modes);
        // The list of modes is never empty in these rows. The chart comes first whenever there is
        // one, even if the table is preferred, and it also stands in when there is neither.
        QCOMPARE(card.availableModes().first(), hasChart || !hasTable ? KnowledgeChartDisplayMode::chart
                                                                       : KnowledgeChartDisplayMode::table);
        if (hasTable) {
            QCOMPARE(card.tableColumns.size(), 1);
            // A row that is not an object is an empty row.
            QCOMPARE(card.tableData.size(), 2);
            QVERIFY(card.tableData.at(1).is_object() && card.tableData.at(1).empty());
        }
    }
};

TVR_TEST_GUILESS_MAIN(TstKnowledgeSourceModels)
#include "tst_knowledge_source_models.moc"
