/*
 * Feeds hand-written JSON through MarketValueDailyBriefData::fromFeedItem and checks the display
 * values that come out. A slot named x_data fills a table and Qt Test runs the slot x once per
 * row, so columns and checks are joined by name alone. The running slot wraps the row's JSON under
 * the top-level key it is about. The restructuring rows instead state the whole feed data, because
 * the plan can sit in several places.
 */
#include "domain/models/market_value_daily_brief_data.h"
#include "support/test_main.h"

#include <QtTest>

using namespace tvr;

namespace {

Json briefJson(const QString &json)
{
    return Json::parse(json.toStdString());
}

MarketValueDailyBriefData readBrief(const QString &data)
{
    FeedItem item;
    item.data = briefJson(data);
    return MarketValueDailyBriefData::fromFeedItem(item);
}

QString brief(const QString &id, const QString &summary)
{
    // %1 fills both the id and sort_time, which lets historyPages check a row's time against its
    // own id. Both values go into one arg() call, so a percent sign in a summary is not taken for
    // a placeholder.
    return QStringLiteral(R"({"feed_item_id":"%1","sort_time":"t-%1","content_blocks":[{"key":"d","content":{"content":"%2"}}]})")
        .arg(id, summary);
}

} // namespace

class TstMarketValueDailyBriefData : public QObject
{
    Q_OBJECT

private slots:
    void emptyData()
    {
        const MarketValueDailyBriefData data = readBrief("{}");
        QCOMPARE(data.latestTime, QString());
        QCOMPARE(data.latestSummary, QString());
        QCOMPARE(data.analysisReportTime, QString());
        QCOMPARE(data.sourceText, QString());
        // No history still gives one page, an empty one, so first() is valid here.
        QCOMPARE(data.historyPages.size(), 1);
        QVERIFY(data.historyPages.first().isEmpty());
        QCOMPARE(data.coreConclusion, QStringLiteral("暂无市值分析报告。"));
        QVERIFY(data.suggestions.isEmpty());
        QVERIFY(!data.latestItem && !data.analysisReportItem && !data.restructuringPlanItem);
        QVERIFY(!data.restructuringPlanAction);
    }

    void historyPages_data()
    {
        QTest::addColumn<QString>("history");
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::addColumn<QStringList>("ids");
        QStringList seven;
        QStringList sevenIds;
        for (int i = 1; i <= 7; ++i) {
            seven.append(brief(QString::number(i), QStringLiteral("第%1天").arg(i)));
            sevenIds.append(QString::number(i));
        }
        // Pages hold three rows: seven briefs split into 3, 3 and 1, in the order of the input.
        QTest::newRow("seven") << "[" + seven.join(u',') + "]" << QList<int>{3, 3, 1} << sevenIds;
        // Dropped elements take no place on a page. By raw position, a (3) and b (5) would fall on
        // a second page behind an empty first one; the expected result is a single page of two.
        QTest::newRow("odd elements skipped")
            << "[{}, \"text\", 3, " + brief("a", "A") + ", null, " + brief("b", "B") + "]" << QList<int>{2}
            << QStringList{"a", "b"};
        QTest::newRow("object is no history") << "{\"a\":" + brief("a", "A") + "}" << QList<int>{0} << QStringList{};
    }

    void historyPages()
    {
        QFETCH(QString, history);
        QFETCH(QList<int>, pageSizes);
        QFETCH(QStringList, ids);
        const MarketValueDailyBriefData data = readBrief(QStringLiteral(R"({"daily_brief":{"history":%1}})").arg(history));
        QList<int> sizes;
        for (const auto &page : data.historyPages)
            sizes.append(int(page.size()));
        QCOMPARE(sizes, pageSizes);
        QStringList read_ids;
        for (const MarketValueBriefHistoryItem &row : data.historyItems()) {
            read_ids.append(row.item.feedItemId);
            QCOMPARE(row.time, "t-" + row.item.feedItemId);
        }
        QCOMPARE(read_ids, ids);
    }

