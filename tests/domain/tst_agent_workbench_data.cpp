/*
 * Checks how loosely typed JSON from a feed item is read into workbench sections, list rows, a
 * daily report and header texts. JSON literals go through parsed() and are handed either to a
 * reader such as AgentWorkbenchSection::fromJson or, wrapped in a FeedItem by itemWithData(), to
 * AgentWorkbenchData::fromFeedItem along with a variant that decides default texts. Qt Test pairs
 * a slot with the one of the same name ending in _data and runs it once per row, so the names
 * fetched must match the columns. The slots share no state and can run in any order.
 */
#include "domain/models/agent_workbench_data.h"
#include "support/test_main.h"

#include <QtTest>

#include <stdexcept>

using namespace tvr;

namespace {

// toStdString() yields UTF-8, so the Chinese literals survive the conversion. Malformed text makes
// the parse throw, which shows up as an exception rather than a failed comparison.
Json parsed(const QString &json)
{
    return Json::parse(json.toStdString());
}

// Fills the payload alone. Title, summary and agentTag keep their defaults, so a test of fallbacks
// between them has to set them itself, as header() does.
FeedItem itemWithData(const QString &data)
{
    FeedItem item;
    item.data = parsed(data);
    return item;
}

} // namespace

class TstAgentWorkbenchData : public QObject
{
    Q_OBJECT

private slots:
    // Paging of the material section: clamps, fallbacks and the page count.
    void materialPaging_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("defaults") << "{}" << 1 << 4 << false << 1;
        // Digits in a text are accepted as a number. Page 0 is raised to the minimum of 1 and size
        // 50 is cut to the maximum of 20.
        QTest::newRow("page 0 as text, size 50") << R"({"page":"0","page_size":50})" << 1 << 20 << false << 1;
        // The page is capped at 999. With neither a total nor has_more, the page count equals the
        // current page, so it is 999 too.
        QTest::newRow("page 5000") << R"({"page":5000})" << 999 << 4 << false << 999;
        QTest::newRow("page 2.9 truncated") << R"({"page":2.9})" << 2 << 4 << false << 2;
        QTest::newRow("size not a number") << R"({"page_size":"abc"})" << 1 << 4 << false << 1;
        // A total decides the count by rounding up: 9 rows at 4 a page fill two pages and leave
        // one row for a third.
        QTest::newRow("total 9 of 4") << R"({"total":9,"page_size":4})" << 1 << 4 << false << 3;
        // Without a total, has_more stands for just one further page, so page 2 gives a count of
        // 3.
        QTest::newRow("has more as text 1") << R"({"page":2,"has_more":"1"})" << 2 << 4 << true << 3;
        QTest::newRow("has more as TRUE") << R"({"page":2,"has_more":" TRUE "})" << 2 << 4 << true << 3;
        QTest::newRow("has more as number") << R"({"has_more":1})" << 1 << 4 << true << 2;
        QTest::newRow("has more yes") << R"({"has_more":"yes"})" << 1 << 4 << false << 1;
        // 100000 rows at 1 a page would make 100000 pages; the count is held to the same 999 as
        // the page number.
        QTest::newRow("total beyond 999 pages") << R"({"total":100000,"page_size":1})" << 1 << 1 << false << 999;
        // A negative total is treated like a missing one, so the count falls back to the current
        // page, 3.
        QTest::newRow("negative total") << R"({"total":-7,"page":3})" << 3 << 4 << false << 3;
    }

    void materialPaging()
    {
        QFETCH(QString, section);
        QFETCH(int, page);
        QFETCH(int, pageSize);
        QFETCH(bool, hasMore);
        QFETCH(int, pageCount);
        const AgentWorkbenchSection read = AgentWorkbenchSection::fromJson(parsed(section), QStringLiteral("默认"));
        QCOMPARE(read.page, page);
        QCOMPARE(read.pageSize, pageSize);
        QCOMPARE(read.hasMore, hasMore);
        QCOMPARE(read.pageCount(), pageCount);
        QCOMPARE(read.hasMultiplePages(), pageCount > 1);
        QCOMPARE(read.title, QStringLiteral("默认"));
    }

    void sectionSelectionAndFilters_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("tabKeys");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("titles");
        // The selection is trimmed and beats the first tab, a. The second tab shows that value can
        // stand in for key.
        QTest::newRow("explicit selection wins")
            << R"({"selected_tab":" b ","tabs":[{"key":"a","label":"A"},{"value":"b","label":"B"}]})" << "b"
            << QStringList{"a", "b"} << QStringList{} << QStringList{};
        QTest::newRow("selected type alias") << R"({"selected_type":"report"})" << "report" << QStringList{}
                                             << QStringList{} << QStringList{};
        // Tab x has no label and is dropped before the default selection is made, so y is chosen.
        // Tabs come before the filter, whose value f is passed over.
        QTest::newRow("first kept tab") << R"({"tabs":[{"key":"x"},{"key":"y","label":"Y"}],"filter":{"value":"f"}})"
                                        << "y" << QStringList{"y"} << QStringList{} << QStringList{};
        // With no tab to choose from, the filter's value becomes the selection. Of the four
        // options only qa stays: one has an empty value, one has no label and 7 is not an object.
        QTest::newRow("filter value without tabs")
            << R"({"filter":{"value":"qa","options":[{"value":"qa","label":"问答"},{"value":"","label":"空"},{"value":"x"},7]}})"
            << "qa" << QStringList{} << QStringList{"qa"} << QStringList{};
        // Titles are trimmed before they are judged, so the row holding two spaces goes, as does
        // the plain text element. A missing id does not cost a row its place.
        QTest::newRow("rows without title dropped")
            << R"({"items":[{"id":"1","title":" 一 "},{"id":"2","title":"  "},"text",{"title":"三"}]})" << ""
            << QStringList{} << QStringList{} << QStringList{"一", "三"};
        // A wrong container type reads as an empty list: the object under tabs is not taken as a
        // single tab, and the text under items is not parsed again.
        QTest::newRow("tabs not a list") << R"({"tabs":{"key":"a","label":"A"},"items":"[]"})" << "" << QStringList{}
                                         << QStringList{} << QStringList{};
    }

    void sectionSelectionAndFilters()
    {
        QFETCH(QString, section);
        QFETCH(QString, selected);
        QFETCH(QStringList, tabKeys);
        QFETCH(QStringList, options);
        QFETCH(QStringList, titles);
        const AgentWorkbenchSection read = AgentWorkbenchSection::fromJson(parsed(section), QString());
        QCOMPARE(read.selectedTab, selected);
        QStringList keys;
        for (const auto &tab : read.tabs)
            keys.append(tab.key);
        QCOMPARE(keys, tabKeys);
        QStringList values;
        for (const auto &option : read.filterOptions)
            values.append(option.value);
        QCOMPARE(values, options);
        QStringList read_titles;
        for (const auto &item : read.items)
            read_titles.append(item.title);
        QCOMPARE(read_titles, titles);
    }

    // itemsForTab() returns a tab's own rows when it has some and the section's rows otherwise, so
    // an unknown key gives the shared list rather than nothing.
    void itemsForTab()
    {
        const AgentWorkbenchSection section = AgentWorkbenchSection::fromJson(
            parsed(R"({"items":[{"title":"自有"}],"tabs":[{"key":"a","label":"A","items":[{"title":"甲"}]},
                       {"key":"b","label":"B","items":[]}]})"),
            QString());
        const auto titles = [&](const QString &key) {
            QStringList list;
            for (const auto &item : section.itemsForTab(key))
                list.append(item.title);
            return list;
        };
        QCOMPARE(titles("a"), QStringList{"甲"});
        QCOMPARE(titles("b"), QStringList{"自有"});     // a tab without rows
        QCOMPARE(titles("A"), QStringList{"自有"});     // keys compare exactly
        QCOMPARE(titles("none"), QStringList{"自有"});
    }

    void actionsAndStatuses_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QStringList>("actionKeys");
        QTest::addColumn<bool>("firstEnabled");
        QTest::addColumn<QString>("firstParams");
        QTest::addColumn<QString>("statusValue");
        QTest::addColumn<QString>("statusText");
        // One of four actions survives: the second has an empty key, k has no label and x is not
        // an object. The text false disables the action, and ext is preferred to params, so e is
        // expected and p is not. A status object supplies its code as value and its label as text.
        QTest::newRow("enabled false text, ext wins")
            << R"({"title":"t","actions":[{"key":"a","label":"A","enabled":"false","ext":{"e":1},"params":{"p":1}},
                  {"key":"","label":"无键"},{"key":"k"},"x"],"status":{"code":"passed","label":"通过"}})"
            << QStringList{"a"} << false << R"({"e":1})" << "passed" << "通过";
        // An action that says nothing about enabled is enabled. An empty ext object counts as
        // absent, so params is used. The numeric status 2 becomes text and takes its wording from
        // status_text.
        QTest::newRow("missing enabled, empty ext falls back")
            << R"({"title":"t","actions":[{"key":"a","label":"A","ext":{},"params":{"p":1}}],
                  "status":2,"status_text":"已回复"})"
            << QStringList{"a"} << true << R"({"p":1})" << "2" << "已回复";
        // A reply_status that is present but empty still outranks status, so pending never shows
        // up. The row has no actions, which leaves its firstEnabled and firstParams columns
        // unread.
        QTest::newRow("reply keys win over status")
            << R"({"title":"t","status":"pending","reply_status":"","reply_status_text":"已回复"})" << QStringList{}
            << true << "" << "" << "已回复";
        QTest::newRow("scalar status") << R"({"title":"t","status":"running"})" << QStringList{} << true << ""
                                       << "running" << "running";
    }

    void actionsAndStatuses()
    {
        QFETCH(QString, row);
        QFETCH(QStringList, actionKeys);
        QFETCH(bool, firstEnabled);
        QFETCH(QString, firstParams);
        QFETCH(QString, statusValue);
        QFETCH(QString, statusText);
        const AgentWorkbenchListItem item = AgentWorkbenchListItem::fromJson(parsed(row));
        QStringList keys;
        for (const auto &action : item.actions)
            keys.append(action.key);
        QCOMPARE(keys, actionKeys);
        // first() must not be called on an empty list. Params are compared as parsed JSON, so
        // spacing in the literal does not matter.
        if (!item.actions.isEmpty()) {
            QCOMPARE(item.actions.first().enabled, firstEnabled);
            QCOMPARE(item.actions.first().params, parsed(firstParams));
        }
        QCOMPARE(item.status.value, statusValue);
        QCOMPARE(item.status.text, statusText);
    }

    void rowReadersAndGetters()
    {
        // The row carries competing keys and mixes snake case with camel case, so the checks below
        // show which key wins: source_url, for instance, beats file_url.
        const AgentWorkbenchListItem row = AgentWorkbenchListItem::fromJson(parsed(
            R"({"id":12,"title":"问","source_title":"来源","updated_at":"","c_time":"2026-01-02","source_url":"u",
                "file_url":"f","type":"6","agentId":"9","kb_id":"k1","output_id":"o1","stock_name":"云岭酿造",
                "stockCode":"600519","verify_html":"  <p>x</p> "})"));
        QCOMPARE(row.id, QStringLiteral("12"));
        QCOMPARE(row.subtitle, QStringLiteral("来源"));
        QCOMPARE(row.time, QString()); // an empty text counts as present
        QCOMPARE(row.url, QStringLiteral("u"));
        QCOMPARE(row.fileType(), QStringLiteral("6"));
        QCOMPARE(row.agentId(), QStringLiteral("9"));
        QCOMPARE(row.sourceName(), QStringLiteral("来源"));
        QCOMPARE(row.knowledgeDetailId(), QStringLiteral("k1"));
        QCOMPARE(row.outputDetailId(), QStringLiteral("o1"));
        QCOMPARE(row.verifyHtml(), QStringLiteral("<p>x</p>"));
        QCOMPARE(row.stockDisplayText(), QStringLiteral("云岭酿造（600519）"));
        // Without a name the code stands alone, with no brackets. This row has no title either:
        // the single-row reader still returns it, while a section drops such rows from its list.
        QCOMPARE(AgentWorkbenchListItem::fromJson(parsed(R"({"stock_code":"600519"})")).stockDisplayText(),
                 QStringLiteral("600519"));

        // A blank title is replaced by a default for announcements. The status has a key but an
        // empty label, and displayText() then shows the key.
        const AgentWorkbenchListItem verify = AgentWorkbenchListItem::fromVerifyResult(
            parsed(R"({"id":"v","title":" ","sort_time":"t","verify_result":{"key":"pending_review","label":""}})"));
        QCOMPARE(verify.title, QStringLiteral("未命名公告"));
        QCOMPARE(verify.status.displayText(), QStringLiteral("pending_review"));

        const AgentWorkbenchListItem opinion = AgentWorkbenchListItem::fromSensitiveOpinion(
            parsed(R"({"id":"s","title":"舆","source_name":"媒","published_at":"p","level":"高","source_url":"su"})"));
        QCOMPARE(opinion.subtitle, QStringLiteral("媒"));
        QCOMPARE(opinion.level, QStringLiteral("高"));
        QCOMPARE(opinion.url, QStringLiteral("su"));
    }

    void dailyReport_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<bool>("hasLatest");
        QTest::addColumn<int>("history");
        // For this variant the payload's own title is ignored, and description is preferred to
        // summary when latest has both.
        QTest::newRow("disclosure title fixed")
            << int(AgentWorkbenchVariant::disclosureCompliance)
            << R"({"title":"自定","latest":{"feed_item_id":"l","description":"描述","summary":"摘要","published_at":"2026-03-01 08:00"}})"
            << "监管动态" << "描述" << true << 0;
        QTest::newRow("sentiment payload title wins")
            << int(AgentWorkbenchVariant::sentimentMonitoring) << R"({"title":"我的日报"})" << "我的日报" << "" << false
            << 0;
        QTest::newRow("intelligence default title") << int(AgentWorkbenchVariant::intelligenceMining) << "{}"
                                                    << "情报日报" << "" << false << 0;
        // Without an id latest is not kept as an entry, hence false, yet its summary still serves
        // the report. The history entry with an empty title is dropped, leaving 1.
        QTest::newRow("latest without id still summarises")
            << int(AgentWorkbenchVariant::sentimentMonitoring)
            << R"({"latest":{"summary":"今日无异常"},"history":[{"feed_item_id":"h1","title":"一"},{"title":""}]})"
            << "舆情日报" << "今日无异常" << false << 1;
        QTest::newRow("empty text as summary")
            << int(AgentWorkbenchVariant::sentimentMonitoring)
            << R"({"latest":{"feed_item_id":"l"},"empty_text":" 暂无日报 "})" << "舆情日报" << "暂无日报" << true << 0;
    }

    void dailyReport()
    {
        QFETCH(int, variant);
        QFETCH(QString, report);
        QFETCH(QString, title);
        QFETCH(QString, summary);
        QFETCH(bool, hasLatest);
        QFETCH(int, history);
        // The report text is spliced in for %1 before parsing, so each row must supply one
        // complete JSON value.
        const AgentWorkbenchData data = AgentWorkbenchData::fromFeedItem(
            itemWithData(QStringLiteral(R"({"daily_report":%1})").arg(report)), AgentWorkbenchVariant(variant));
        QCOMPARE(data.dailyReport.title, title);
        QCOMPARE(data.dailyReport.summary, summary);
        QCOMPARE(data.dailyReport.latest.has_value(), hasLatest);
        QCOMPARE(data.dailyReport.items.size(), history);
    }

    void verifyAndOpinionLists()
    {
        const AgentWorkbenchData data = AgentWorkbenchData::fromFeedItem(
            itemWithData(R"({"verify_results":{"count":"3","items":[{"id":"1"},"x"]},
                             "sensitive_opinions":{"items":[{"title":"甲"},{}]}})"),
            AgentWorkbenchVariant::disclosureCompliance);
        QCOMPARE(data.verifyResults.title, QStringLiteral("公告审校"));
        QCOMPARE(data.verifyResults.items.size(), 2); // every element kept
        // The badge comes from the payload's count and not from the rows: the text 3 gives a badge
        // of 3 although two elements are listed.
        QCOMPARE(data.verifyResults.status.value, QStringLiteral("count"));
        QCOMPARE(data.verifyResults.status.text, QStringLiteral("3 条"));
        QCOMPARE(data.sensitiveOpinions.title, QStringLiteral("舆情监控"));
        QCOMPARE(data.sensitiveOpinions.items.size(), 2);

        const AgentWorkbenchData none = AgentWorkbenchData::fromFeedItem(
            itemWithData(R"({"verify_results":{"count":0}})"), AgentWorkbenchVariant::disclosureCompliance);
        QVERIFY(none.verifyResults.status.isEmpty());
    }

    void header_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("agentTag");
        QTest::addColumn<QString>("itemTitle");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("description");
        QTest::newRow("payload texts") << R"({"agent_tag":"投关","update_mode_text":"实时"})" << "x" << "y" << " 标题 "
                                       << "投关" << " 标题 " << "实时";
        QTest::newRow("agent tag then") << "{}" << " 标签 " << "题" << "" << "标签" << "投关智能体"
                                        << "实时问题回复 / 业绩说明会预演";
        // With no agent tag, the item's title serves as the tag, spaces included. A summary of two
        // spaces counts as blank and gives way to the default title, although a summary that is
        // used keeps its spaces.
        QTest::newRow("item title untrimmed") << "{}" << "" << " 题 " << "  " << " 题 " << "投关智能体"
                                              << "实时问题回复 / 业绩说明会预演";
        QTest::newRow("variant tag") << "{}" << "" << "" << "" << "投资者关系" << "投关智能体"
                                     << "实时问题回复 / 业绩说明会预演";
    }

    void header()
    {
        QFETCH(QString, data);
        QFETCH(QString, agentTag);
        QFETCH(QString, itemTitle);
        QFETCH(QString, summary);
        FeedItem item = itemWithData(data);
        item.agentTag = agentTag;
        item.title = itemTitle;
        item.summary = summary;
        const AgentWorkbenchData read = AgentWorkbenchData::fromFeedItem(item, AgentWorkbenchVariant::investorRelations);
        // QTEST compares with the column of that name in the current row, so the expected columns
        // need no QFETCH.
        QTEST(read.tag, "tag");
        QTEST(read.title, "title");
        QTEST(read.description, "description");
    }

    void tabSections()
    {
        // The intelligence center takes its tabs from the list at the top of the payload. No
        // selection is given, so the key of the first tab, q, is expected as selected.
        const AgentWorkbenchData withTabs = AgentWorkbenchData::fromFeedItem(
            itemWithData(R"({"tabs":[{"key":"q","label":"提问","type":"6","items":[{"title":"问一"}]}],
                             "investor_materials":{"title":"","items":[{"title":"材料"}]}})"),
            AgentWorkbenchVariant::intelligenceMining);
        QCOMPARE(withTabs.investorQuestions.title, QStringLiteral("投资者提问"));
        QCOMPARE(withTabs.intelligenceCenter.title, QStringLiteral("情报中心"));
        QCOMPARE(withTabs.intelligenceCenter.selectedTab, QStringLiteral("q"));
        QCOMPARE(withTabs.intelligenceCenter.tabs.first().type, QStringLiteral("6"));
        QCOMPARE(withTabs.investorMaterials.title, QStringLiteral("投资者互动物料"));
        QCOMPARE(withTabs.investorMaterials.items.size(), 1);

        const AgentWorkbenchData without = AgentWorkbenchData::fromFeedItem(FeedItem{}, AgentWorkbenchVariant::investorRelations);
        QVERIFY(without.investorQuestions.tabs.isEmpty());
        QCOMPARE(without.investorQuestions.selectedTab, QString());
        QVERIFY(without.intelligenceCenter.tabs.isEmpty());
    }

    void variantMapping()
    {
        QCOMPARE(agentWorkbenchVariantFor(SpecialFeedItemKind::InformationDisclosure),
                 AgentWorkbenchVariant::disclosureCompliance);
        QCOMPARE(agentWorkbenchVariantFor(SpecialFeedItemKind::IntelligenceMining), AgentWorkbenchVariant::intelligenceMining);
        // A kind without a workbench makes the mapping throw instead of falling back to some
        // variant, so callers must pass a mapped kind or catch.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 agentWorkbenchVariantFor(SpecialFeedItemKind::MarketValueManagement));
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in a .cpp; without
// it the meta-object code would not be linked.
TVR_TEST_APPLESS_MAIN(TstAgentWorkbenchData)
#include "tst_agent_workbench_data.moc"