    void latestBrief_data()
    {
        QTest::addColumn<QString>("dailyBrief");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("summary");
        QTest::newRow("empty text trimmed") << R"({"empty_text":"  今日 暂无 简报  "})" << "" << "今日 暂无 简报";
        QTest::newRow("latest as JSON text is none") << R"({"latest":"{\u0022feed_item_id\u0022:\u0022x\u0022}","empty_text":"无"})"
                                                     << "" << "无";
        // The first block's dailySummary is blank, so that block's own content is taken and
        // trimmed; the second block's dailySummary and the item's summary S lose. A block is thus
        // used up before the next is tried. sort_time keeps its blanks.
        QTest::newRow("daily summary wins")
            << R"({"latest":{"sort_time":" 2026-12-14 ","summary":"S","content_blocks":[
                  {"key":"a","content":{"dailySummary":{"content":"  "},"content":" 自有 "}},
                  {"key":"b","content":{"dailySummary":{"content":"后"}}}]}})"
            << " 2026-12-14 " << "自有";
        QTest::newRow("both texts: dailySummary") << R"({"latest":{"content_blocks":[
                  {"content":{"dailySummary":{"content":"摘要"},"content":"正文"}}]}})"
                                                  << "" << "摘要";
        // The item's own summary comes last and, unlike the block texts, keeps its blanks.
        QTest::newRow("no block text: item summary") << R"({"latest":{"summary":" 原文 ","content_blocks":[{"content":{}}]}})"
                                                     << "" << " 原文 ";
    }

    void latestBrief()
    {
        QFETCH(QString, dailyBrief);
        const MarketValueDailyBriefData data = readBrief(QStringLiteral(R"({"daily_brief":%1})").arg(dailyBrief));
        QTEST(data.latestTime, "time");
        QTEST(data.latestSummary, "summary");
    }

    void analysisReport_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("conclusion");
        QTest::addColumn<QStringList>("suggestions");
        // A blank report_time counts as missing and gives way to sort_time. The card has no title,
        // so the outer one is used, trimmed before it goes into the sentence, and summary stands
        // in for a core_conclusion block.
        QTest::newRow("blank report time: sort time")
            << R"({"card":{"report_time":"  ","sort_time":"s","summary":"概要"},"source_title":" 年报 "})" << "s"
            << "根据《年报》更新" << "概要" << QStringList{};
        // report_time is tested for blankness but passed on untrimmed. The first core_conclusion
        // block is blank, so the second one is read.
        QTest::newRow("report time kept with blanks, card title wins")
            << R"({"card":{"report_time":" r ","source_title":"卡片","content_blocks":[
                  {"key":"core_conclusion","content":{"content":"  "}},
                  {"key":"core_conclusion","content":{"content":" 结论二 "}}]},"source_title":"外层"})"
            << " r " << "根据《卡片》更新" << "结论二" << QStringList{};
        // The first action_suggest block yields no title and is passed over. The second, whose
        // padded key still matches, gives two titles with the empty one dropped, and the third is
        // not merged in. A report without a conclusion leaves an empty text, not the sentence
        // emptyData expects.
        QTest::newRow("later suggestion block with titles")
            << R"({"card":{"content_blocks":[
                  {"key":"action_suggest","content":{"items":[{"content":"无题"}]}},
                  {"key":" action_suggest ","content":{"items":[{"title":"回购"},{"title":""},{"title":"分红","content":"提高"}]}},
                  {"key":"action_suggest","content":{"items":[{"title":"不用"}]}}]}})"
            << "" << "" << "" << QStringList{"回购", "分红"};
    }

    void analysisReport()
    {
        QFETCH(QString, report);
        QFETCH(QStringList, suggestions);
        const MarketValueDailyBriefData data = readBrief(QStringLiteral(R"({"analysis_report":%1})").arg(report));
        QVERIFY(data.analysisReportItem);
        QTEST(data.analysisReportTime, "time");
        QTEST(data.sourceText, "source");
        QTEST(data.coreConclusion, "conclusion");
        QStringList titles;
        for (const auto &suggestion : data.suggestions)
            titles.append(suggestion.title);
        QCOMPARE(titles, suggestions);
    }

    void restructuringPlan_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("hasAction");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("planItemId");
        // The item is read even though the blank label suppresses the action. The ext column is a
        // filler here, since the slot returns before comparing it.
        QTest::newRow("no label, no action")
            << R"({"restructuring_plan":{"label":"  ","card":{"feed_item_id":"p","action_descriptors":[{"key":"view_report","label":"查看"}]}}})"
            << false << "" << "" << "" << "{}" << "p";
        QTest::newRow("params id wins over object id")
            << R"({"restructuring_plan":{"label":"并购重组方案","params":{"id":"r9"},"object_id":"o1"}})" << true
            << "restructuring_plan" << "report_preview" << "primary" << R"({"id":"r9"})" << "";
        QTest::newRow("object id alone becomes id")
            << R"({"restructuring_plan":{"label":"方案","object_id":"o1","objectType":"x"}})" << true
            << "restructuring_plan" << "report_preview" << "primary" << R"({"id":"o1"})" << "";
        // view_report is picked although it is second. Its style and its missing target replace
        // the defaults, but is_generating is not taken over: the slot expects isGenerating to be
        // false. object_id becomes id and object_type is dropped.
        QTest::newRow("card descriptor copied")
            << R"({"restructuring_plan":{"label":"重组方案","card":{"feed_item_id":"p","action_descriptors":[
                  {"key":"share","label":"分享"},
                  {"key":"view_report","label":"查看","style":"ghost","is_generating":true,
                   "ext":{"object_id":"o2","object_type":"report"}}]}}})"
            << true << "view_report" << "" << "ghost" << R"({"id":"o2"})" << "p";
        // Empty objects and lists are passed over, from the top level to analysis_report and then
        // to its card. There the action's ext id d beats the params id p, and the target is
        // report_preview although kind says open.
        QTest::newRow("third place used when earlier are empty")
            << R"({"restructuring_plan":{},"analysis_report":{"restructuring_plan":[],
                  "card":{"restructuring_plan":{"label":"方案","action":{"key":"plan","kind":"open","ext":{"id":"d"}},"params":{"id":"p"}}}}})"
            << true << "plan" << "report_preview" << "primary" << R"({"id":"d"})" << "";
        QTest::newRow("plan object as card")
            << R"({"restructuring_plan":{"label":"方案","feed_item_id":"self","action_descriptors":[]}})" << true
            << "restructuring_plan" << "report_preview" << "primary" << "{}" << "self";
    }

    void restructuringPlan()
    {
        QFETCH(QString, data);
        QFETCH(bool, hasAction);
        QFETCH(QString, ext);
        QFETCH(QString, planItemId);
        const MarketValueDailyBriefData read_data = readBrief(data);
        QCOMPARE(read_data.restructuringPlanAction.has_value(), hasAction);
        QCOMPARE(read_data.restructuringPlanItem ? read_data.restructuringPlanItem->feedItemId : QString(), planItemId);
        if (!hasAction)
            return;
        const FeedItemAction &action = *read_data.restructuringPlanAction;
        QTEST(action.key, "key");
        QTEST(action.target, "target");
        QTEST(action.style, "style");
        QCOMPARE(action.ext, briefJson(ext));
        QVERIFY(action.enabled);
        QVERIFY(!action.isGenerating);
        QVERIFY(!action.label.isEmpty());
    }

    void planReportExtLeavesInputAlone()
    {
        // objectId becomes id, object_type goes and the unrelated key stays. Comparing params
        // again guards against a rewrite in place. The last check shows that an existing report_id
        // suppresses the new id while object_id is still removed.
        const Json params = briefJson(R"({"objectId":"o","object_type":"t","keep":1})");
        QCOMPARE(restructuringPlanReportExt(params), briefJson(R"({"keep":1,"id":"o"})"));
        QCOMPARE(params, briefJson(R"({"objectId":"o","object_type":"t","keep":1})"));
        QCOMPARE(restructuringPlanReportExt(briefJson(R"({"report_id":"r","object_id":"o"})")), briefJson(R"({"report_id":"r"})"));
    }
};

TVR_TEST_APPLESS_MAIN(TstMarketValueDailyBriefData)
#include "tst_market_value_daily_brief_data.moc"
